// The cells each line, bomb and cross power hits and when, from the middle and from the edges;
// spirals stopping lines; gold laid by powers; and the special-piece goal counted once per power.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "HitTrace.h"
#include "puzzle/PieceDef.h"
#include "puzzle/StageMission.h"

namespace {

using powertest::HitTrace;
using powertest::Placed;
using powertest::RockBoard;

// Fine steps keep the drift of actions started by actions small.
constexpr float kFrame = 1.0f / 240.0f;
// Footprint times are in hundredths of a second, so a 10 means 0.10 s after the hit, and each may
// be off by 0.02 s, or about five frames of this size.
constexpr float kTolerance = 0.02f;

class PowerTest : public ptest::StageTest {
protected:
    // Runs frames for `seconds`, noting every hit.
    void Trace(float seconds) {
        trace.Start(stage);
        // The cast drops any part of a frame, so one frame is added to cover the full time.
        // Counting from 1 gives each note the time at the end of its tick.
        int frames = static_cast<int>(seconds / kFrame) + 1;
        for (int i = 1; i <= frames; ++i) {
            step.tick(kFrame);
            trace.Note(stage, static_cast<float>(i) * kFrame);
        }
    }

    // Special-piece goals for the given codes, each far from complete.
    void GoalsFor(const std::vector<int>& codes) {
        for (int code : codes) stage->mission->AddMission(MISSION_SPECIAL, code + 1, 99);
    }
    int Counted(int code) {
        int goal = stage->mission->GetCollectIndex(MISSION_SPECIAL, code + 1);
        return goal < 0 ? -1 : stage->mission->current[goal];
    }

    HitTrace trace;
};

struct PowerCase {
    const char* name;
    std::vector<Placed> pieces;  // the first one is hit
    // The footprint is drawn with the top row, y = 8, first, so a piece at (0, 0) is in its lower
    // left corner.
    const char* footprint;
    std::map<int, int> codes;  // special-goal collect code -> count
};

TEST_F(PowerTest, EachPowerHitsItsShapeInTime) {
    // The times follow from the distance. A line hits its neighbour at 0.10 s and one more cell
    // every 0.05 s, so a cell 8 away is hit at 0.10 + 7 * 0.05 = 0.45 s. A cross starts at 0.15 s
    // with the same step, and a bomb hits all its cells at 0.60 s. In the last case the vertical
    // line reaches the piece two cells up at 0.15 s, and that piece's own line starts from there:
    // 0.15 + 0.10 = 0.25 s for its neighbours.
    const PowerCase cases[] = {
        {"horizontal in the middle",
         {{4, 4, "h1"}},
         R"(.  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            25 20 15 10 @  10 15 20 25
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .)",
         {{0, 1}}},
        {"horizontal in a corner",
         {{0, 0, "h2"}},
         R"(.  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            @  10 15 20 25 30 35 40 45)",
         {{0, 1}}},
        {"vertical at the top edge",
         {{4, 8, "v3"}},
         R"(.  .  .  .  @  .  .  .  .
            .  .  .  .  10 .  .  .  .
            .  .  .  .  15 .  .  .  .
            .  .  .  .  20 .  .  .  .
            .  .  .  .  25 .  .  .  .
            .  .  .  .  30 .  .  .  .
            .  .  .  .  35 .  .  .  .
            .  .  .  .  40 .  .  .  .
            .  .  .  .  45 .  .  .  .)",
         {{0, 1}}},
        {"a spiral stops the line",
         {{4, 4, "h1"}, {6, 4, "s"}},
         R"(.  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            25 20 15 10 @  10 @  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .)",
         {{0, 1}}},
        {"cross in a corner",
         {{0, 0, "x4"}},
         R"(.  .  .  .  .  .  .  .  50
            .  .  .  .  .  .  .  45 .
            .  .  .  .  .  .  40 .  .
            .  .  .  .  .  35 .  .  .
            .  .  .  .  30 .  .  .  .
            .  .  .  25 .  .  .  .  .
            .  .  20 .  .  .  .  .  .
            .  15 .  .  .  .  .  .  .
            @  .  .  .  .  .  .  .  .)",
         {{9, 1}}},
        {"cross in the middle",
         {{4, 4, "x4"}},
         R"(30 .  .  .  .  .  .  .  30
            .  25 .  .  .  .  .  25 .
            .  .  20 .  .  .  20 .  .
            .  .  .  15 .  15 .  .  .
            .  .  .  .  @  .  .  .  .
            .  .  .  15 .  15 .  .  .
            .  .  20 .  .  .  20 .  .
            .  25 .  .  .  .  .  25 .
            30 .  .  .  .  .  .  .  30)",
         {{9, 1}}},
        {"bomb in a corner",
         {{0, 0, "b5"}},
         R"(.  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            60 .  .  .  .  .  .  .  .
            60 60 .  .  .  .  .  .  .
            @  60 60 .  .  .  .  .  .)",
         {{5, 1}}},
        {"bomb on the right edge",
         {{8, 4, "b5"}},
         R"(.  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  60
            .  .  .  .  .  .  .  60 60
            .  .  .  .  .  .  60 60 @
            .  .  .  .  .  .  .  60 60
            .  .  .  .  .  .  .  .  60
            .  .  .  .  .  .  .  .  .
            .  .  .  .  .  .  .  .  .)",
         {{5, 1}}},
        {"a vertical line sets off a horizontal piece",
         {{4, 4, "v1"}, {4, 6, "h2"}},
         R"(.  .  .  .  25 .  .  .  .
            .  .  .  .  20 .  .  .  .
            40 35 30 25 @  25 30 35 40
            .  .  .  .  10 .  .  .  .
            .  .  .  .  @  .  .  .  .
            .  .  .  .  10 .  .  .  .
            .  .  .  .  15 .  .  .  .
            .  .  .  .  20 .  .  .  .
            .  .  .  .  25 .  .  .  .)",
         {{0, 2}}},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(RockBoard(c.pieces));
        // All three goals are set for every case, so a code the case does not list must read
        // exactly 0; without its goal it would read -1.
        GoalsFor({0, 5, 9});
        At(c.pieces[0].x, c.pieces[0].y)->Hit(false);
        Trace(1.5f);
        std::string diff = trace.Compare(c.footprint, kTolerance);
        EXPECT_TRUE(diff.empty()) << diff;
        for (int code : {0, 5, 9}) {
            auto it = c.codes.find(code);
            EXPECT_EQ(Counted(code), it == c.codes.end() ? 0 : it->second) << "code " << code;
        }
        EXPECT_EQ(stage->unstableCount, 0);
        ExpectConsistent();
    }
}

TEST_F(PowerTest, TheSpiralTakesTheHitThatStopsTheLine) {
    Load(RockBoard({{4, 4, "h1"}, {6, 4, "s"}}));
    At(4, 4)->Hit(false);
    // Eight frames are 0.13 s and the line needs 0.15 s to go two cells, so the spiral is still
    // there. Twenty more bring it well past the hit.
    Frames(8);
    EXPECT_EQ(At(6, 4)->GetPDType(), PIECE_SPIRAL);
    Frames(20);
    EXPECT_FALSE(At(6, 4)->IsFilled());
}

TEST_F(PowerTest, TheBombHoldsItsCellThroughTheFuseAndItsDestroyWaits) {
    Load(RockBoard({{4, 4, "b5"}}));
    int score = At(4, 4)->Hit(false);
    EXPECT_EQ(score, 10);
    Frames(30);  // 0.5 s
    // Half a second in, the bomb still holds its own cell and the rock above it is untouched at 9.
    // After 0.6 s the rock has lost exactly one, and the cell is stable again.
    EXPECT_FALSE(At(4, 4)->IsStable());
    EXPECT_EQ(At(4, 5)->panel->strength, 9);
    Frames(15);  // 0.75 s: the area went off at 0.6 s
    EXPECT_EQ(At(4, 5)->panel->strength, 8);
    EXPECT_EQ(At(4, 4)->GetBoardState(), BOARD_STABLE);
}

TEST_F(PowerTest, PerformLineSkipsItsFirstCellsButKeepsTheirTime) {
    Load(RockBoard({}));
    // The line starts at (2, 4) with a delay of 0.2 s and a step of 0.08 s. One cell is skipped,
    // so (2, 4) itself gets no hit, but its turn at 0.20 s is still used up and (3, 4) follows at
    // 0.28 s.
    PieceDef::PerformLine(At(2, 4), BD_RIGHT, 0.2f, true, 1, false);
    // A null start cell is accepted and adds no hits, which the same trace would show.
    PieceDef::PerformLine(nullptr, BD_RIGHT, 0.0f, true, 0, false);
    Trace(1.0f);
    std::string diff = trace.Compare(R"(.  .  .  .  .  .  .  .  .
                                        .  .  .  .  .  .  .  .  .
                                        .  .  .  .  .  .  .  .  .
                                        .  .  .  .  .  .  .  .  .
                                        .  .  .  28 36 44 52 60 68
                                        .  .  .  .  .  .  .  .  .
                                        .  .  .  .  .  .  .  .  .
                                        .  .  .  .  .  .  .  .  .
                                        .  .  .  .  .  .  .  .  .)",
                                     kTolerance);
    EXPECT_TRUE(diff.empty()) << diff;
}

// ---- Gold ---------------------------------------------------------------------------------------

class GoldPowerTest : public ptest::StageTest {};

TEST_F(GoldPowerTest, ABombWithGoldLaysItOnEveryCellOfItsArea) {
    Load(ptest::kFullBoard);
    stage->GetBoard(4, 4)->ResetPiece(GameStage::s_pPieceDef[PIECE_BOMB], 1, true, true, false);
    At(4, 4)->SetGoldItem();
    At(4, 4)->Hit(false);
    Frames(60);
    int golden = 0;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            // The area is the diamond of cells up to two steps away: 4 at one step and 8 at two,
            // 12 in all. The bomb's own cell is left out here and added back in the check, because
            // its gold was laid by hand and has to stay; together they make 13.
            bool inArea = std::abs(x - 4) + std::abs(y - 4) <= 2 && !(x == 4 && y == 4);
            EXPECT_EQ(At(x, y)->gold, inArea || (x == 4 && y == 4)) << x << "," << y;
            golden += At(x, y)->gold ? 1 : 0;
        }
    }
    EXPECT_EQ(golden, 13);
}

TEST_F(GoldPowerTest, ALineLaysGoldOnlyUpToTheFirstCellThatCannotTakeIt) {
    // (6, 4) is frost over a piece: it takes the hit but no gold, and the right half stops laying.
    Load(R"(
        1  2  3  4  5  6  1  2  3
        2  3  4  5  6  1  2  3  4
        3  4  5  6  1  2  3  4  5
        4  5  6  1  2  3  4  5  6
        5  6  1  2  h3 4  F25 6  1
        6  1  2  3  4  5  6  1  2
        1  2  3  4  5  6  1  2  3
        2  3  4  5  6  1  2  3  4
        3  4  5  6  1  2  3  4  5
    )");
    At(4, 4)->SetGoldItem();
    At(4, 4)->Hit(false);
    Frames(40);
    // Gold runs out from column 4 in both directions, each half on its own. The left half covers
    // columns 3 to 0. The right half lays it on column 5, meets the frost at 6 and stops, so 7 and
    // 8 stay bare although they hold plain pieces.
    const bool expected[9] = {true, true, true, true, true, true, false, false, false};
    for (int x = 0; x < 9; ++x) EXPECT_EQ(At(x, 4)->gold, expected[x]) << "column " << x;
}

}  // namespace
