// Piece flow: falls, holes, portals, diagonal slides and spawning, driven pass by pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "play/PieceSprManager.h"
#include "support/BoardFixtureStage.h"

namespace ptest {
namespace {

class FlowTest : public StageTest {
protected:
    // Clears every need-match flag, as a match scan that finds nothing does, so a settled board
    // can be checked for all counters at 0.
    void ScanNothing() {
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) At(x, y)->SetNeedMatchCheck(false);
        }
    }
    // Loads board and runs check twice: with the top-right diagonal tried first, then the top-left.
    void OnBothDiagonalOrders(const char* board, const std::function<void()>& check) {
        for (bool rightFirst : {true, false}) {
            SCOPED_TRACE(rightFirst ? "top-right first" : "top-left first");
            Load(board);
            Board::s_bRryRightFirst = rightFirst;
            check();
        }
    }
    int Filled() {
        int n = 0;
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) n += At(x, y)->IsFilled();
        }
        return n;
    }
};

constexpr const char* kOneColumn = R"(
    spawn: 100000000
    .  #  #  #  #  #  #  #  #
    .  #  #  #  #  #  #  #  #
    .  #  #  #  #  #  #  #  #
    .  #  #  #  #  #  #  #  #
    .  #  #  #  #  #  #  #  #
    .  #  #  #  #  #  #  #  #
    .  #  #  #  #  #  #  #  #
    .  #  #  #  #  #  #  #  #
    .  #  #  #  #  #  #  #  #
)";

TEST_F(FlowTest, AColumnFillsFromTheTopOneCellAPassWithQueuedSpawns) {
    Load(kOneColumn);
    BeginDrop();
    DropPass();
    Board* top = At(0, 8);
    ASSERT_TRUE(top->IsFilled());
    EXPECT_TRUE(top->piece->dropPending);
    EXPECT_EQ(top->piece->dropDelaySteps, 1);
    EXPECT_EQ(stage->spawnCounts[top->id], 1);
    EXPECT_EQ(top->GetColorIndex(), stage->colourBag[0]);  // new colours come from the bag
    EXPECT_FALSE(At(0, 7)->IsFilled());
    GamePiece* first = top->piece;

    Frame();
    DropPass();
    EXPECT_EQ(At(0, 7)->piece, first);  // the same object moved on
    EXPECT_EQ(first->dropDelaySteps, 1);
    ASSERT_TRUE(top->IsFilled());
    EXPECT_EQ(top->piece->dropDelaySteps, 2);
    EXPECT_EQ(top->GetColorIndex(), stage->colourBag[1]);
    EXPECT_EQ(stage->spawnCounts[top->id], 2);
    ExpectConsistent();

    ASSERT_TRUE(RunDrop());
    EXPECT_EQ(Filled(), 9);
    ExpectConsistent(BoardCheck::Settled);
    ScanNothing();
    ExpectConsistent(BoardCheck::Idle);
    EXPECT_EQ(stage->unstableCount, 0);
    EXPECT_EQ(stage->needMatchCount, 0);
    EXPECT_EQ(stage->needDropCount, 0);
}

TEST_F(FlowTest, AClearedColumnRefillsAndComesToRestWithAllCountersAtZero) {
    Load(kFullBoard);
    ScanNothing();
    for (int y = 0; y < 9; ++y) At(3, y)->Hit(false);
    Frames(20);
    EXPECT_EQ(stage->needDropCount, 9);
    ASSERT_TRUE(RunDrop());
    ExpectConsistent(BoardCheck::Settled);
    ScanNothing();
    ExpectConsistent(BoardCheck::Idle);
    EXPECT_EQ(Filled(), 81);
}

TEST_F(FlowTest, PiecesAboveAGapFallIntoItBeforeNewOnesArrive) {
    Load(kFullBoard);
    GamePiece* above = At(5, 6)->piece;
    At(5, 3)->RemovePiece();
    At(5, 4)->RemovePiece();
    ASSERT_TRUE(RunDrop());
    EXPECT_EQ(At(5, 4)->piece, above);
    ExpectConsistent(BoardCheck::Settled);
}

TEST_F(FlowTest, ACellUnderHolesTakesFromTheFirstCellAboveThem) {
    Load(R"(
        spawn: 000000000
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        4  #  #  #  #  #  #  #  #
        _  #  #  #  #  #  #  #  #
        _  #  #  #  #  #  #  #  #
        _  #  #  #  #  #  #  #  #
        .  #  #  #  #  #  #  #  #
        .  #  #  #  #  #  #  #  #
        .  #  #  #  #  #  #  #  #
    )");
    GamePiece* falling = At(0, 6)->piece;
    ASSERT_TRUE(RunDrop());
    EXPECT_EQ(At(0, 0)->piece, falling);
    for (int y = 1; y <= 6; ++y) EXPECT_FALSE(At(0, y)->IsFilled()) << y;
    ExpectConsistent();
    // The fall passed the holes in one move: the piece is drawn in its cell.
    EXPECT_EQ(falling->sprite->getPosition(), stage->PositionForBoard(0, 0));
}

TEST_F(FlowTest, AColumnUnderHolesRefillsThroughThem) {
    Load(R"(
        spawn: 100000000
        .  #  #  #  #  #  #  #  #
        _  #  #  #  #  #  #  #  #
        _  #  #  #  #  #  #  #  #
        .  #  #  #  #  #  #  #  #
        _  #  #  #  #  #  #  #  #
        .  #  #  #  #  #  #  #  #
        .  #  #  #  #  #  #  #  #
        .  #  #  #  #  #  #  #  #
        .  #  #  #  #  #  #  #  #
    )");
    ASSERT_TRUE(RunDrop());
    ExpectConsistent(BoardCheck::Settled);
    EXPECT_EQ(Filled(), 6);
}

TEST_F(FlowTest, APortalCopiesItsPieceIntoTheExitAndTheEntranceRefills) {
    Load(R"(
        spawn: 000000000
        #     #  #  #  #  #  #  #  #
        1     #  #  #  #  #  #  #  #
        2     #  #  #  #  #  #  #  #
        t3i1  #  #  #  #  #  #  #  #
        #     #  #  #  #  #  #  #  #
        .o1   #  #  #  #  #  #  #  #
        3     #  #  #  #  #  #  #  #
        4     #  #  #  #  #  #  #  #
        5     #  #  #  #  #  #  #  #
    )");
    Board* entrance = At(0, 5);
    Board* exit = At(0, 3);
    entrance->piece->SetTimeBombTime(4);
    GamePiece* next = At(0, 6)->piece;
    BeginDrop();
    DropPass();
    ASSERT_TRUE(exit->IsFilled());
    EXPECT_EQ(exit->GetPDType(), PIECE_TIME_BOMB);
    EXPECT_EQ(exit->GetColorIndex(), 3);
    EXPECT_EQ(exit->piece->GetTimeBombTime(), 4);
    EXPECT_TRUE(exit->piece->inSpawnLayer);
    EXPECT_EQ(entrance->piece, next);  // refilled at once from above
    EXPECT_EQ(stage->timebombSpawnState.count, 1);
    ASSERT_TRUE(RunDrop());
    ExpectConsistent();
    EXPECT_FALSE(exit->piece->inSpawnLayer);
    EXPECT_EQ(exit->piece->sprite->getParent(), stage->boardLayer);
    EXPECT_EQ(stage->timebombSpawnState.count, 1);
    // The old time bomb slid out and is gone: one time-bomb view is left.
    EXPECT_EQ(stage->timeBombSprs.size(), 1u);
}

TEST_F(FlowTest, AfterThePortalWindowExitsTakeFromTheirGeometricTop) {
    Load(R"(
        spawn: 100000000
        .     #  #  #  #  #  #  #  #
        .     #  #  #  #  #  #  #  #
        .     #  #  #  #  #  #  #  #
        .i1   #  #  #  #  #  #  #  #
        .     #  #  #  #  #  #  #  #
        .o1   #  #  #  #  #  #  #  #
        .     #  #  #  #  #  #  #  #
        .     #  #  #  #  #  #  #  #
        .     #  #  #  #  #  #  #  #
    )");
    ASSERT_TRUE(RunDrop());
    ExpectConsistent(BoardCheck::Settled);
    EXPECT_EQ(Filled(), 9);
}

constexpr const char* kSideBySide = R"(
    spawn: 000000000
    #  #  2  #  #  #  #  #  #
    #  .  1  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
)";

TEST_F(FlowTest, ABlockedCellTakesDiagonallyFromAPieceThatCannotFallFurther) {
    Load(kSideBySide);
    GamePiece* neighbour = At(2, 8)->piece;
    ASSERT_TRUE(RunDrop());
    EXPECT_EQ(At(1, 7)->piece, neighbour);
    EXPECT_FALSE(At(2, 8)->IsFilled());
    ExpectConsistent();
    // A diagonal landing does not bounce.
    EXPECT_EQ(neighbour->sprite->getActionByTag(8), nullptr);
}

TEST_F(FlowTest, APieceThatCanStillFallStraightIsNeverTakenSideways) {
    Load(kSideBySide);
    At(2, 7)->RemovePiece();
    GamePiece* neighbour = At(2, 8)->piece;
    ASSERT_TRUE(RunDrop());
    EXPECT_EQ(At(2, 7)->piece, neighbour);
    EXPECT_FALSE(At(1, 7)->IsFilled());  // nothing can reach it now
    ExpectConsistent();
}

TEST_F(FlowTest, DiagonalSearchesAlternateTheirFirstSide) {
    Load(R"(
        spawn: 000000000
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        1  #  2  #  #  #  #  #  #
        3  .  4  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
    )");
    Board* gap = At(1, 2);
    Board::s_bRryRightFirst = true;
    EXPECT_EQ(Board::GetSideBoardToSteal(gap, false), At(2, 3));
    EXPECT_EQ(Board::GetSideBoardToSteal(gap, false), At(0, 3));
    EXPECT_EQ(Board::GetSideBoardToSteal(gap, false), At(2, 3));
}

TEST_F(FlowTest, ACellWhoseSourceIsBusyWaitsForIt) {
    Load(kFullBoard);
    At(0, 1)->RemovePiece();
    At(0, 2)->UnstableCount(1);  // a hit is pending on the source
    EXPECT_TRUE(At(0, 1)->StealPiece(false));
    EXPECT_TRUE(At(0, 1)->GetNeedDropCheck());
    EXPECT_FALSE(At(0, 1)->IsFilled());
    At(0, 2)->UnstableCount(-1);
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) At(x, y)->visited = false;
    }
    ASSERT_TRUE(RunDrop());
    ExpectConsistent(BoardCheck::Settled);
}

TEST_F(FlowTest, AFrogAboveSendsTheCellToItsDiagonal) {
    Load(R"(
        spawn: 000000000
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        f1 2  #  #  #  #  #  #  #
        .  3  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
    )");
    GamePiece* side = At(1, 3)->piece;
    ASSERT_TRUE(RunDrop());
    EXPECT_EQ(At(0, 2)->piece, side);
    EXPECT_EQ(At(0, 3)->GetPDType(), PIECE_FROG);
}

// (1, 4) falls down under a blocked cell; (2, 5) rises over one. Each is the other's diagonal
// top, and the cell beyond each is full: the one piece between them could be handed back and forth.
constexpr const char* kOpposedDiagonals = R"(
    spawn: 000000000
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  2^ #  #  #  #  #  #
    #  #  1^ #  #  #  #  #  #
    #  .  #  #  #  #  #  #  #
    #  3  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
)";

TEST_F(FlowTest, APieceNeverGoesBackIntoACellItLeftInTheSameDropPhase) {
    OnBothDiagonalOrders(kOpposedDiagonals, [&] {
        GamePiece* piece = At(2, 5)->piece;
        ASSERT_TRUE(RunDrop());
        EXPECT_EQ(At(1, 4)->piece, piece);
        EXPECT_FALSE(At(2, 5)->IsFilled());  // nothing else can reach it
        ExpectConsistent(BoardCheck::Landed);

        // A new drop phase lets the piece go anywhere again: (2, 5) takes it back.
        ASSERT_TRUE(RunDrop());
        EXPECT_EQ(At(2, 5)->piece, piece);
        EXPECT_FALSE(At(1, 4)->IsFilled());
    });
}

// The same pair, each with a second diagonal top: the rising column 3 feeds (2, 5); the column at
// the left is cut off at the top, so its empty cells only search their diagonals every pass.
constexpr const char* kOpposedDiagonalsFed = R"(
    spawn: 100100000
    #  #  #  #  #  #  #  #  #
    .  #  #  #  #  #  #  #  #
    .  #  2^ #  #  #  #  #  #
    .  #  1^ #  #  #  #  #  #
    #  .  #  .^ #  #  #  #  #
    #  3  #  .^ #  #  #  #  #
    #  #  #  .^ #  #  #  #  #
    #  #  #  .^ #  #  #  #  #
    #  #  #  .^ #  #  #  #  #
)";

TEST_F(FlowTest, OpposedDiagonalFlowsWithOtherSourcesFillBothCells) {
    OnBothDiagonalOrders(kOpposedDiagonalsFed, [&] {
        GamePiece* piece = At(2, 5)->piece;
        ASSERT_TRUE(RunDrop());
        EXPECT_EQ(At(1, 4)->piece, piece);
        EXPECT_TRUE(At(2, 5)->IsFilled());
        for (int y = 0; y < 5; ++y) EXPECT_TRUE(At(3, y)->IsFilled()) << y;
    });
}

// (1, 5) feeds two cells: (1, 4) below it and (2, 5) beside it, which flows right. A refill of
// (1, 5) aimed at (2, 5) can be overtaken by (2, 5) filling from its own diagonal.
constexpr const char* kSplitFlow = R"(
    spawn: 100000000
    .  #  #  #  #  #  #  #  #
    1  #  #  #  #  #  #  #  #
    2  #  #  #  #  #  #  #  #
    .  3  .> #  #  #  #  #  #
    4  5  #  #  #  #  #  #  #
    #  6  1> #  #  #  #  #  #
    #  #  .> #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
)";

TEST_F(FlowTest, ACellFeedingTwoLeavesNoPieceInTheMiddleOfItsFall) {
    OnBothDiagonalOrders(kSplitFlow, [&] {
        ASSERT_TRUE(RunDrop());
        ExpectConsistent(BoardCheck::Settled);
        // Every piece can be hit again.
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) {
                if (At(x, y)->IsFilled()) {
                    EXPECT_FALSE(At(x, y)->piece->dropPending) << x << "," << y;
                }
            }
        }
    });
}

TEST_F(FlowTest, AFallThatNoCellTakesOnLandsWhereItIs) {
    Load(kOneColumn);
    Board* cell = At(0, 4);
    cell->ResetPiece(GameStage::s_pPieceDef[PIECE_NORMAL], 1, true, false, false);
    cell->SetNeedDropCheck(false);
    GamePiece* piece = cell->piece;
    // A step that expects the cell below to take the piece on.
    piece->sprite->setPosition(stage->PositionForBoard(0, 5));
    cell->UnstableCount(1);
    piece->Drop(false, false, 0, -1, [cell]() { cell->UnstableCount(-1); });
    Frame();
    ASSERT_TRUE(cell->IsStable());
    ASSERT_TRUE(piece->dropPending);
    // The cell below fills first from elsewhere.
    At(0, 3)->ResetPiece(GameStage::s_pPieceDef[PIECE_NORMAL], 2, true, false, false);
    At(0, 3)->SetNeedDropCheck(false);
    for (int y = 0; y < 3; ++y) {
        At(0, y)->ResetPiece(GameStage::s_pPieceDef[PIECE_NORMAL], 3 + y, true, false, false);
        At(0, y)->SetNeedDropCheck(false);
    }
    BeginDrop();
    DropPass();
    EXPECT_FALSE(piece->dropPending);
    EXPECT_FALSE(cell->IsStable());  // landing
    EXPECT_TRUE(FramesUntil([&] { return cell->IsStable(); }, 30));
    Frames(20);  // the landing bounce
    EXPECT_EQ(piece->sprite->getPosition(), stage->PositionForBoard(0, 4));
    EXPECT_EQ(cell->piece, piece);
}

// An entrance with no exit at (2, 1) hands its piece by copy to the three cells that flow away
// from it, and takes pieces back from its diagonal tops (1, 0) and (3, 0): a piece that passes
// through comes round to the entrance again unless its copy remembers where it has been.
constexpr const char* kEntranceRound = R"(
    spawn: 000000111
    #   #   #     #   #   #   #   #   #
    #   #   #     #   #   #   #   #   #
    #   #   #     #   #   #   #   #   #
    #   #   #     #   #   #   #   #   #
    #   #   #     #   #   #   #   #   #
    #   #   #     #   #   #   #   #   #
    #   #^  .^    #   #   #   #   #   #
    #>  1<  .^i1  2>  3>  .^  #>  #<  .>
    .   4   #<    5   .<  #^  .   #>  #^
)";

TEST_F(FlowTest, APieceThatPassedThroughAPortalDoesNotComeRoundAgain) {
    OnBothDiagonalOrders(kEntranceRound, [&] {
        ASSERT_TRUE(RunDrop());
        ASSERT_TRUE(RunDrop());  // a new drop phase may move each piece once more, and ends too
    });
}

struct EdgeCase {
    int dropDir;
    const char* suffix;
    int edgeX, edgeY;  // a cell where the first pieces enter
};

const EdgeCase kEdges[] = {
    {DROP_DOWN, "", 4, 8}, {DROP_UP, "^", 4, 0}, {DROP_RIGHT, ">", 0, 4}, {DROP_LEFT, "<", 8, 4}};

TEST_F(FlowTest, TheTopEdgeSpawnsInEveryDropDirection) {
    for (const EdgeCase& e : kEdges) {
        SCOPED_TRACE("dropDir " + std::to_string(e.dropDir));
        Load(UniformBoard(std::string(".") + e.suffix));
        BeginDrop();
        DropPass();
        EXPECT_TRUE(At(e.edgeX, e.edgeY)->IsFilled());
        EXPECT_EQ(Filled(), 9);  // one new piece per line of the flow
        ASSERT_TRUE(RunDrop());
        ExpectConsistent(BoardCheck::Settled);
    }
}

TEST_F(FlowTest, SpawnerPanelsFeedTheCellsBelowThemInEveryDropDirection) {
    for (const EdgeCase& e : kEdges) {
        SCOPED_TRACE("dropDir " + std::to_string(e.dropDir));
        std::string text = "spawn: 000000000\n";
        for (int y = 8; y >= 0; --y) {
            for (int x = 0; x < 9; ++x) {
                bool edge = (e.dropDir == DROP_DOWN && y == 8) || (e.dropDir == DROP_UP && y == 0) ||
                            (e.dropDir == DROP_RIGHT && x == 0) || (e.dropDir == DROP_LEFT && x == 8);
                // Every spawner kind: a Creator and the six CreatorBomb kinds, none of whose goal
                // pieces may appear here (their move counts are never reached), so each makes
                // Normal pieces.
                int along = e.dropDir <= DROP_UP ? x : y;
                std::string spawner = along % 7 == 0 ? "@" : "@" + std::to_string(along % 7);
                text += (edge ? spawner + e.suffix : std::string(".") + e.suffix) + " ";
            }
            text += "\n";
        }
        Load(text);
        stage->timebombEnable.per = 1000;
        stage->spiralEnable.per = 1000;
        ASSERT_TRUE(RunDrop());
        ExpectConsistent(BoardCheck::Settled);
        EXPECT_EQ(Filled(), 72);
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) {
                if (At(x, y)->IsFilled()) {
                    EXPECT_EQ(At(x, y)->GetPDType(), PIECE_NORMAL);
                }
            }
        }
    }
}

TEST_F(FlowTest, AFallWaitsItsQueuePlaceThenMovesThroughEveryCellItCrossed) {
    Load(kOneColumn);
    Board* cells[4] = {At(0, 8), At(0, 7), At(0, 6), At(0, 5)};
    cells[0]->ResetPiece(GameStage::s_pPieceDef[PIECE_NORMAL], 1, true, false, false);
    GamePiece* piece = cells[0]->piece;
    bool landed = false;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            cells[i - 1]->ChangeGamePiece(nullptr, false);
            cells[i]->ChangeGamePiece(piece, true);
        }
        bool last = i == 3;
        piece->Drop(last, false, 3, cells[0]->id, [&landed, last]() {
            if (last) landed = true;
        });
        Frame();
    }
    // 3 queue places of 0.06 s, then 4 cells of 0.03 s and 0.1 s more: 0.4 s in all.
    Frames(22);
    EXPECT_FALSE(landed);
    EXPECT_TRUE(FramesUntil([&] { return landed; }, 5));
    EXPECT_EQ(piece->sprite->getPosition(), stage->PositionForBoard(0, 5));
    EXPECT_NE(piece->sprite->getActionByTag(8), nullptr);  // the landing bounce
    EXPECT_EQ(stage->spawnCounts[cells[0]->id], 0);
    EXPECT_EQ(piece->dropDelaySteps, 0);
    EXPECT_EQ(piece->dropKey, -1);
}

constexpr const char* kMixed = R"(
    spawn: 110111011
    .   .   .   #   .   .   .   .   .
    .   _   .   .   .   .   #   .   .
    .   _   .   .   .i2 .   .   .   .
    .   .   .   .   #   .   .   .   .
    #   .   .   .   .o2 .   .   _   .
    .   .   #   .   .   .   .   _   .
    .   .   .   .   .   .   .   .   .
    .   .   .   .   .   #   .   .   .
    .   .   .   .   .   .   .   .   .
)";

TEST_F(FlowTest, TheSameSeedRefillsTheSameBoard) {
    std::string first, second;
    for (std::string* out : {&first, &second}) {
        Board::s_bRryRightFirst = true;
        Load(kMixed, 1234);
        ASSERT_TRUE(RunDrop());
        ExpectConsistent();
        *out = DumpGrid(stage);
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find_first_of("123456"), std::string::npos) << first;
}

}  // namespace
}  // namespace ptest
