// Boosters through the real play screen: bought in the purchase popup, aimed in the target picker,
// applied on the board and paid for once on disk; the bonus phase of a cleared level; ready items
// placed at the next start.
#include <gtest/gtest.h>

#include "frame/CheckButton.h"
#include "frame/ScaleBtn2.h"
#include "frame/TabButton.h"
#include "frame/TabLayer.h"
#include "meta/ShopPopup.h"
#include "play/GameOverPopup.h"
#include "play/ItemBuyPopup.h"
#include "play/PieceSprManager.h"
#include "play/PlayScreenTest.h"
#include "play/ShadowLayer.h"
#include "play/SpineActors.h"
#include "play/UseItem.h"
#include "puzzle/Board.h"
#include "puzzle/GameStage.h"
#include "puzzle/PuzzleTypes.h"
#include "puzzle/Swap.h"
#include "skeleton/SkeletonNode.h"
#include "support/Inject.h"
#include "support/PlayDriver.h"

namespace playtest {
namespace {

// Takes boosters from the tap on a tab, through purchase and aiming, to the board and the saved
// counts. A tab with none left leads to the purchase popup, one with stock to the target picker,
// and a tap on a cell spends one. The tests set gold and counts in the data manager directly and
// then follow them through each step. Popups, picker and stage are read from the running game at
// each call, so the play scene has to be up before the helpers are used. Some waits are a fixed
// number of frames, others run until a state is reached.
constexpr int kLevel = 9;  // no tutorial

class BoosterPlayTest : public PlayScreenTest {
protected:
    // Unlocks no further than the level played, so the booster level is also the highest one open.
    void OpenIdle() {
        Open(kLevel, kLevel);
        UntilIdle();
    }
    // Taps the middle of a node whatever its anchor. For a node 40 wide the shift in x is +20 with
    // anchor 0, none with 0.5 and -20 with 1. The position is in the parent's space, so the parent
    // converts it, and the node must have one.
    void TapNode(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 centre(size.width * (0.5f - node->getAnchorPoint().x),
                                  size.height * (0.5f - node->getAnchorPoint().y));
        ptest::tap(node->getParent()->convertToWorldSpace(node->getPosition() + centre));
    }
    GameStage* Stage() const { return gm()->curStage; }
    engine::Vec2 CellPoint(Board* cell) { return Stage()->WorldPositionForBoard(&cell->pt); }
    // A cell the hammer may take: a destroyable plain piece.
    Board* HammerTarget() {
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                Board* cell = Stage()->GetBoard(x, y);
                if (cell->GetPDType() == PIECE_NORMAL && cell->IsUseItem(0)) return cell;
            }
        }
        return nullptr;
    }
    // Steps without a condition, for openings that have no state to wait on.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) step.tick();
    }
    ItemBuyPopup* Buy() const { return game()->m_pItemBuyPopup; }
    UseItem* Picker() const { return game()->m_pUseItem; }
};

TEST_F(BoosterPlayTest, AHammerBoughtAndUsedOnAPieceTakesItAndDiskSeesGoldAndCountChangeOnce) {
    OpenIdle();
    g_pDataMgr->gold = 5000;
    g_pDataMgr->itemCount[0] = 0;
    // The tab keeps a count of its own, so it is set along with the data manager's; the two must
    // agree for the tap to be judged rightly.
    game()->m_pTabButtons[0]->SetItemCount(0);

    // A tab with nothing left opens the purchase popup instead of the picker.
    TapNode(game()->m_pTabButtons[0]);
    ASSERT_NE(Buy(), nullptr);
    EXPECT_TRUE(Buy()->isVisible());
    // The picker may not exist yet or may be closed from earlier use; either way it is not open.
    EXPECT_TRUE(Picker() == nullptr || Picker()->closed);
    EXPECT_EQ(Buy()->kind, 0);
    EXPECT_EQ(Buy()->GetBuyGold(), 1300);
    // Lets the popup finish opening before its buy button is tapped.
    Frames(40);
    TapNode(Buy()->getChildByName("background")->getChildByName("buy"));
    EXPECT_TRUE(Buy()->busy);
    // Paid and delivered at the tap, while the popup is still busy: the count goes from 0 to 4 and
    // the gold from 5000 to 3700. The wait that follows is only for the popup to close.
    EXPECT_EQ(g_pDataMgr->itemCount[0], 4);
    EXPECT_EQ(g_pDataMgr->gold, 5000 - 1300);
    ASSERT_TRUE(RunUntil([this] { return !Buy()->busy; }, 120));
    EXPECT_FALSE(Buy()->isVisible());

    // Aimed and used.
    TapNode(game()->m_pTabButtons[0]);
    ASSERT_NE(Picker(), nullptr);
    ASSERT_FALSE(Picker()->closed);
    EXPECT_FLOAT_EQ(Picker()->shadow->lightSize, 28.0f);
    Board* target = HammerTarget();
    ASSERT_NE(target, nullptr);
    // Kept to compare addresses only; the piece itself may be gone by the time it is used.
    GamePiece* piece = target->piece;
    ptest::tap(CellPoint(target));
    EXPECT_TRUE(Picker()->closed);
    EXPECT_FALSE(game()->m_pTabButtons[0]->IsSelect());
    // One is spent at the tap, 4 - 1 = 3, before the board has finished reacting.
    EXPECT_EQ(g_pDataMgr->itemCount[0], 3);
    // The cell counts as hit when it is empty or already holds another piece, since a refill may
    // come between two looks.
    EXPECT_TRUE(RunUntil([&] { return target->piece != piece || !target->IsFilled(); }, 60));
    UntilIdle();

    Relaunch();
    // After the relaunch these values come from disk, so they show that both the purchase and the
    // use were saved.
    EXPECT_EQ(g_pDataMgr->itemCount[0], 3);
    EXPECT_EQ(g_pDataMgr->gold, 5000 - 1300);
}

TEST_F(BoosterPlayTest, TooLittleGoldOpensTheShopOverThePurchaseAndPaysNothing) {
    OpenIdle();
    g_pDataMgr->gold = 100;
    g_pDataMgr->itemCount[1] = 0;
    game()->ShowItemBuyPopup(1, 0);
    Frames(40);
    TapNode(Buy()->getChildByName("background")->getChildByName("buy"));
    ASSERT_NE(game()->m_pShopPopup, nullptr);
    EXPECT_TRUE(game()->m_pShopPopup->isVisible());
    // Not busy means that no purchase was begun, so the popup can be used again once the shop
    // closes.
    EXPECT_FALSE(Buy()->busy);
    EXPECT_EQ(g_pDataMgr->gold, 100);
    EXPECT_EQ(g_pDataMgr->itemCount[1], 0);
    game()->m_pShopPopup->ClickClose(nullptr);
    EXPECT_TRUE(Buy()->isVisible());
}

TEST_F(BoosterPlayTest, AReadyItemBoughtFromTheGameOverHidesItThenShowsItTickedWithFour) {
    OpenIdle();
    g_pDataMgr->gold = 5000;
    g_pDataMgr->readyItemCount[2] = 0;
    game()->ShowGameOverPopup();
    ASSERT_NE(game()->m_pGameOverPopup, nullptr);
    // Type 5 is a ready item: it ends up in slot 2 of the ready counts and of the game-over
    // popup's check buttons.
    game()->ShowItemBuyPopup(5, 1);
    EXPECT_FALSE(game()->m_pGameOverPopup->isVisible());
    ASSERT_NE(Buy()->piecePreview, nullptr);
    EXPECT_EQ(Buy()->piecePreview->kind, PIECE_RAINBOW);
    // This item is shown as a piece, so the popup has a preview and no icon.
    EXPECT_EQ(Buy()->itemIcon, nullptr);
    EXPECT_EQ(Buy()->GetBuyGold(), 1200);
    // The same kind again keeps what is shown.
    PieceSpr* preview = Buy()->piecePreview;
    Buy()->SetItemType(5);
    // The same pointer proves that setting the type again did not build a second preview.
    EXPECT_EQ(Buy()->piecePreview, preview);
    Frames(40);
    TapNode(Buy()->getChildByName("background")->getChildByName("buy"));
    ASSERT_TRUE(RunUntil([this] { return !Buy()->busy; }, 120));
    EXPECT_FALSE(Buy()->isVisible());
    EXPECT_TRUE(game()->m_pGameOverPopup->isVisible());
    EXPECT_TRUE(game()->m_pGameOverPopup->checkButtons[2]->IsCheck());
    // From 0 to 4, and ticked without a further tap, so the purchase also chooses the item for the
    // next try.
    EXPECT_EQ(g_pDataMgr->readyItemCount[2], 4);
    EXPECT_EQ(g_pDataMgr->gold, 5000 - 1200);
}

TEST_F(BoosterPlayTest, ThePickersTouchTableInsideOutsideAndOnTheTab) {
    OpenIdle();
    g_pDataMgr->itemCount[2] = 2;
    game()->m_pTabButtons[2]->SetItemCount(2);
    Board* target = HammerTarget();
    ASSERT_NE(target, nullptr);

    // Outside the board: the tab is let go and the booster not used.
    TapNode(game()->m_pTabButtons[2]);
    ASSERT_FALSE(Picker()->closed);
    EXPECT_EQ(Picker()->kind, 2);
    // A point 35 beyond the upper edge of the used board area, and so on no cell.
    ptest::tap(engine::Vec2(5.0f, 5.0f + Stage()->usedRect.y + Stage()->usedRect.height + 30.0f));
    EXPECT_TRUE(Picker()->closed);
    EXPECT_FALSE(game()->m_pTabButtons[2]->IsSelect());
    // On the chosen tab again: closed the same way.
    TapNode(game()->m_pTabButtons[2]);
    ASSERT_FALSE(Picker()->closed);
    TapNode(game()->m_pTabButtons[2]);
    EXPECT_TRUE(Picker()->closed);
    // Two openings and two ways of letting go have cost nothing.
    EXPECT_EQ(g_pDataMgr->itemCount[2], 2);
    EXPECT_EQ(gm()->turnStateType, GM_IDLE);

    // Frog mode: no light; its own cell or outside closes without a jump.
    game()->ShowUseItem(Stage(), target, -1);
    ASSERT_FALSE(Picker()->closed);
    EXPECT_FLOAT_EQ(Picker()->shadow->lightSize, 0.0f);
    ptest::tap(CellPoint(target));
    EXPECT_TRUE(Picker()->closed);
    // Opened again, because the tap on the frog's own cell has already closed the picker.
    game()->ShowUseItem(Stage(), target, -1);
    ptest::tap(engine::Vec2(2.0f, 2.0f));
    EXPECT_TRUE(Picker()->closed);
    EXPECT_EQ(gm()->turnStateType, GM_IDLE);
}

TEST_F(BoosterPlayTest, ABoosterWithoutAStageToActOnIsNotPaidFor) {
    OpenIdle();
    g_pDataMgr->itemCount[0] = 2;
    Board* target = HammerTarget();
    ASSERT_NE(target, nullptr);
    game()->ShowUseItem(Stage(), nullptr, 0);
    // The stage is taken away for one call only and put back at once, since the running game and
    // its end still need it.
    GameStage* stage = gm()->curStage;
    gm()->curStage = nullptr;
    game()->ExecuteUseItem(0, target);
    gm()->curStage = stage;
    EXPECT_TRUE(Picker()->closed);
    EXPECT_EQ(g_pDataMgr->itemCount[0], 2);
    // The stage is back, but 7 is not a booster that can be carried out, so again nothing is spent
    // and no turn starts.
    game()->ExecuteUseItem(7, target);
    EXPECT_EQ(g_pDataMgr->itemCount[0], 2);
    EXPECT_EQ(gm()->turnStateType, GM_IDLE);
}

TEST_F(BoosterPlayTest, TheHammerIsMirroredRightOfTheMiddleOnly) {
    OpenIdle();
    // 160 is the middle of the 320 wide screen and still counts as the left side; 161 is the first
    // whole step that mirrors.
    game()->HammerAni(engine::Vec2(160.0f, 200.0f));
    ASSERT_NE(game()->m_pHammer, nullptr);
    ASSERT_NE(game()->m_pHammer->skeletonNode, nullptr);
    EXPECT_FALSE(game()->m_pHammer->skeletonNode->isFlipX());
    game()->HammerAni(engine::Vec2(161.0f, 200.0f));
    EXPECT_TRUE(game()->m_pHammer->skeletonNode->isFlipX());
}

TEST_F(BoosterPlayTest, ReadyItemsArePlacedAtTheNextStartAndTheirCountsFall) {
    // The steps of Open are done by hand here, because the ready item has to be chosen after the
    // launch has made the data manager and before the scene change builds the board.
    LaunchToTitle();
    g_pDataMgr->unlockLevel = kLevel;
    g_pDataMgr->playLevel = kLevel;
    g_pDataMgr->readyItemCount[0] = 2;
    GameManager::s_bReadyItem[0] = true;
    current()->ChangeShadowScene(SCENE_GAME, 0);
    ASSERT_TRUE(runUntilSceneReady(SCENE_GAME));
    int bombs = 0;
    for (int x = 0; x < 9; ++x) {
        // The comparison adds 1 for a bomb and 0 for anything else.
        for (int y = 0; y < 9; ++y) bombs += gm()->stages[0]->GetBoard(x, y)->GetPDType() == PIECE_BOMB;
    }
    EXPECT_GE(bombs, 1);
    // One of the two is spent, and the choice is cleared so that the next start does not place
    // another.
    EXPECT_EQ(g_pDataMgr->readyItemCount[0], 1);
    EXPECT_FALSE(GameManager::s_bReadyItem[0]);
    UntilIdle();
}

TEST_F(BoosterPlayTest, ALevelClearedWithMovesLeftPlaysItsBonusAndEndsAboveItsScoreAtTheClear) {
    OpenIdle();
    // Leaves 60 moves, so that the level can be cleared with some to spare for the bonus.
    gm()->totalMove = gm()->usedMove + 60;
    ptest::PlayDriver driver(game());
    // -1 means that the clear has not been seen yet.
    int scoreAtClear = -1;
    int movesAtClear = -1;
    // Ends with either popup or after 10800 frames, so a game that gets stuck fails below and does
    // not hang.
    for (int f = 0; f < 60 * 60 * 3 && !game()->m_pResultPopup && !game()->m_pFailPopup; ++f) {
        // Taken once, at the first frame found in the clear state. Later frames would include
        // points and moves of the bonus.
        if (scoreAtClear < 0 && gm()->turnStateType == GM_CLEAR) {
            scoreAtClear = gm()->levelScore;
            movesAtClear = gm()->totalMove - gm()->usedMove;
        }
        // With no swap to choose the frame just passes, which also carries the game through falls
        // and the bonus.
        if (Swap* swap = driver.ChooseSwap()) driver.Drag(swap->first, swap->second);
        driver.Frame();
    }
    ASSERT_NE(game()->m_pResultPopup, nullptr);
    ASSERT_GT(movesAtClear, 0);
    EXPECT_EQ(gm()->remainAtClear, movesAtClear);
    // Each move left is worth at least 300: with 10 left, the final score is at least 3000 above
    // the one at the clear.
    EXPECT_GE(gm()->levelScore, scoreAtClear + 300 * movesAtClear);
    // The bonus uses up every move that was left.
    EXPECT_EQ(gm()->usedMove, gm()->totalMove);
}

}  // namespace
}  // namespace playtest
