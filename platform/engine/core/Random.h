#pragma once
// The engine's own random source: one shared 32-bit Mersenne Twister. The game's rand()/srand()
// calls are the C library's and are never touched here.
#include <cstdint>
#include <random>

namespace engine {

std::mt19937& randomEngine();
void seedRandom(uint32_t s);
// lo + e() % (hi - lo + 1), inclusive; lo when hi < lo.
int randomInt(int lo, int hi);
// lo + (hi - lo) * (e() >> 8) / 2^24, in [lo, hi).
float randomReal(float lo, float hi);
float random01();

}  // namespace engine
