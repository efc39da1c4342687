// A cell's state bookkeeping, its hits and removals, shade, gold and booster targets.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

#include "puzzle/BoardPanel.h"
#include "support/BoardFixtureStage.h"

namespace ptest {
namespace {

// Delays are floats: an int or double literal must not pick the bool form of a hit or a removal.
template <class B, class T, class = void>
struct HitTakes : std::false_type {};
// Chosen only when the call in void_t compiles for an argument of type T; otherwise the general
// template above answers false. Nothing is ever called, since the expression is only looked at for
// its type.
template <class B, class T>
struct HitTakes<B, T, std::void_t<decltype(std::declval<B&>().Hit(std::declval<T>()))>> : std::true_type {};
template <class B, class T, class = void>
struct HitWithDoneTakes : std::false_type {};
// Asks the same question of the form with a completion, which takes the callback as its second
// argument.
template <class B, class T>
struct HitWithDoneTakes<B, T,
                        std::void_t<decltype(std::declval<B&>().Hit(std::declval<T>(), Board::Callback()))>>
    : std::true_type {};
template <class B, class T, class = void>
struct RemoveTakes : std::false_type {};
template <class B, class T>
struct RemoveTakes<B, T, std::void_t<decltype(std::declval<B&>().RemovePiece(std::declval<T>()))>>
    : std::true_type {};

// The language ranks a conversion from int or double to float no better than one to bool, so
// neither form is the natural choice for such a literal. These checks fail the build if an
// overload ever starts to accept one.
static_assert(HitTakes<Board, float>::value && HitTakes<Board, bool>::value, "");
static_assert(!HitTakes<Board, int>::value && !HitTakes<Board, double>::value,
              "Hit(1) or Hit(0.4) is a slip");
static_assert(HitWithDoneTakes<Board, float>::value && HitWithDoneTakes<Board, bool>::value, "");
static_assert(!HitWithDoneTakes<Board, int>::value && !HitWithDoneTakes<Board, double>::value, "");
template <class B, class T, class = void>
struct HitWithFlagTakes : std::false_type {};
template <class B, class T>
struct HitWithFlagTakes<B, T, std::void_t<decltype(std::declval<B&>().Hit(std::declval<T>(), false))>>
    : std::true_type {};
// Only the bool form has a second flag. A delay followed by a flag must not compile, so a float
// cannot slip into the form that takes two flags.
static_assert(HitWithFlagTakes<Board, bool>::value && !HitWithFlagTakes<Board, float>::value, "");
static_assert(RemoveTakes<Board, float>::value && RemoveTakes<Board, bool>::value, "");
static_assert(!RemoveTakes<Board, int>::value && !RemoveTakes<Board, double>::value,
              "RemovePiece(1) is a slip");

using CellTest = StageTest;

// The stage counts cells that are not stable, not the work pending on them: two more and one less
// leave the cell with 1 pending, and the stage has counted that cell once.
TEST_F(CellTest, PendingWorkDecidesTheStateAndTheStageCountsOnlyChanges) {
    Load(kFullBoard);
    Board* cell = At(3, 3);
    cell->UnstableCount(1);
    cell->UnstableCount(1);
    cell->UnstableCount(-1);
    EXPECT_EQ(cell->state, BOARD_UNSTABLE);
    EXPECT_EQ(cell->pending, 1);
    EXPECT_EQ(stage->unstableCount, 1);
    cell->UnstableCount(-1);
    EXPECT_TRUE(cell->IsStable());
    // One decrease too many stops at 0. If it went to -1, the next piece of work would bring the
    // cell only to 0 and leave it looking stable.
    cell->UnstableCount(-1);
    EXPECT_EQ(cell->pending, 0);
    EXPECT_TRUE(cell->IsStable());
    EXPECT_EQ(stage->unstableCount, 0);

    // Busy to unstable and back is not a change the stage hears of.
    cell->SetBoardState(BOARD_BUSY);
    EXPECT_EQ(stage->unstableCount, 1);
    cell->UnstableCount(1);
    EXPECT_EQ(cell->state, BOARD_UNSTABLE);
    EXPECT_EQ(stage->unstableCount, 1);
    cell->UnstableCount(-1);
    EXPECT_EQ(stage->unstableCount, 0);

    cell->SetNeedMatchCheck(true);
    cell->SetNeedMatchCheck(true);
    // Read after the mark was set twice. One clearing takes off exactly one, so the second setting
    // has not been counted.
    int matchCount = stage->needMatchCount;
    cell->SetNeedMatchCheck(false);
    EXPECT_EQ(stage->needMatchCount, matchCount - 1);
    ExpectConsistent();
}

TEST_F(CellTest, ADelayedHitKeepsTheCellUnstableForItsDelay) {
    Load(kFullBoard);
    Board* cell = At(0, 0);
    // Takes the piece away first, so that only the delay of the hit keeps the cell unstable and no
    // destruction adds to it.
    cell->ChangeGamePiece(nullptr, true);  // nothing to destroy
    cell->Hit(0.3f);
    // 0.3 seconds is 18 frames: after 17 the cell is still waiting, and after 20 it is stable and
    // marked for a drop.
    Frames(17);
    EXPECT_FALSE(cell->IsStable());
    Frames(3);
    EXPECT_TRUE(cell->IsStable());
    EXPECT_TRUE(cell->GetNeedDropCheck());
}

TEST_F(CellTest, AHitWithItsOwnCompletionLeavesTheRefillToItsOwner) {
    Load(kFullBoard);
    Board* cell = At(2, 2);
    int calls = 0;
    // The first argument is the bool form and not a delay. With a callback given, the cell ends up
    // empty but without the drop mark that the hit in the test before leaves, so the caller has to
    // see to the refill.
    cell->Hit(false, [&calls]() { ++calls; });
    Frames(20);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(cell->IsFilled());
    EXPECT_FALSE(cell->GetNeedDropCheck());
}

TEST_F(CellTest, RemovingAPieceAtOnceLeavesTheCellEmptyStableAndMarked) {
    Load(kFullBoard);
    Board* cell = At(5, 5);
    cell->RemovePiece();
    EXPECT_EQ(cell->piece, nullptr);
    EXPECT_TRUE(cell->IsStable());
    EXPECT_TRUE(cell->GetNeedDropCheck());

    Board* later = At(6, 6);
    // A delayed removal empties the cell for the rest of the game at once but keeps it unstable
    // until the delay ends: 0.1 seconds is 6 frames, and 8 are run.
    later->RemovePiece(0.1f);
    EXPECT_FALSE(later->IsFilled());
    EXPECT_FALSE(later->IsStable());
    Frames(8);
    EXPECT_TRUE(later->IsStable());
    EXPECT_EQ(later->piece, nullptr);
    ExpectConsistent();
}

TEST_F(CellTest, ShadeFallsOneLevelPerHitOnItsOwn) {
    Load(kFullBoard);
    Board* cell = At(1, 1);
    cell->SetShade(3, false);
    cell->SetShade(2, true);
    EXPECT_EQ(cell->GetShade(), 2);
    // A level below 0 is stored as 0, so a hit too many cannot leave a negative shade.
    cell->SetShade(-1, true);
    EXPECT_EQ(cell->GetShade(), 0);

    // A frost takes the hit and the shade stays.
    cell->ResetPanel(GameStage::s_pPanelDef[PANEL_FROST], 1, nullptr, false);
    cell->SetShade(2, false);
    cell->Hit(false);
    EXPECT_EQ(cell->GetPndType(), PANEL_BASIC);
    EXPECT_EQ(cell->GetShade(), 2);

    // A frog cannot be destroyed: its cell's shade takes the hit, worth 100.
    cell->ResetPiece(GameStage::s_pPieceDef[PIECE_FROG], 2, true, false, false);
    // Taken after the frost was hit, so the difference is only what the lost level of shade is
    // worth.
    int before = manager->levelScore;
    cell->Hit(false);
    EXPECT_EQ(cell->GetShade(), 1);
    EXPECT_EQ(manager->levelScore, before + 100);
}

TEST_F(CellTest, GoldIsLaidOnceAndOnlyWhereItCanLie) {
    Load(kFullBoard);
    Board* cell = At(4, 4);
    // The second call finds gold already there and changes nothing, which the score shows: 100 and
    // not 200.
    cell->CreateGoldItem(0.0f);
    cell->CreateGoldItem(0.0f);
    EXPECT_TRUE(cell->gold);
    EXPECT_EQ(manager->levelScore, 100);

    // Two questions are kept apart here, whether gold can lie on a cell and whether a line of gold
    // goes on past it. The rock stops the line, while the blocked cell lets it through and still
    // gets no gold.
    Board* rock = At(4, 5);
    rock->ResetPanel(GameStage::s_pPanelDef[PANEL_ROCK], 2, nullptr, false);
    EXPECT_FALSE(rock->GoldItemContinue(0.0f));
    rock->ResetPanel(GameStage::s_pPanelDef[PANEL_BLOCKED], 0, nullptr, false);
    EXPECT_TRUE(rock->GoldItemContinue(0.0f));  // a line goes on over cells that never take gold
    EXPECT_FALSE(rock->gold);
    // A cage takes gold on its last layer only: possible at 1, not at 2.
    Board* cage = At(4, 6);
    cage->ResetPanel(GameStage::s_pPanelDef[PANEL_CAGE], 1, nullptr, false);
    EXPECT_TRUE(cage->IsGoldItemPossible());
    cage->ResetPanel(GameStage::s_pPanelDef[PANEL_CAGE], 2, nullptr, false);
    EXPECT_FALSE(cage->IsGoldItemPossible());
}

TEST_F(CellTest, BoostersAimOnlyAtCellsTheyCanDamage) {
    Load(kFullBoard);
    Board* cell = At(0, 8);
    // The answer depends on the booster as well as on the cell: the same rainbow piece is refused
    // to the lightning and open to the hammer.
    cell->ResetPiece(GameStage::s_pPieceDef[PIECE_RAINBOW], 0, true, false, false);
    EXPECT_FALSE(cell->IsUseLighteningItem());
    EXPECT_TRUE(cell->IsUseHammerItem());
    cell->ResetPiece(GameStage::s_pPieceDef[PIECE_TREASURE_1], 0, true, false, false);
    EXPECT_FALSE(cell->IsUseCrossBombItem());
    EXPECT_FALSE(cell->IsUseHammerItem());
    // The treasure itself cannot be damaged, but a level of shade under it gives the hammer
    // something to hit.
    cell->SetShade(1, false);
    EXPECT_TRUE(cell->IsUseHammerItem());
    EXPECT_TRUE(At(1, 8)->IsUseLighteningItem());
    EXPECT_TRUE(At(1, 8)->IsUseItem(1));
    EXPECT_FALSE(At(1, 8)->IsUseItem(3));
    // The piece goes before the panel is changed, so the cell is really empty and its leftover
    // piece cannot decide the answer.
    At(2, 8)->ChangeGamePiece(nullptr, true);
    At(2, 8)->ResetPanel(GameStage::s_pPanelDef[PANEL_EMPTY], 0, nullptr, false);
    EXPECT_FALSE(At(2, 8)->IsUseCrossBombItem());
    At(2, 8)->ResetPanel(GameStage::s_pPanelDef[PANEL_BLOCKED], 0, nullptr, false);
    EXPECT_FALSE(At(2, 8)->IsUseCrossBombItem());
    EXPECT_FALSE(At(2, 8)->IsFrogJump());
    EXPECT_TRUE(At(3, 8)->IsFrogJump());
}

TEST_F(CellTest, ARemovalDeletesOnlyThePieceItRemoved) {
    Load(kFullBoard);
    Board* cell = At(3, 6);
    // The delay of 6 frames is still running when the cell gets its new piece, so the end of the
    // removal comes while the bomb is in place. Were it to delete whatever the cell holds by then,
    // the bomb would be lost.
    cell->RemovePiece(0.1f);
    // Something puts the cell to use again before the removal ends.
    cell->ResetPiece(GameStage::s_pPieceDef[PIECE_BOMB], 2, false, false, false);
    GamePiece* reused = cell->piece;
    Frames(10);
    EXPECT_EQ(cell->piece, reused);
    EXPECT_EQ(cell->GetPDType(), PIECE_BOMB);
    // The pointer alone would not show a piece that had kept its place but lost its view.
    EXPECT_NE(cell->piece->sprite, nullptr);
    EXPECT_TRUE(cell->IsStable());
    ExpectConsistent();
}

TEST_F(CellTest, AHiddenObjectKeepsOnlyTheCellsOfItsFootprintOnTheGrid) {
    Load(kFullBoard);
    // The HiddenInfo is handed over to the cell and not deleted here. From the anchor at (4, 4)
    // the object reaches one column right and two rows down; the list holds the five other cells,
    // row by row, without the anchor.
    At(4, 4)->SetHidden(new HiddenInfo{3, 0});  // 2 x 3, anchored top-left
    EXPECT_EQ(At(4, 4)->hiddenCells, (Board::List{At(5, 4), At(4, 3), At(5, 3), At(4, 2), At(5, 2)}));
    EXPECT_EQ(stage->hiddenBoards, (std::list<Board*>{At(4, 4)}));
    // An object that does not fit records no cells at all, not just the part that lies on the
    // board.
    At(8, 0)->SetHidden(new HiddenInfo{2, 0});  // reaches off the right and bottom edges
    EXPECT_TRUE(At(8, 0)->hiddenCells.empty());
    At(0, 8)->SetHidden(new HiddenInfo{1, 2});  // (0, +1) is off the top
    EXPECT_TRUE(At(0, 8)->hiddenCells.empty());
    At(2, 2)->SetHidden(new HiddenInfo{1, 7});  // no such rotation
    EXPECT_TRUE(At(2, 2)->hiddenCells.empty());
    // Clears both the info and the list of cells, so no other cell stays tied to an object that is
    // gone.
    At(4, 4)->DeleteHidden();
    EXPECT_EQ(At(4, 4)->hiddenInfo, nullptr);
    EXPECT_TRUE(At(4, 4)->hiddenCells.empty());
}

// Reads the fields straight after loading, before any frame or move, so a member left without a
// starting value shows up here.
TEST_F(CellTest, ANewStageStartsWithEveryFieldSet) {
    Load(kFullBoard);
    EXPECT_FALSE(stage->continueBombPending);
    EXPECT_FALSE(stage->continueRainbowPending);
    EXPECT_EQ(stage->combo, 1);
    EXPECT_EQ(stage->frogCount, 12);
    EXPECT_EQ(stage->waterLevel, -1);
    EXPECT_EQ(stage->timebombEnable.time, 15);
    EXPECT_EQ(stage->touchCell.x, -1);
    EXPECT_EQ(stage->boardOrigin.x, 3.0f);
    EXPECT_EQ(stage->dropLineTime, 10.0f);
    EXPECT_NE(stage->playerSwap, nullptr);
    EXPECT_NE(stage->mission, nullptr);
    // Changes the time first, so that the 15 afterwards can only come from Init.
    stage->timebombEnable.time = 3;
    stage->timebombEnable.Init();
    EXPECT_EQ(stage->timebombEnable.time, 15);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(At(x, y)->portalType, PORTAL_NONE);
            EXPECT_EQ(At(x, y)->portalIndex, 0);
        }
    }
}

TEST_F(CellTest, QueriesOnACellWithoutAPanelAreSafe) {
    Load(kFullBoard);
    Board* cell = At(7, 7);
    // The pointer is cleared right after the delete, because the queries can recognise a missing
    // panel only by null.
    delete cell->panel;
    cell->panel = nullptr;
    EXPECT_EQ(cell->GetPndType(), -1);
    EXPECT_FALSE(cell->IsPNDTypeSpawnable());
    EXPECT_FALSE(cell->IsMatchable());
    EXPECT_FALSE(cell->IsFillable());
    EXPECT_FALSE(cell->IsDropable());
    // With no panel a cell takes no piece, so a falling piece has to treat it as the end of its
    // way.
    EXPECT_TRUE(cell->IsEndofDropBottom(false));
    // The hit reports 0 and must leave no work pending, which the 20 frames after it confirm.
    EXPECT_EQ(cell->Hit(false), 0);
    Frames(20);
    EXPECT_TRUE(cell->IsStable());
    // Gives the cell a basic panel again, so the board is whole when the fixture takes it down.
    cell->ResetPanel(GameStage::s_pPanelDef[PANEL_BASIC], 0, nullptr, false);
}

}  // namespace
}  // namespace ptest
