// Every pair of line, bomb and cross pieces swapped together: which kind performs, the cells the
// combination hits and when, the wait it hands the turn, the goal codes it counts (each special
// once, never its own power as well) and the pair's score on the target.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "HitTrace.h"
#include "puzzle/GamePiece.h"
#include "puzzle/PieceDef.h"
#include "puzzle/StageMission.h"

namespace {

using powertest::HitTrace;
using powertest::RockBoard;

// Fine steps keep the drift of actions started by actions small.
constexpr float kFrame = 1.0f / 240.0f;
// In seconds, nearly five steps of 1/240 s. Neighbouring hits along an arm are at least 0.05 s
// apart, so a hit off by one cell still fails the comparison.
constexpr float kTolerance = 0.02f;

// The centre is the target at (4, 4), not the middle of the pair. A cell d steps away is hit at
// 0.05 + 0.05 * d seconds, so (2, 4), two steps left, has 15 and (5, 4) has 10.
const char* const kLineLine = R"(
    .  .  .  .  25 .  .  .  .
    .  .  .  .  20 .  .  .  .
    .  .  .  .  15 .  .  .  .
    .  .  .  .  10 .  .  .  .
    25 20 15 @  @  10 15 20 25
    .  .  .  .  10 .  .  .  .
    .  .  .  .  15 .  .  .  .
    .  .  .  .  20 .  .  .  .
    .  .  .  .  25 .  .  .  .)";

// Two waves, a band three columns wide from 0.70 s and a band three rows wide 1.40 s later. Within
// a wave each further step, counting x and y distance together, adds 0.08 s: (3, 8) is five steps
// from the target, so 0.70 + 4 * 0.08 = 1.02. Cells in both bands show two times.
const char* const kBombLine = R"(
    .   .   .   102    94     102    .   .   .
    .   .   .   94     86     94     .   .   .
    .   .   .   86     78     86     .   .   .
    242 234 226 78,218 70,210 78,218 226 234 242
    234 226 218 @      @      70,210 218 226 234
    242 234 226 78,218 70,210 78,218 226 234 242
    .   .   .   86     78     86     .   .   .
    .   .   .   94     86     94     .   .   .
    .   .   .   102    94     102    .   .   .)";

// One blast at 0.60 s over the cells whose x and y distances from the target add up to at most 3.
const char* const kBombBomb = R"(
    .  .  .  .  .  .  .  .  .
    .  .  .  .  60 .  .  .  .
    .  .  .  60 60 60 .  .  .
    .  .  60 60 60 60 60 .  .
    .  60 60 @  @  60 60 60 .
    .  .  60 60 60 60 60 .  .
    .  .  .  60 60 60 .  .  .
    .  .  .  .  60 .  .  .  .
    .  .  .  .  .  .  .  .  .)";

// Eight arms from the target, each cell at 0.10 + 0.05 * d seconds, where d is the larger of the x
// and y distances.
const char* const kCrossLine = R"(
    30 .  .  .  30 .  .  .  30
    .  25 .  .  25 .  .  25 .
    .  .  20 .  20 .  20 .  .
    .  .  .  15 15 15 .  .  .
    30 25 20 @  @  15 20 25 30
    .  .  .  15 15 15 .  .  .
    .  .  20 .  20 .  20 .  .
    .  25 .  .  25 .  .  25 .
    30 .  .  .  30 .  .  .  30)";

const char* const kCrossBomb = R"(
    94  94  .   .   .      .   .   234 234
    94  86  86  .   .      .   226 226 234
    .   86  78  78  .      218 218 226 .
    .   .   78  70  70,210 210 218 .   .
    .   .   .   @   @      70,210 .   .   .
    .   .   218 210 70,210 70  78  .   .
    .   226 218 218 .      78  78  86  .
    234 226 226 .   .      .   86  86  94
    234 234 .   .   .      .   .   94  94)";

struct ComboCase {
    const char* moving;  // dragged from (3, 4)
    const char* other;   // onto (4, 4)
    int performerKind;
    float wait;
    const char* footprint;
    // Goal code to expected count. Codes are zero-based here and go to the mission as code + 1.
    std::map<int, int> codes;
};

class ComboTest : public ptest::StageTest {
protected:
    // The kind that runs the combination: the dragged piece's when it accepts the other.
    static GamePiece* Performer(Board* moved, Board* target) {
        // The target's piece is taken without asking it in turn, so the pair must be combinable in
        // at least one direction.
        return moved->piece->def->IsCombinable(target->piece->def) ? moved->piece : target->piece;
    }

    float Combine(Board* moved, Board* target) {
        // Both pieces are picked out before the power runs, because the call empties the two
        // cells. The performer may stand on either cell, which is why it is passed apart from the
        // boards.
        GamePiece* performer = Performer(moved, target);
        GamePiece* partner = performer == moved->piece ? target->piece : moved->piece;
        return performer->def->PerformCombinationPower(moved, target, performer, partner);
    }

    HitTrace trace;
};

TEST_F(ComboTest, EveryPairOfSpecialsHitsItsCombinedShape) {
    // Code 0 counts each line piece and code 1 the pair, so two lines give 2 and 1. Likewise 5
    // counts bombs and 9 crosses, while the remaining code in each map belongs to the combination.
    const std::map<int, int> lineLine = {{0, 2}, {1, 1}};
    const std::map<int, int> bombLine = {{5, 1}, {0, 1}, {2, 1}};
    const std::map<int, int> crossLine = {{9, 1}, {0, 1}, {3, 1}};
    const std::map<int, int> crossBomb = {{9, 1}, {5, 1}, {7, 1}};
    // All sixteen ordered pairs of the four kinds. In a mixed pair the same kind performs
    // whichever piece is dragged; between two lines the dragged one does.
    const ComboCase cases[] = {
        {"h1", "h2", PIECE_HORIZONTAL, 0.1f, kLineLine, lineLine},
        {"h1", "v2", PIECE_HORIZONTAL, 0.1f, kLineLine, lineLine},
        {"v1", "h2", PIECE_VERTICAL, 0.1f, kLineLine, lineLine},
        {"v1", "v2", PIECE_VERTICAL, 0.1f, kLineLine, lineLine},
        {"h1", "b2", PIECE_BOMB, 0.8f, kBombLine, {{5, 1}, {0, 1}, {2, 1}}},
        {"v1", "b2", PIECE_BOMB, 0.8f, kBombLine, {{5, 1}, {0, 1}, {2, 1}}},
        {"b1", "h2", PIECE_BOMB, 0.8f, kBombLine, bombLine},
        {"b1", "v2", PIECE_BOMB, 0.8f, kBombLine, bombLine},
        {"b1", "b2", PIECE_BOMB, 0.7f, kBombBomb, {{5, 2}, {6, 1}}},
        {"h1", "x2", PIECE_CROSS, 0.1f, kCrossLine, crossLine},
        {"v1", "x2", PIECE_CROSS, 0.1f, kCrossLine, crossLine},
        {"x1", "h2", PIECE_CROSS, 0.1f, kCrossLine, crossLine},
        {"x1", "v2", PIECE_CROSS, 0.1f, kCrossLine, crossLine},
        {"x1", "x2", PIECE_CROSS, 0.1f, kCrossLine, {{9, 2}, {10, 1}}},
        {"b1", "x2", PIECE_CROSS, 0.7f, kCrossBomb, crossBomb},
        {"x1", "b2", PIECE_CROSS, 0.7f, kCrossBomb, crossBomb},
    };
    for (const ComboCase& c : cases) {
        SCOPED_TRACE(std::string(c.moving) + " onto " + c.other);
        Load(RockBoard({{3, 4, c.moving}, {4, 4, c.other}}));
        // The target of 99 is far above any expected count, so no goal is completed during the
        // run.
        for (const auto& [code, count] : c.codes) stage->mission->AddMission(MISSION_SPECIAL, code + 1, 99);
        // A code the pair must not count, when a goal slot is left.
        const int stray = c.codes.count(0) ? (c.codes.count(5) ? 9 : 5) : 0;
        // Two lines get 5 here, a bomb with a line gets 9, and pairs without a line get 0. With at
        // most three expected codes, the stray one takes the fourth slot at the latest.
        stage->mission->AddMission(MISSION_SPECIAL, stray + 1, 99);

        Board* moved = At(3, 4);
        Board* target = At(4, 4);
        // Asked before the combination runs, since afterwards neither cell has a piece to ask.
        EXPECT_EQ(Performer(moved, target)->def->kind, c.performerKind);
        trace.Start(stage);
        float wait = Combine(moved, target);
        EXPECT_FLOAT_EQ(wait, c.wait);
        // Both pieces leave their cells at once, without their own powers.
        EXPECT_FALSE(moved->IsFilled());
        EXPECT_FALSE(target->IsFilled());
        // 800 steps are 3.33 s, well past the latest expected hit at 2.42 s, so a late extra hit
        // would be seen too.
        for (int i = 1; i <= 800; ++i) {
            step.tick(kFrame);
            trace.Note(stage, static_cast<float>(i) * kFrame);
        }
        std::string diff = trace.Compare(c.footprint, kTolerance);
        EXPECT_TRUE(diff.empty()) << diff;
        for (int code = 0; code <= 13; ++code) {
            int goal = stage->mission->GetCollectIndex(MISSION_SPECIAL, code + 1);
            // Codes without a goal have no counter to read. The stray code does have one and must
            // still stand at 0.
            if (goal < 0) continue;
            auto it = c.codes.find(code);
            EXPECT_EQ(stage->mission->current[goal], it == c.codes.end() ? 0 : it->second) << "code " << code;
        }
        // Each operation the combination opened on a cell must have been closed again.
        EXPECT_EQ(stage->unstableCount, 0);
        ExpectConsistent();
    }
}

TEST_F(ComboTest, TheTargetHoldsOnePendingOperationBetweenTheBombWaves) {
    Load(RockBoard({{3, 4, "v1"}, {4, 4, "b2"}}));
    Combine(At(3, 4), At(4, 4));
    Frames(60);  // 1 s: between the waves
    EXPECT_FALSE(At(4, 4)->IsStable());
    // (4, 5) is hit at 0.70 s and 2.10 s, so at 1 s its rock has gone from 9 to 8, and the check
    // after the second wave finds 7.
    EXPECT_EQ(At(4, 5)->panel->strength, 8);
    Frames(80);  // 2.33 s
    EXPECT_EQ(At(4, 5)->panel->strength, 7);
    EXPECT_TRUE(At(4, 4)->IsStable());
}

TEST_F(ComboTest, ACornerCrossPairHitsOnlyTheDirectionsOnTheBoard) {
    // From the corner just three arms stay on the board: up, right and the diagonal between them.
    // The farthest cells are 8 steps away, at 0.10 + 8 * 0.05 = 0.50 s.
    Load(RockBoard({{1, 0, "x1"}, {0, 0, "x2"}}));
    trace.Start(stage);
    Combine(At(1, 0), At(0, 0));
    for (int i = 1; i <= 240; ++i) {
        step.tick(kFrame);
        trace.Note(stage, static_cast<float>(i) * kFrame);
    }
    std::string diff = trace.Compare(R"(50 .  .  .  .  .  .  .  50
                                        45 .  .  .  .  .  .  45 .
                                        40 .  .  .  .  .  40 .  .
                                        35 .  .  .  .  35 .  .  .
                                        30 .  .  .  30 .  .  .  .
                                        25 .  .  25 .  .  .  .  .
                                        20 .  20 .  .  .  .  .  .
                                        15 15 .  .  .  .  .  .  .
                                        @  @  20 25 30 35 40 45 50)",
                                     kTolerance);
    EXPECT_TRUE(diff.empty()) << diff;
}

TEST_F(ComboTest, ASpiralOnOneDiagonalStopsOnlyThatDirection) {
    // The spiral at (6, 6) is the second cell of the upper right diagonal. It is removed by the
    // hit, and (7, 7) and (8, 8) behind it must stay untouched.
    Load(RockBoard({{3, 4, "x1"}, {4, 4, "h2"}, {6, 6, "s"}}));
    trace.Start(stage);
    Combine(At(3, 4), At(4, 4));
    for (int i = 1; i <= 240; ++i) {
        step.tick(kFrame);
        trace.Note(stage, static_cast<float>(i) * kFrame);
    }
    EXPECT_FALSE(At(6, 6)->IsFilled());
    EXPECT_TRUE(trace.times[7][7].empty());
    EXPECT_TRUE(trace.times[8][8].empty());
    EXPECT_EQ(trace.times[8][0].size(), 1u);  // the opposite diagonal runs to the corner
    EXPECT_EQ(trace.times[4][8].size(), 1u);
}

// ---- The pair's score -----------------------------------------------------------------------------

TEST_F(ComboTest, ThePairScoresBothDestroyScoresOnTheTarget) {
    struct Row {
        const char* target;
        int score;
    } rows[] = {{"v2", 20}, {"v2*1", 120}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.target);
        // Blocked cells take no hits, so only the pair scores.
        Load(RockBoard({{3, 4, "h1"}, {4, 4, r.target}}, "#"));
        // Each row counts from zero, so the 20 points of the first cannot end up in the 120 of the
        // second.
        manager->levelScore = 0;
        Combine(At(3, 4), At(4, 4));
        Frames(3);
        EXPECT_EQ(manager->levelScore, 0);  // the score waits for the pieces to go
        Frames(60);
        EXPECT_EQ(manager->levelScore, r.score);
        // The second token differs by its suffix and is worth 100 more; both rows must end with no
        // shade on the target.
        EXPECT_EQ(At(4, 4)->GetShade(), 0);
    }
}

}  // namespace
