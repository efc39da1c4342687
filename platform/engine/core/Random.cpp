#include "engine/core/Random.h"

namespace engine {

std::mt19937& randomEngine() {
    // Default-seeded (5489) until the engine seeds it from Env::randomSeed at start.
    static std::mt19937 s_engine;
    return s_engine;
}

void seedRandom(uint32_t s) { randomEngine().seed(s); }

int randomInt(int lo, int hi) {
    if (hi < lo) return lo;
    // Spans above 2^31 would overflow int; 64-bit arithmetic keeps the formula exact.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    uint64_t draw = static_cast<uint64_t>(randomEngine()()) % span;
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(draw));
}

float randomReal(float lo, float hi) {
    uint32_t bits = static_cast<uint32_t>(randomEngine()()) >> 8;
    return lo + (hi - lo) * (static_cast<float>(bits) / 16777216.0f);
}

float random01() { return randomReal(0.0f, 1.0f); }

}  // namespace engine
