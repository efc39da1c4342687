// The engine's random source: known draws of the shared Mersenne Twister.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The generator is shared by the whole process. Seeding before each test fixes the draws it sees,
// and seeding afterwards keeps its draws from leaking into later tests.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { engine::seedRandom(5489); }
    void TearDown() override { engine::seedRandom(5489); }
};

// The first draws of MT19937 seeded with 5489: 3499211612, 581869302, 3890346734.
TEST_F(RandomTest, EngineIsTheStandardMersenneTwister) {
    EXPECT_EQ(engine::randomEngine()(), 3499211612u);
    EXPECT_EQ(engine::randomEngine()(), 581869302u);
    engine::seedRandom(42);
    EXPECT_EQ(engine::randomEngine()(), 1608637542u);
}

TEST_F(RandomTest, RandomIntIsLowPlusDrawModuloSpan) {
    EXPECT_EQ(engine::randomInt(0, 9), 2);          // 3499211612 % 10
    // 581869302 % 2000 is 1302, and -1000 + 1302 gives 302.
    EXPECT_EQ(engine::randomInt(-1000, 999), 302);  // -1000 + 581869302 % 2000
    EXPECT_EQ(engine::randomInt(0, 0), 0);
}

TEST_F(RandomTest, RandomIntSpecialSpans) {
    EXPECT_EQ(engine::randomInt(7, 3), 7) << "hi below lo gives lo";
    // Reseeding makes 3499211612 the next draw again. The span below is 2^32, which does not fit
    // in 32 bits, so it needs its own path; the result is 1351727964.
    engine::seedRandom(5489);
    // The whole int range: lo + draw, no overflow.
    EXPECT_EQ(engine::randomInt(-2147483647 - 1, 2147483647), static_cast<int>(3499211612LL - 2147483648LL));
    for (int i = 0; i < 1000; ++i) {
        int v = engine::randomInt(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
    }
}

// A float holds 24 significant bits, so the division by 2^24 is exact and the largest result stays
// below 1.
TEST_F(RandomTest, RandomRealUsesTheTop24Bits) {
    // 3499211612 >> 8 = 13668795; 581869302 >> 8 = 2272926.
    EXPECT_EQ(engine::random01(), 13668795.0f / 16777216.0f);
    EXPECT_NEAR(engine::randomReal(-1000.0f, 1000.0f), -1000.0 + 2000.0 * 2272926 / 16777216.0, 1e-3);
    engine::seedRandom(5489);
    EXPECT_NEAR(engine::randomReal(0.0f, 0.2f), 0.2 * 13668795 / 16777216.0, 1e-7);
    for (int i = 0; i < 1000; ++i) {
        float v = engine::randomReal(0.0f, 0.2f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 0.2f);
    }
}

// If any engine call used or reseeded the C generator, the number after the same seed would
// differ.
TEST_F(RandomTest, LeavesTheCLibraryGeneratorAlone) {
    std::srand(77);
    int expected = std::rand();
    std::srand(77);
    engine::seedRandom(1);
    engine::randomInt(0, 100);
    engine::random01();
    EXPECT_EQ(std::rand(), expected);
}

}  // namespace
