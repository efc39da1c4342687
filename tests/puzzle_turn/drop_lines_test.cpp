// The drop-direction arrows: the chain each one walks, and when they show.
#include <gtest/gtest.h>

#include <string>

#include "play/DropLine.h"
#include "puzzle_turn/TurnTest.h"

namespace ptest {
namespace {

// Loads boards written as text and checks which cells a drop chain visits, when the arrows walk,
// what a rebuild leaves on the board layer and the number each direction maps to. Chain flattens
// the list GetDropLine fills into "x,y " text, so one comparison covers both order and length,
// while Walking counts the arrows whose step is not -1. Load has to run first, because it supplies
// the cells and arrows the checks read.
class DropLineTest : public QuietStageTest {
protected:
    std::string Chain(Board* bottom) {
        std::list<Board*> chain;
        stage->GetDropLine(bottom, chain);
        std::string out;
        for (Board* cell : chain) out += std::to_string(cell->pt.x) + "," + std::to_string(cell->pt.y) + " ";
        return out;
    }
    int Walking() {
        int n = 0;
        for (DropLine* line : stage->dropLines) n += line->step != -1;
        return n;
    }
};

TEST_F(DropLineTest, AFullColumnGivesOneArrowFromTheTopRowDown) {
    Load(StripedBoard());
    ASSERT_EQ(stage->dropLines.size(), 9u);
    DropLine* first = stage->dropLines.front();
    ASSERT_EQ(first->cells.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(first->GetDropBoard(i), At(0, 8 - i));
    EXPECT_EQ(first->getParent(), stage->boardLayer);
    EXPECT_EQ(stage->spawnCounts.count(At(0, 8)->id), 1u);
}

TEST_F(DropLineTest, HolesAreSkippedABlockedCellEndsTheChainAndALoopEndsWhereItCloses) {
    Load(WithCell(WithCell(StripedBoard(), 0, 2, "_"), 0, 5, "#"));
    // The block at (0, 5) cuts off the rows above, so the chain starts at (0, 4); the hole at (0,
    // 2) is passed over but not listed.
    EXPECT_EQ(Chain(At(0, 0)), "0,4 0,3 0,1 0,0 ");
    // (0, 0) is fed from above, (0, 1) from the right, (1, 1) from below and (1, 0) from the left.
    Load(WithCell(WithCell(WithCell(StripedBoard(), 0, 1, "1<"), 1, 1, "2^"), 1, 0, "3>"));
    EXPECT_EQ(Chain(At(0, 0)), "1,0 1,1 0,1 0,0 ");
}

TEST_F(DropLineTest, TheArrowsShowAtTheFirstIdleFrameThenOnlyAfterTenSecondsWithoutAMove) {
    Load(StripedBoard());
    EXPECT_FALSE(stage->dropLineShown);
    stage->UpdateDropLine(1.0f / 60.0f);
    EXPECT_TRUE(stage->dropLineShown);
    EXPECT_EQ(Walking(), 9);
    Frames(120);  // nine cells of 0.1 s each
    EXPECT_EQ(Walking(), 0);
    stage->UpdateDropLine(9.0f);
    EXPECT_EQ(Walking(), 0);
    // A move: the idle state's entry starts the ten seconds again.
    stage->SuggestAction();
    // Without the restart, 9.0 + 9.5 = 18.5 s would already be past ten; counted from the move,
    // 9.5 s falls short and the next 0.6 s makes 10.1.
    stage->UpdateDropLine(9.5f);
    EXPECT_EQ(Walking(), 0);
    stage->UpdateDropLine(0.6f);
    EXPECT_EQ(Walking(), 9);
}

TEST_F(DropLineTest, RaisingTheWaterRebuildsTheArrowsAndTheyStayShown) {
    Load(StripedBoard());
    stage->UpdateDropLine(0.0f);
    stage->spawnCounts[At(4, 8)->id] = 3;
    stage->OceanWaterUp(2, false);
    EXPECT_TRUE(stage->dropLineShown);
    EXPECT_EQ(stage->spawnCounts[At(4, 8)->id], 0);
    int arrows = 0;
    // An old arrow still attached after the rebuild would push this count above the list's size.
    for (engine::Node* child : stage->boardLayer->getChildren())
        arrows += dynamic_cast<DropLine*>(child) != nullptr;
    EXPECT_EQ(arrows, static_cast<int>(stage->dropLines.size()));
}

TEST_F(DropLineTest, EachDropDirectionHasItsValue) {
    // Opposite directions differ only in sign, and the two values without a named direction share
    // -3.
    const int expected[] = {-1, 1, -2, 2, -3, -3};
    const int dirs[] = {DROP_DOWN, DROP_UP, DROP_RIGHT, DROP_LEFT, 4, -1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GameStage::GetDropDirectionValue(dirs[i]), expected[i]) << dirs[i];
}

}  // namespace
}  // namespace ptest
