// The turn state machine under the play controller: the chain of states of a move, the end of a
// turn, pause, the hint and the shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "play/PieceSprManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/TextSprite.h"
#include "puzzle_turn/TurnTest.h"
#include "support/Inject.h"

namespace ptest {
namespace {

using TurnMachineTest = PlayTest;

// The drag lines up three 1s in the top row. The first GM_MATCH clears them; after the drop the
// second finds no new line, and the machine walks through the end-of-turn phases. A cascade would
// add another wait, drop and match to the list.
TEST_F(TurnMachineTest, AValidMoveRunsEveryPhaseInOrderBackToIdle) {
    Start(OneStageLevel(OneLineBoard(), 10));
    WaitForTurn();
    ASSERT_EQ(gm()->turnStateType, GM_IDLE);
    EXPECT_EQ(gm()->GetPlayState(), 1);

    RecordStates();
    driver->Drag(At(2, 8), At(2, 7));
    WaitForTurn();
    const std::vector<int> expected = {GM_SWAP,     GM_MATCH,       GM_WAIT_STABLE, GM_DROP,
                                       GM_MATCH,    GM_HIDDEN,      GM_CAKE,        GM_SKULL,
                                       GM_CONVEYOR, GM_CHAMELEON,   GM_MONKEYJUMP,  GM_MONKEYSPAWN,
                                       GM_TIMEBOMB, GM_DETECT_SWAP, GM_IDLE};
    EXPECT_EQ(StateList(states), StateList(expected));
    EXPECT_EQ(gm()->usedMove, 1);
    EXPECT_EQ(gm()->levelScore, 30);  // a line of three in the first round
    EXPECT_EQ(stage()->combo, 1);
    EXPECT_FALSE(stage()->playerMoved);
    EXPECT_TRUE(BoardInvariant::Check(stage(), BoardCheck::Idle).empty()) << DumpBoard(stage());
}

// Cells (4, 0) and (5, 0) hold colours 1 and 2, and exchanging them lines up nothing. The chain
// therefore goes from GM_SWAP straight to GM_IDLE, with no match phase and no move counted.
TEST_F(TurnMachineTest, AnInvalidSwapSwingsBackAndCostsNoMove) {
    Start(OneStageLevel(OneLineBoard(), 10));
    WaitForTurn();
    GamePiece* left = At(4, 0)->piece;
    GamePiece* right = At(5, 0)->piece;
    RecordStates();
    driver->Drag(At(4, 0), At(5, 0));
    EXPECT_EQ(gm()->turnStateType, GM_SWAP);
    EXPECT_EQ(At(4, 0)->GetBoardState(), BOARD_BUSY);
    Frames(7);  // halfway the views stand on each other's cells
    EXPECT_NEAR(left->sprite->getPositionX(), stage()->PositionForBoard(5, 0).x, 1.0f);
    WaitForTurn(30);
    EXPECT_EQ(StateList(states), StateList({GM_SWAP, GM_IDLE}));
    // The cells must still own the same piece objects: only the views travelled there and back.
    EXPECT_EQ(At(4, 0)->piece, left);
    EXPECT_EQ(At(5, 0)->piece, right);
    EXPECT_EQ(left->sprite->getPosition(), stage()->PositionForBoard(4, 0));
    EXPECT_EQ(gm()->usedMove, 0);
    EXPECT_TRUE(BoardInvariant::Check(stage(), BoardCheck::Idle).empty()) << DumpBoard(stage());
}

// With one move in the level, usedMove reaches totalMove on this turn. The machine then fails
// before it looks for swaps, which is why GM_DETECT_SWAP never appears and the old list survives.
TEST_F(TurnMachineTest, TheLastMoveFailsTheLevelWithKindTwoEvenWithASwapLeft) {
    Start(OneStageLevel(OneLineBoard(), 1));
    WaitForTurn();
    RecordStates();
    driver->Drag(At(2, 8), At(2, 7));
    ASSERT_TRUE(driver->RunUntil([this] { return driver->Ended(); }, 600));
    EXPECT_EQ(states.back(), GM_FAIL);
    EXPECT_EQ(std::count(states.begin(), states.end(), GM_DETECT_SWAP), 0);
    EXPECT_EQ(gm()->failKind, 2);
    EXPECT_EQ(FailPopupKind(driver->scene()), 2);
    EXPECT_FALSE(stage()->possibleSwaps.empty());  // the list of the move before is still there
    EXPECT_EQ(gm()->usedMove, gm()->totalMove);
}

TEST_F(TurnMachineTest, APausedGameFreezesTheMachineButNotTheBoardsActions) {
    Start(OneStageLevel(OneLineBoard(), 10));
    WaitForTurn();
    driver->Drag(At(2, 8), At(2, 7));
    // The pause has to fall inside the wait, while the hits still run; otherwise the frozen timer
    // and the falling unstableCount could not be told apart.
    ASSERT_TRUE(driver->RunUntil([this] { return gm()->turnStateType == GM_WAIT_STABLE; }, 60));
    gm()->SetPlayState(PHASE_PAUSED);
    const float elapsed = GM_STATE_WAIT_STABLE::Instance()->elapsed;
    // 120 frames are two seconds, ample for the hits to end. The state and its elapsed time must
    // not move meanwhile.
    Frames(120);
    EXPECT_EQ(gm()->turnStateType, GM_WAIT_STABLE);
    EXPECT_EQ(GM_STATE_WAIT_STABLE::Instance()->elapsed, elapsed);
    EXPECT_EQ(stage()->unstableCount, 0);  // the hits finished meanwhile
    EXPECT_FALSE(gm()->IsReset());

    gm()->SetResume();
    EXPECT_EQ(gm()->GetPlayState(), 1);
    // The board came to rest during the pause, so the wait is already satisfied and one frame
    // after the resume is enough to reach GM_DROP.
    Frames(1);
    EXPECT_EQ(gm()->turnStateType, GM_DROP);
    WaitForTurn();
}

// Notes the frame number at which the wait and the drop are entered. The strict comparison demands
// a later frame for the drop, so both states can never be run through within one frame.
TEST_F(TurnMachineTest, AWaitOfNothingStillLastsOneFrame) {
    Start(OneStageLevel(OneLineBoard(), 10));
    WaitForTurn();
    std::vector<uint64_t> entered;
    gm()->stateObserver = [&](int type) {
        if (type == GM_WAIT_STABLE || type == GM_DROP) entered.push_back(frame());
    };
    driver->Drag(At(2, 8), At(2, 7));
    WaitForTurn();
    ASSERT_GE(entered.size(), 2u);
    EXPECT_GT(entered[1], entered[0]);
}

TEST_F(TurnMachineTest, TheHintShowsTheFirstPossibleSwapFiveSecondsAfterIdle) {
    Start(OneStageLevel(OneLineBoard(), 10));
    WaitForTurn();
    ASSERT_FALSE(stage()->possibleSwaps.empty());
    Frames(294);  // 4.9 s
    EXPECT_EQ(stage()->hintSwap, nullptr);
    // 294 + 9 = 303 frames, or 5.05 s, which puts the two checks on either side of the five-second
    // mark.
    Frames(9);
    ASSERT_EQ(stage()->hintSwap, stage()->possibleSwaps.front());
    // The cells are kept here because hintSwap becomes null once the list is released, while the
    // checks still need their pieces.
    Board* first = stage()->hintSwap->first;
    Board* second = stage()->hintSwap->second;
    EXPECT_NE(first->piece->sprite->getActionByTag(2), nullptr);
    EXPECT_NE(second->piece->sprite->getActionByTag(2), nullptr);

    // Rebuilding the list while the hint shows ends the hint first: it never points at a gone swap.
    Frames(20);
    stage()->ReleaseSwapVector();
    EXPECT_EQ(stage()->hintSwap, nullptr);
    EXPECT_EQ(first->piece->sprite->getActionByTag(2), nullptr);
    EXPECT_EQ(first->piece->sprite->getPosition(), stage()->PositionForBoard(&first->pt));
    // The hint is taken from the list, so the list has to be filled again before StartSuggest can
    // find one.
    stage()->DetectPossibleSwaps();
    stage()->StartSuggest();
    ASSERT_NE(stage()->hintSwap, nullptr);

    // The player's swap ends the hint and leaves the wobbled views where they belong.
    Frames(20);
    driver->Drag(At(2, 8), At(2, 7));
    EXPECT_EQ(stage()->hintSwap, nullptr);
    EXPECT_EQ(first->piece->sprite->getActionByTag(2), nullptr);
    EXPECT_FLOAT_EQ(first->piece->sprite->getScale(), 1.0f);
    WaitForTurn();
}

// The end of the turn after the top-row move of OneLineBoard, decided by what the move left.
struct DecisionCase {
    const char* name;
    std::string board;
    std::vector<GoalScript> goals;
    int bombAt;             // the time bomb at (8, 0) shows this many moves; 0 for no change
    bool monkeyEscaped;     // a monkey in the top row (at (8, 8)) climbs off the board this turn
    // Only the end of the recorded chain is compared, so a case names just the states that its
    // decision concerns.
    std::vector<int> tail;  // the last states entered, in order
    // 0 when the level does not fail, 3 for the time bomb and 4 for the escaped monkey.
    int failKind;
};

// The cases that combine conditions fix the order: met goals leave for GM_WAIT_MISSION_END before
// GM_TIMEBOMB is entered, and a bomb at zero wins over an escaped monkey. In the bottle case the
// goal is not yet met at that first test, so the turn passes GM_TIMEBOMB and GM_BOTTLE before the
// mission ends.
TEST_F(TurnMachineTest, TheEndOfTheTurnTakesTheFirstTestThatHolds) {
    // The bomb sits in the bottom right corner, away from the line in the top row, so the move
    // itself does not remove it.
    const std::string bomb = WithCell(OneLineBoard(), 8, 0, "t1");
    // The bottle takes the place of the 1 at (0, 8), one of the three cells that the move lines
    // up.
    const std::string bottle = WithCell(OneLineBoard(), 0, 8, "w1");
    const DecisionCase cases[] = {
        {"moves left: look for swaps",
         OneLineBoard(),
         {EndlessGoal()},
         0,
         false,
         {GM_TIMEBOMB, GM_DETECT_SWAP, GM_IDLE},
         0},
        {"goals met",
         OneLineBoard(),
         {{MISSION_COLOR, COLOR_RED, 3}},
         0,
         false,
         {GM_MONKEYSPAWN, GM_WAIT_MISSION_END, GM_CLEAR},
         0},
        {"a time bomb at zero", bomb, {EndlessGoal()}, 1, false, {GM_MONKEYSPAWN, GM_TIMEBOMB, GM_FAIL}, 3},
        {"goals met come before the bomb",
         bomb,
         {{MISSION_COLOR, COLOR_RED, 3}},
         1,
         false,
         {GM_MONKEYSPAWN, GM_WAIT_MISSION_END, GM_CLEAR},
         0},
        {"a bomb with moves to go",
         bomb,
         {EndlessGoal()},
         2,
         false,
         {GM_TIMEBOMB, GM_DETECT_SWAP, GM_IDLE},
         0},
        {"an escaped monkey",
         OneLineBoard(),
         {EndlessGoal()},
         0,
         true,
         {GM_MONKEYSPAWN, GM_TIMEBOMB, GM_FAIL},
         4},
        {"the bomb before the monkey", bomb, {EndlessGoal()}, 1, true, {GM_TIMEBOMB, GM_FAIL}, 3},
        {"a bottle rises before the goals count",
         bottle,
         {{MISSION_BOTTLE, 1, 1}},
         0,
         false,
         {GM_MONKEYSPAWN, GM_TIMEBOMB, GM_BOTTLE, GM_WAIT_MISSION_END, GM_CLEAR},
         0},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(OneStageLevel(c.monkeyEscaped ? WithCell(c.board, 8, 8, "m1") : c.board, 10, c.goals));
        WaitForTurn();
        // Set once the board waits for the player, so exactly one move counts against it: 1 runs
        // out this turn, 2 leaves one move to go.
        if (c.bombAt > 0) At(8, 0)->piece->SetTimeBombTime(c.bombAt);
        RecordStates();
        driver->Drag(At(2, 8), At(2, 7));
        // The drag has already put the machine in GM_SWAP, so the GM_IDLE test cannot hold before
        // the turn has run. The result is not checked here; a turn that never ends shows up as a
        // wrong tail.
        driver->RunUntil(
            [this] {
                int t = gm()->turnStateType;
                return t == GM_IDLE || t == GM_FAIL || t == GM_CLEAR;
            },
            900);
        // Without this check a short recording would make the iterator below point before the
        // start of the vector.
        ASSERT_GE(states.size(), c.tail.size());
        std::vector<int> tail(states.end() - c.tail.size(), states.end());
        EXPECT_EQ(StateList(tail), StateList(c.tail)) << StateList(states);
        EXPECT_EQ(gm()->failKind, c.failKind);
        if (c.failKind == 3) {
            // The explosion opens the fail popup a second later.
            EXPECT_EQ(FailPopupKind(driver->scene()), 0);
            // 62 frames are a little over one second.
            Frames(62);
            EXPECT_EQ(FailPopupKind(driver->scene()), 3);
        }
        // Start builds the new driver before the assignment destroys the old one, so without this
        // reset two drivers would be on the scene at once between cases.
        driver.reset();
    }
}

// Two rows of three colours in a shifted order: no swap lines anything up.
constexpr const char* kDeadTwoRows = R"(
    colours: 2 1 1 0 0 0
    1  2  3  1  2  3  1  2  3
    3  1  2  3  1  2  3  1  2
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
)";

TEST_F(TurnMachineTest, ADeadBoardIsShuffledUntilItHasAMove) {
    Start(OneStageLevel(kDeadTwoRows, 10));
    // Recorded from before the first idle, because the dead board is found during the opening,
    // without any move of the player.
    RecordStates();
    ASSERT_TRUE(driver->RunUntil([this] { return gm()->turnStateType == GM_SHUFFLE; }, 600));
    EXPECT_EQ(gm()->GetPlayState(), 3);
    EXPECT_TRUE(gm()->banners[0]->isVisible());
    EXPECT_TRUE(stage()->possibleSwaps.empty());
    // Ten flickers 0.05 s apart, then the shuffle itself.
    Frames(28);
    EXPECT_EQ(gm()->turnStateType, GM_SHUFFLE);
    WaitForTurn();
    ASSERT_EQ(gm()->turnStateType, GM_IDLE);
    EXPECT_EQ(stage()->shuffleStep, 10);
    EXPECT_EQ(gm()->GetPlayState(), 1);
    EXPECT_FALSE(stage()->possibleSwaps.empty());
    const auto shuffle = std::find(states.begin(), states.end(), GM_SHUFFLE);
    ASSERT_NE(shuffle, states.end());
    // A shuffle is followed by a match check, since the new arrangement may hold lines of its own.
    EXPECT_EQ(*(shuffle + 1), GM_MATCH);
    // The shuffle deals only with the pieces of the two open rows: all eighteen cells must still
    // be filled with normal pieces.
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(At(x, 8)->GetPDType(), PIECE_NORMAL);
        EXPECT_EQ(At(x, 7)->GetPDType(), PIECE_NORMAL);
    }
}

// Each piece stands alone between "#" cells, so no arrangement offers a swap. The level has to
// give up by itself within 1200 frames, or 20 s, without a move being used.
TEST_F(TurnMachineTest, ABoardNoShuffleCanHelpFailsTheLevelWithKindOne) {
    Start(OneStageLevel(IsolatedPieces("1"), 10));
    ASSERT_TRUE(driver->RunUntil([this] { return driver->Ended(); }, 1200));
    EXPECT_EQ(gm()->turnStateType, GM_FAIL);
    EXPECT_EQ(gm()->failKind, 1);
    EXPECT_EQ(FailPopupKind(driver->scene()), 1);
    EXPECT_EQ(gm()->GetPlayState(), 7);
    EXPECT_EQ(gm()->usedMove, 0);
}

TEST_F(TurnMachineTest, TouchesOutsideIdleAreNotClaimedAndMoveNothing) {
    Start(OneStageLevel(OneLineBoard(), 10));
    WaitForTurn();
    driver->Drag(At(2, 8), At(2, 7));
    ASSERT_TRUE(driver->RunUntil([this] { return gm()->turnStateType == GM_WAIT_STABLE; }, 60));
    // Cells (5, 0) and (6, 0) lie far from the line in the top row, so a change here could come
    // only from the second drag.
    GamePiece* piece = At(5, 0)->piece;
    driver->Drag(At(5, 0), At(6, 0));
    Frames(3);
    EXPECT_EQ(At(5, 0)->piece, piece);
    EXPECT_EQ(At(5, 0)->GetBoardState(), BOARD_STABLE);
    WaitForTurn();
    EXPECT_EQ(gm()->usedMove, 1);
    EXPECT_EQ(At(5, 0)->piece, piece);
}

TEST_F(TurnMachineTest, ADragThatStaysOnItsCellDoesNothingAndADiagonalDragGoesSideways) {
    Start(OneStageLevel(OneLineBoard(), 10));
    WaitForTurn();
    // The touches are sent by hand because the test needs to look between the move and the
    // release. Five points each way stay inside the cell, while 35 reach the next one in both
    // directions.
    const engine::Vec2 start = stage()->WorldPositionForBoard(CellId(4, 4));
    touchBegan(0, start);
    touchMoved(0, start + engine::Vec2(5.0f, 5.0f));
    EXPECT_EQ(gm()->turnStateType, GM_IDLE);
    EXPECT_EQ(stage()->touchCell.x, 4);
    // One cell right and one up: the horizontal neighbour is the one taken.
    touchMoved(0, start + engine::Vec2(35.0f, 35.0f));
    EXPECT_EQ(gm()->turnStateType, GM_SWAP);
    EXPECT_EQ(stage()->playerSwap->second, At(5, 4));
    // An x of -1 means that no cell is held any more: starting the swap ends the drag, before the
    // finger is lifted.
    EXPECT_EQ(stage()->touchCell.x, -1);
    touchEnded(0, start + engine::Vec2(35.0f, 35.0f));
    WaitForTurn();
    EXPECT_EQ(gm()->usedMove, 0);  // the striped board makes nothing there
}

}  // namespace
}  // namespace ptest
