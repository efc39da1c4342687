// The match and drop cycle: start matches removed, cascades run until the board rests, the combo
// and the drop phase's timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "puzzle/GamePiece.h"
#include "puzzle/PieceDef.h"
#include "puzzle_turn/TurnTest.h"

namespace ptest {
namespace {

// Straight lines of three or more matchable pieces of one colour, found the plain way.
int LinesOnBoard(GameStage* stage) {
    int lines = 0;
    auto scan = [&](bool rows) {
        for (int a = 0; a < 9; ++a) {
            int run = 0;
            int colour = -1;
            for (int b = 0; b <= 9; ++b) {
                Board* cell = b < 9 ? (rows ? stage->GetBoard(b, a) : stage->GetBoard(a, b)) : nullptr;
                int c = cell && cell->IsMatchable() ? cell->GetColorIndex() : -1;
                if (c >= 0 && c == colour) {
                    run += 1;
                    continue;
                }
                if (colour >= 0 && run >= 3) lines += 1;
                colour = c;
                run = c >= 0 ? 1 : 0;
            }
        }
    };
    scan(true);
    scan(false);
    return lines;
}

using StartMatchTest = StageTest;

TEST_F(StartMatchTest, ANewBoardLosesEveryStraightLineAndKeepsItsKinds) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Load(RandomBoard(seed, seed % 3 == 0), seed);
        std::vector<int> kinds;
        for (int i = 0; i < 81; ++i) kinds.push_back(At(i % 9, i / 9)->GetPDType());
        stage->RemoveStartMatch();
        EXPECT_EQ(LinesOnBoard(stage), 0) << DumpGrid(stage);
        for (int i = 0; i < 81; ++i) EXPECT_EQ(At(i % 9, i / 9)->GetPDType(), kinds[i]);
        ExpectConsistent();
    }
}

TEST_F(StartMatchTest, FixedStartPiecesKeepTheirColours) {
    Load(UniformBoard("2"));
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) stage->fixedStart[x][y] = true;
    }
    stage->RemoveStartMatch();
    EXPECT_EQ(DumpGrid(stage), CanonicalGrid(UniformBoard("2")));

    // Only the free cell of a fixed line is recoloured.
    Load(WithCell(StripedBoard(), 0, 0, "3"));
    stage->fixedStart[1][0] = stage->fixedStart[2][0] = true;
    At(1, 0)->ResetPiece(At(1, 0)->piece->def, 3, true, false, false);
    At(2, 0)->ResetPiece(At(2, 0)->piece->def, 3, true, false, false);
    stage->RemoveStartMatch();
    EXPECT_EQ(At(1, 0)->GetColorIndex(), 3);
    EXPECT_EQ(At(2, 0)->GetColorIndex(), 3);
    EXPECT_NE(At(0, 0)->GetColorIndex(), 3);
}

// Swapping (0, 4) with (1, 4) lines up three reds in column 0; the yellow above them falls into
// row 3 beside two yellows, so a second round follows, and more may.
std::string CascadeBoard() {
    std::string b = StripedBoard();
    b = WithCell(b, 0, 3, "1");
    b = WithCell(b, 0, 4, "3");
    b = WithCell(b, 0, 5, "1");
    b = WithCell(b, 0, 6, "2");
    b = WithCell(b, 1, 3, "2");
    b = WithCell(b, 1, 4, "1");
    return "colours: 0 0 0 0 1 1\n" + b;
}

using CascadeTest = PlayTest;

TEST_F(CascadeTest, ACascadeRunsRoundAfterRoundUntilTheBoardRests) {
    Start(OneStageLevel(CascadeBoard(), 10));
    WaitForTurn();
    ASSERT_EQ(LinesOnBoard(stage()), 0);
    int rounds = 0;
    int comboAtHidden = 0;
    std::vector<uint64_t> dropEntered;
    std::vector<uint64_t> matchAfterDrop;
    int previous = GM_IDLE;
    gm()->stateObserver = [&](int type) {
        if (previous == GM_MATCH && type == GM_WAIT_STABLE) rounds += 1;
        if (type == GM_HIDDEN) comboAtHidden = stage()->combo;
        if (type == GM_DROP) dropEntered.push_back(frame());
        if (previous == GM_DROP && type == GM_MATCH) matchAfterDrop.push_back(frame());
        previous = type;
    };
    driver->Drag(At(0, 4), At(1, 4));
    WaitForTurn();
    EXPECT_GE(rounds, 2);
    EXPECT_EQ(comboAtHidden, rounds + 1);
    EXPECT_EQ(stage()->combo, 1);  // back to 1 for the next move
    EXPECT_EQ(gm()->usedMove, 1);
    EXPECT_GE(gm()->levelScore, 30 + 60);  // the second round earns the bonus twice
    EXPECT_EQ(LinesOnBoard(stage()), 0) << DumpGrid(stage());
    EXPECT_TRUE(BoardInvariant::Check(stage(), BoardCheck::Idle).empty()) << DumpBoard(stage());
    // A drop phase never ends sooner than 0.1 s after it began.
    ASSERT_EQ(dropEntered.size(), matchAfterDrop.size());
    for (size_t i = 0; i < dropEntered.size(); ++i) EXPECT_GE(matchAfterDrop[i] - dropEntered[i], 6u);
}

TEST_F(CascadeTest, EveryMoveOfALongPlayEndsWithAStillBoardAndASwap) {
    LevelScript level = OneStageLevel(RandomBoard(7, true), 25);
    level.stages[0].seed = 7;
    Start(level);
    for (int move = 0; move < 25; ++move) {
        ASSERT_TRUE(driver->PlayMove(2000)) << "move " << move;
        WaitForTurn(2000);
        if (driver->Ended()) break;
        ASSERT_EQ(gm()->turnStateType, GM_IDLE);
        EXPECT_TRUE(BoardInvariant::Check(stage(), BoardCheck::Idle).empty()) << DumpBoard(stage());
        EXPECT_EQ(LinesOnBoard(stage()), 0) << DumpGrid(stage());
        EXPECT_FALSE(stage()->possibleSwaps.empty());
    }
    EXPECT_TRUE(driver->Ended());
    EXPECT_EQ(gm()->failKind, 2);
}

}  // namespace
}  // namespace ptest
