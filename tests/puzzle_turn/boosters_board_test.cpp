// The boosters on the board: the cells each one hits, when, and the wait it gives the turn; the
// frog's jump onto a cell by the edge.
#include <gtest/gtest.h>

#include <string>

#include "puzzle_turn/TurnTest.h"

namespace ptest {
namespace {

class BoosterBoardTest : public QuietStageTest {
protected:
    // The cells whose piece is gone, as "x,y" in row order from the bottom.
    std::string Emptied() {
        std::string out;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                if (!At(x, y)->IsFilled()) out += std::to_string(x) + "," + std::to_string(y) + " ";
            }
        }
        return out;
    }
};

TEST_F(BoosterBoardTest, TheHammerTakesOnePieceAndTheTurnWaitsHalfASecond) {
    Load(StripedBoard());
    stage->UseHammerItem(At(4, 4));
    EXPECT_EQ(manager->turnStateType, GM_WAIT_STABLE);
    EXPECT_FLOAT_EQ(stage->waitTime, 0.5f);
    EXPECT_TRUE(At(4, 4)->IsFilled());  // the hit lands with the hammer
    Frames(60);
    EXPECT_EQ(Emptied(), "4,4 ");
}

TEST_F(BoosterBoardTest, TheCrossBombClearsRowAndColumnAndASpiralStopsItsDirection) {
    Load(WithCell(StripedBoard(), 6, 4, "s"));
    stage->UseCrossBombItem(At(4, 4));
    EXPECT_FLOAT_EQ(stage->waitTime, 0.4f);
    Frames(20);  // 0.33 s: nothing hit yet
    EXPECT_EQ(Emptied(), "");
    Frames(60);
    std::string expected;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool row = y == 4 && x <= 6;  // the spiral at (6, 4) ends the right-hand line
            if (row || x == 4) expected += std::to_string(x) + "," + std::to_string(y) + " ";
        }
    }
    EXPECT_EQ(Emptied(), expected);
}

TEST_F(BoosterBoardTest, TheLightningStrikesEveryPieceOfTheTargetsColourOneSecondAfterItsStrike) {
    Load(StripedBoard());  // red where (x + y) % 4 == 0
    Board* target = At(4, 4);
    ASSERT_EQ(target->GetColorIndex(), COLOR_RED);
    stage->UseLighteningItem(target);
    EXPECT_FLOAT_EQ(stage->waitTime, 1.4f);
    Frames(78);  // 1.3 s
    EXPECT_EQ(Emptied(), "");
    Frames(30);
    std::string expected;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            if ((x + y) % 4 == 0) expected += std::to_string(x) + "," + std::to_string(y) + " ";
        }
    }
    EXPECT_EQ(Emptied(), expected);
}

TEST_F(BoosterBoardTest, AFrogLandingInACornerHitsOnlyItsThreeNeighboursAndTakesANewColour) {
    Load(WithCell(StripedBoard(), 4, 4, "f3"));
    stage->FrogJump(At(4, 4), At(0, 0));
    EXPECT_EQ(manager->turnStateType, GM_WAIT_STABLE);
    EXPECT_FLOAT_EQ(stage->waitTime, 1.0f);
    Frames(45);  // the landing comes after 0.6 s, before the turn's wait ends
    EXPECT_EQ(At(0, 0)->GetPDType(), PIECE_FROG);
    EXPECT_NE(At(0, 0)->GetColorIndex(), 3);
    EXPECT_EQ(Emptied(), "1,0 0,1 1,1 4,4 ");
}

}  // namespace
}  // namespace ptest
