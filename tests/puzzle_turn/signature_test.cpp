// The signature of a scripted play: fixed seeded boards played by the driver to their end give one
// hash of the final state. A change that moves it is a change of behaviour; the stored value is
// tied to the C library's rand() of the test platform.
#include <gtest/gtest.h>

#include <cstdio>

#include "puzzle_powers/LevelFiles.h"
#include "puzzle_turn/TurnTest.h"
#include "support/FakeClock.h"

namespace ptest {
namespace {

// Moved when the special pieces got their powers and the goals their flying icons, and when the
// treasure and bottle views began to draw their collect delay from the C generator, and when a
// cleared level began to play its bonus phase.
constexpr uint64_t kStoredSignature = 0x140c0f4939c44567ULL;

LevelScript ScriptedLevels(int which) {
    if (which == 0) {
        LevelScript level = OneStageLevel(RandomBoard(11, true), 20);
        level.stages[0].seed = 11;
        return level;
    }
    LevelScript level;
    StageScript first = OneStage(RandomBoard(21, false), 12, {{MISSION_COLOR, COLOR_RED, 12}});
    first.seed = 21;
    first.nextStageDir = 4;
    StageScript second = OneStage("spawn: 111111111\n" + RandomBoard(22, true), 8,
                                  {{MISSION_COLOR, COLOR_YELLOW, 6}, {MISSION_COLOR, COLOR_GREEN, 4}});
    second.seed = 22;
    level.stages = {first, second};
    return level;
}

class SignatureTest : public PlayTest {
protected:
    uint64_t PlayAll() {
        uint64_t signature = 0;
        for (int which = 0; which < 3; ++which) {
            if (which < 2) {
                Start(ScriptedLevels(which));
            } else {
                // Sample level 22: every goal piece, its spawns, and a second stage of bottles.
                env().clock().setUnixSeconds(ManualClock::kStartUnixMicros / 1000000);
                driver = powertest::OpenLevelFile(scene(), 22);
            }
            PlayResult result = driver->Play(20000);
            EXPECT_TRUE(result.ended) << "level " << which;
            signature = signature * 1099511628211ULL ^ driver->Signature();
            results.push_back(result);
            driver.reset();
        }
        return signature;
    }
    std::vector<PlayResult> results;
};

TEST_F(SignatureTest, AScriptedPlayEndsInItsStoredSignatureTwiceInOneProcess) {
    const uint64_t first = PlayAll();
    const uint64_t second = PlayAll();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, kStoredSignature) << "signature 0x" << std::hex << first;
    ASSERT_EQ(results.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(results[i].score, results[i + 3].score);
        EXPECT_EQ(results[i].frames, results[i + 3].frames);
    }
    EXPECT_TRUE(results[2].cleared);
    // Level 1 is cleared with moves left: its bonus phase spends them all before the result.
    EXPECT_TRUE(results[1].cleared);
    EXPECT_LT(results[1].moves, results[1].totalMove);
    EXPECT_EQ(results[1].usedMove, results[1].totalMove);
    EXPECT_EQ(results[0].failKind, 2);
    std::printf(
        "level 0: score %d, frames %d; level 1: %s, score %d, moves %d/%d, frames %d; "
        "sample 22: score %d, moves %d/%d, frames %d\n",
        results[0].score, results[0].frames, results[1].cleared ? "cleared" : "failed", results[1].score,
        results[1].usedMove, results[1].totalMove, results[1].frames, results[2].score, results[2].usedMove,
        results[2].totalMove, results[2].frames);
}

}  // namespace
}  // namespace ptest
