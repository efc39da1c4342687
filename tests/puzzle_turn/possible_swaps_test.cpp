// Possible swaps: the list against a plain brute-force finder, listed swaps that really match in
// play, merges of specials, and the tutorial's restriction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "data/ZoDataRecords.h"
#include "play/PlayPopups.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/PieceDef.h"
#include "puzzle_turn/TurnTest.h"

namespace ptest {
namespace {

using SwapKey = std::tuple<int, int, bool>;  // lower id, higher id, combination

SwapKey KeyOf(const Board* a, const Board* b, bool combination) {
    return a->id < b->id ? SwapKey{a->id, b->id, combination} : SwapKey{b->id, a->id, combination};
}

std::set<SwapKey> Listed(GameStage* stage) {
    std::set<SwapKey> keys;
    for (Swap* swap : stage->possibleSwaps) keys.insert(KeyOf(swap->first, swap->second, swap->combination));
    return keys;
}

// What the match scan would see in a cell: its colour when the scan may test it, else -1.
int ScanColour(Board* cell) { return cell->IsMatchable() ? cell->GetColorIndex() : -1; }

// Every neighbouring pair of swappable cells, tried on a copy of the colours: a merge when either
// kind accepts the other, a move when a whole-row or whole-column scan finds a line through one of
// the two cells afterwards.
std::set<SwapKey> BruteForce(GameStage* stage) {
    std::set<SwapKey> keys;
    int colours[9][9];
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) colours[x][y] = ScanColour(stage->GetBoard(x, y));
    }
    auto lineThrough = [&](int grid[9][9], int x, int y) {
        if (grid[x][y] < 0) return false;
        int c = grid[x][y];
        int left = x, right = x, down = y, up = y;
        while (left > 0 && grid[left - 1][y] == c) --left;
        while (right < 8 && grid[right + 1][y] == c) ++right;
        while (down > 0 && grid[x][down - 1] == c) --down;
        while (up < 8 && grid[x][up + 1] == c) ++up;
        return right - left + 1 >= 3 || up - down + 1 >= 3;
    };
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            Board* a = stage->GetBoard(x, y);
            for (Board* b : {stage->GetBoard(x + 1, y), stage->GetBoard(x, y + 1)}) {
                if (!b) continue;
                bool swappable =
                    a->IsFilled() && b->IsFilled() && a->panel->IsSwitchable() && b->panel->IsSwitchable();
                if (!swappable) continue;
                if (a->IsCombinable(b) || b->IsCombinable(a)) {
                    keys.insert(KeyOf(a, b, true));
                    continue;
                }
                int grid[9][9];
                std::memcpy(grid, colours, sizeof grid);
                // A piece moved keeps its kind: only a matchable piece on a matchable panel is scanned.
                int pa = a->piece->IsMatchable() ? a->piece->colour : -1;
                int pb = b->piece->IsMatchable() ? b->piece->colour : -1;
                grid[a->pt.x][a->pt.y] = a->panel->IsMatchable() ? pb : -1;
                grid[b->pt.x][b->pt.y] = b->panel->IsMatchable() ? pa : -1;
                if (lineThrough(grid, a->pt.x, a->pt.y) || lineThrough(grid, b->pt.x, b->pt.y)) {
                    keys.insert(KeyOf(a, b, false));
                }
            }
        }
    }
    return keys;
}

using PossibleSwapTest = StageTest;

TEST_F(PossibleSwapTest, TheListMatchesABruteForceFinderOnManySeededBoards) {
    int listed = 0;
    int merges = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Load(RandomBoard(seed, seed % 2 == 0), seed);
        stage->RemoveStartMatch();
        stage->ReleaseSwapVector();
        const bool any = stage->DetectPossibleSwaps();
        const std::set<SwapKey> found = Listed(stage);
        const std::set<SwapKey> expected = BruteForce(stage);
        EXPECT_EQ(found, expected) << DumpGrid(stage);
        EXPECT_EQ(any, !expected.empty());
        listed += static_cast<int>(found.size());
        for (const SwapKey& k : found) merges += std::get<2>(k);
        ExpectConsistent();
    }
    // The boards exercised both kinds of swap.
    EXPECT_GT(listed, 1000);
    EXPECT_GT(merges, 20);
}

TEST_F(PossibleSwapTest, APieceUnderFrostLendsNoColourToALine) {
    // Swapping (2, 0) and (2, 1) would put red beside a frozen red: the scan stops at frost.
    std::string board = WithCell(WithCell(WithCell(StripedBoard(), 0, 0, "1"), 1, 0, "F11"), 2, 1, "1");
    Load(board);
    stage->ReleaseSwapVector();
    stage->DetectPossibleSwaps();
    for (Swap* swap : stage->possibleSwaps) {
        bool thatSwap = (swap->first == At(2, 0) && swap->second == At(2, 1)) ||
                        (swap->first == At(2, 1) && swap->second == At(2, 0));
        EXPECT_FALSE(thatSwap) << DumpGrid(stage);
    }
}

TEST_F(PossibleSwapTest, TwoNeighbouringSpecialsAreAMoveOnABoardWithoutLines) {
    Load(WithCell(WithCell(StripedBoard(), 4, 4, "h1"), 5, 4, "v2"));
    stage->ReleaseSwapVector();
    EXPECT_TRUE(stage->DetectPossibleSwaps());
    std::set<SwapKey> found = Listed(stage);
    EXPECT_TRUE(found.count(KeyOf(At(4, 4), At(5, 4), true)));
    Swap probe(At(5, 4), At(4, 4), false);
    EXPECT_TRUE(stage->IsPossibleSwap(&probe));
    EXPECT_TRUE(probe.combination);
}

// Every swap the driver takes from the list makes the next scan find a match.
using ListedSwapPlayTest = PlayTest;

TEST_F(ListedSwapPlayTest, EveryListedSwapMatchesWhenPlayed) {
    int moves = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        LevelScript level = OneStageLevel(RandomBoard(seed + 100, true), 15);
        level.stages[0].seed = seed;
        Start(level);
        int previous = GM_NONE;
        int afterSwap = 0;
        int misses = 0;
        bool merge = false;
        gm()->stateObserver = [&](int type) {
            if (previous == GM_SWAP) afterSwap = type;
            if (previous == GM_MATCH && afterSwap == GM_MATCH && !merge) {
                misses += type != GM_WAIT_STABLE;
                afterSwap = 0;
            }
            previous = type;
        };
        while (!driver->Ended()) {
            WaitForTurn(3000);
            if (driver->Ended()) break;
            Swap* swap = driver->ChooseSwap();
            ASSERT_NE(swap, nullptr);
            merge = swap->combination;
            driver->Drag(swap->first, swap->second);
            moves += 1;
        }
        EXPECT_EQ(misses, 0) << "seed " << seed;
        driver.reset();
    }
    EXPECT_GE(moves, 6 * 15);
}

TEST_F(ListedSwapPlayTest, ARainbowDraggedOntoAPieceMergesAndUsesAMove) {
    Start(OneStageLevel(WithCell(StripedBoard(), 4, 4, "r"), 10));
    WaitForTurn();
    GamePiece* rainbow = At(4, 4)->piece;
    PieceSpr* rainbowView = rainbow->sprite;  // the rainbow's view stays through its strike
    GamePiece* target = At(5, 4)->piece;
    const engine::Vec2 home = target->sprite->getPosition();
    std::vector<int> seen;
    gm()->stateObserver = [&](int type) { seen.push_back(type); };
    driver->Drag(At(4, 4), At(5, 4));
    EXPECT_EQ(gm()->turnStateType, GM_SWAP);
    Frames(8);
    EXPECT_EQ(target->sprite->getPosition(), home);  // only the mover moves
    ASSERT_TRUE(driver->RunUntil(
        [&] { return std::find(seen.begin(), seen.end(), GM_WAIT_STABLE) != seen.end(); }, 30));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], GM_SWAP);
    EXPECT_EQ(seen[1], GM_WAIT_STABLE);  // a merge skips the scan and waits for its power
    EXPECT_EQ(gm()->usedMove, 1);
    EXPECT_EQ(At(4, 4)->piece, rainbow);  // the combination decides what becomes of them
    EXPECT_EQ(At(5, 4)->piece, target);
    EXPECT_NEAR(rainbowView->getPositionX(), home.x, 0.01f);
    WaitForTurn();
}

// A tutorial step with a finger cell: only the swap of the finger cell with the overlay's target
// cell goes through.
TEST_F(ListedSwapPlayTest, ATutorialStepAllowsOnlyItsOwnSwap) {
    Start(OneStageLevel(WithCell(WithCell(StripedBoard(), 1, 8, "1"), 2, 7, "1"), 10));
    WaitForTurn();
    std::vector<unsigned char> record(stTutorial::kWidth, 0);
    WriteLE32(record.data(), 7);
    WriteLE32(record.data() + 84, CellId(2, 8));
    gm()->tutorialData = stTutorial(record.data());

    // No overlay: no swap at all.
    driver->Drag(At(2, 8), At(2, 7));
    EXPECT_EQ(gm()->turnStateType, GM_IDLE);

    auto* overlay = new Tutorial(driver->scene());
    driver->scene()->addChild(overlay, 10);
    overlay->release();
    driver->scene()->m_pTutorial = overlay;
    overlay->targetCell = CellId(2, 7);
    driver->Drag(At(3, 8), At(3, 7));
    EXPECT_EQ(gm()->turnStateType, GM_IDLE);
    driver->Drag(At(2, 7), At(2, 8));
    EXPECT_EQ(gm()->turnStateType, GM_SWAP);
    WaitForTurn();
    EXPECT_EQ(gm()->usedMove, 1);
    gm()->tutorialData = stTutorial();
    driver->scene()->m_pTutorial = nullptr;
}

}  // namespace
}  // namespace ptest
