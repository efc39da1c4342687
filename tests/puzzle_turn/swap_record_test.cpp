// The swap record: equality, the hint wobble, and what a swap leaves on its two cells.
#include <gtest/gtest.h>

#include "play/PieceSprManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle_turn/TurnTest.h"

namespace ptest {
namespace {

using SwapRecordTest = QuietStageTest;

// The cases hold each cell pair in both orders and with the combination flag differing, all equal,
// while sharing only one of the two cells, as (a, b) and (a, c) or (c, b) do, is not enough.
TEST_F(SwapRecordTest, TwoSwapsOfTheSameCellsAreEqualInEitherOrderAndFlag) {
    Load(StripedBoard());
    Board* a = At(3, 3);
    Board* b = At(4, 3);
    Board* c = At(3, 4);
    struct Case {
        Swap left;
        Swap right;
        bool equal;
    };
    const Case cases[] = {
        {Swap(a, b, false), Swap(a, b, false), true},  {Swap(a, b, false), Swap(b, a, false), true},
        {Swap(a, b, true), Swap(b, a, false), true},   {Swap(a, b, false), Swap(a, c, false), false},
        {Swap(a, b, false), Swap(c, b, false), false},
    };
    for (const Case& k : cases) EXPECT_EQ(k.left == k.right, k.equal);

    // SetSwap puts in new cells and leaves both flags as they were, so whoever reuses a record has
    // to set the flags itself when they should change.
    Swap s(a, b, true);
    s.startIsFirst = true;
    s.SetSwap(b, c);
    EXPECT_EQ(s.first, b);
    EXPECT_TRUE(s.combination);
    EXPECT_TRUE(s.startIsFirst);
}

TEST_F(SwapRecordTest, TheMergeStartIsTheCellTheDragBeganOn) {
    Load(StripedBoard());
    Swap s(At(1, 1), At(2, 1), true);
    // GetStartMoveBoard picks the cell whose coordinates match and notes in startIsFirst which one
    // it was. GetEndMoveBoard takes no coordinates and answers from that note, so it has to be
    // called after it: asking for (2, 1) clears the flag and makes (1, 1) the end, and asking for
    // (1, 1) turns both round.
    EXPECT_EQ(s.GetStartMoveBoard(2, 1), At(2, 1));
    EXPECT_FALSE(s.startIsFirst);
    EXPECT_EQ(s.GetEndMoveBoard(), At(1, 1));
    EXPECT_EQ(s.GetStartMoveBoard(1, 1), At(1, 1));
    EXPECT_EQ(s.GetEndMoveBoard(), At(2, 1));
}

TEST_F(SwapRecordTest, AHintWobblesAwayFromItsPartnerAndStopsAtTheCellCentre) {
    Load(StripedBoard());
    Swap hint(At(4, 4), At(4, 5), false);  // the partner is above
    hint.StartSuggest();
    PieceSpr* view = At(4, 4)->piece->sprite;
    PieceSpr* partner = At(4, 5)->piece->sprite;
    const engine::Vec2 home = stage->PositionForBoard(4, 4);
    const engine::Vec2 partnerHome = stage->PositionForBoard(4, 5);
    // At 60 frames a second 0.3 s is 18 frames and 0.15 s is 9, with one more frame counted in
    // front of them.
    Frames(1 + 18 + 9);  // scale up 0.3 s, then the first move of 0.15 s
    EXPECT_NEAR(view->getPositionY(), home.y - 5.0f, 0.01f);
    EXPECT_NEAR(partner->getPositionY(), partnerHome.y + 5.0f, 0.01f);
    EXPECT_NEAR(view->getScale(), 1.2f, 0.01f);
    Frames(9 + 9);  // back, then 7 points down
    EXPECT_NEAR(view->getPositionY(), home.y - 7.0f, 0.01f);
    // Four more frames leave the views between two resting points, so the checks below pass only
    // if StopSuggest itself puts position and scale back.
    Frames(4);
    hint.StopSuggest();
    EXPECT_EQ(view->getPosition(), home);
    EXPECT_FLOAT_EQ(view->getScale(), 1.0f);
    EXPECT_EQ(view->getActionByTag(2), nullptr);
    EXPECT_EQ(partner->getPosition(), partnerHome);

    Swap sideways(At(1, 1), At(2, 1), false);
    sideways.StartSuggest();
    Frames(1 + 18 + 9);
    EXPECT_NEAR(At(1, 1)->piece->sprite->getPositionX(), stage->PositionForBoard(1, 1).x - 5.0f, 0.01f);
    EXPECT_NEAR(At(2, 1)->piece->sprite->getPositionX(), stage->PositionForBoard(2, 1).x + 5.0f, 0.01f);
    sideways.StopSuggest();
}

// With one side empty StartSuggest must not wobble the other piece alone, and StopSuggest must
// cope with a hint that never started.
TEST_F(SwapRecordTest, AHintNeedsAPieceOnBothCells) {
    Load(WithCell(StripedBoard(), 5, 5, "."));
    At(5, 5)->SetNeedDropCheck(false);
    Swap hint(At(4, 5), At(5, 5), false);
    hint.StartSuggest();
    EXPECT_EQ(At(4, 5)->piece->sprite->getActionByTag(2), nullptr);
    hint.StopSuggest();
}

TEST_F(SwapRecordTest, AValidSwapLeavesEachPieceOnTheOtherCellStableAndFlagged) {
    Load(StripedBoard());
    Board* a = At(2, 2);
    Board* b = At(2, 3);
    GamePiece* pa = a->piece;
    GamePiece* pb = b->piece;
    stage->playerSwap->SetSwap(a, b);
    stage->playerSwap->AnimateSwap(true);
    // Both cells are busy from the call on, and each adds one to the stage's unstableCount, hence
    // 2.
    EXPECT_EQ(a->GetBoardState(), BOARD_BUSY);
    EXPECT_EQ(stage->unstableCount, 2);
    Frames(8);
    EXPECT_EQ(a->piece, pb);
    EXPECT_EQ(b->piece, pa);
    EXPECT_EQ(pa->board, b);
    // The piece's pt is compared by address: it has to point into its new cell, since a pointer
    // left on the old cell would give the old coordinates.
    EXPECT_EQ(pa->pt, &b->pt);
    EXPECT_EQ(pa->sprite->getPosition(), stage->PositionForBoard(2, 3));
    EXPECT_TRUE(a->IsStable());
    EXPECT_TRUE(b->IsStable());
    EXPECT_EQ(manager->usedMove, 1);  // the stage heard the end once
    ExpectConsistent();
}

}  // namespace
}  // namespace ptest
