// The fail popup (its texts, its offer and prices by continue count), giving up to the game-over
// popup with its ready items, and the pacing the fail popup shares with the result popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "frame/CheckButton.h"
#include "frame/ScaleBtn2.h"
#include "frame/ZoScene.h"
#include "play/FailPopup.h"
#include "play/GameOverPopup.h"
#include "play/PlayScreenTest.h"
#include "puzzle/Board.h"
#include "puzzle/GameStage.h"
#include "puzzle/PuzzleTypes.h"
#include "services/SdkBoxMgr.h"

namespace playtest {
namespace {

// These tests drive the whole game screen without touches. They open a level, wait until the board
// is idle, write the move, bomb and stock fields directly, then show a popup and call its click
// handlers. The checks read the popup's own members straight after the call, so most of them need
// no frame in between. The continue count and the ad counter are static and outlive a popup, so a
// test that depends on one sets it first.
class FailTest : public PlayScreenTest {
protected:
    // Picks the children named "item" in child order, so the positions line up index by index with
    // the popup's item list.
    std::vector<float> ItemXs(FailPopup* popup) {
        std::vector<float> xs;
        for (engine::Node* child : popup->background->getChildren()) {
            if (child->getName() == "item") xs.push_back(child->getPositionX());
        }
        return xs;
    }
    // Counts over the full 9 by 9 grid. A position may have no cell or an empty one, so the kind
    // is read only after both checks; the condition then adds 0 or 1.
    int PiecesOfKind(int kind) {
        int n = 0;
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) {
                Board* cell = gm()->curStage->GetBoard(x, y);
                n += cell && cell->IsFilled() && cell->GetPDType() == kind;
            }
        }
        return n;
    }
};

// The price climbs by 200 per continue and stops at 1100 from the second one on; the row with 9
// shows that the cap holds. Items 0 and 5 lie just outside the numbers 1 to 4 that the popup
// offers, and they have no picture file.
TEST(ContinuePrice, RisesWithEachContinueOfTheLevel) {
    const int prices[][2] = {{0, 700}, {1, 900}, {2, 1100}, {3, 1100}, {9, 1100}};
    for (const auto& p : prices) EXPECT_EQ(FailPopup::GetContinueGold(p[0]), p[1]) << p[0] << " continues";
    EXPECT_EQ(FailPopup::GetContinueItemFile(0), "");
    EXPECT_EQ(FailPopup::GetContinueItemFile(5), "");
}

// The rows show how the item list is built: 2 when no move is left, 1 when a bomb exploded, 3
// after one continue and 4 after two. A bomb on the last move gives the out-of-moves text, 4,
// instead of the bomb's 5.
TEST_F(FailTest, EachFailKindHasItsTextOfferAndItems) {
    struct Case {
        std::string name;
        int kind;
        bool movesLeft;
        bool bombExploded;
        int continues;
        int reasonText;
        bool offer;
        std::vector<int> items;
        std::vector<float> xs;  // 52 apart, centred on x 140
    };
    // Positions follow from the item count alone. Four items start at 140 - 1.5 x 52 = 62 and go
    // on to 114, 166 and 218; two start at 140 - 26 = 114.
    const Case cases[] = {
        {"no swap", 1, true, false, 0, 3, false, {}, {}},
        {"out of moves", 2, false, false, 0, 4, true, {2}, {140}},
        {"a time bomb with moves left", 3, true, true, 0, 5, true, {1}, {140}},
        {"a time bomb on the last move", 3, false, true, 0, 4, true, {2, 1}, {114, 166}},
        {"a monkey with moves left", 4, true, false, 0, 6, true, {}, {}},
        {"out of moves after one continue", 2, false, false, 1, 4, true, {2, 3}, {114, 166}},
        {"out of moves after two", 2, false, false, 2, 4, true, {2, 3, 4}, {88, 140, 192}},
        {"everything", 3, false, true, 3, 4, true, {2, 1, 3, 4}, {62, 114, 166, 218}},
    };
    Open(2);
    UntilIdle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Used moves equal to the total mean that none are left; three fewer leave three. This,
        // the bomb flag and the continue count must be set before the popup is shown, because its
        // text and items are checked right after.
        gm()->usedMove = c.movesLeft ? gm()->totalMove - 3 : gm()->totalMove;
        gm()->curStage->bombExploded = c.bombExploded;
        GameManager::s_iContinueCount = c.continues;
        game()->ShowFailPopup(c.kind);
        FailPopup* popup = game()->m_pFailPopup;
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->reasonLabel->getString(), g_pDataMgr->GetLongString(c.reasonText));
        EXPECT_EQ(popup->continueButton != nullptr, c.offer);
        EXPECT_EQ(popup->goldLabel != nullptr, c.offer);
        EXPECT_EQ(std::vector<int>(popup->items, popup->items + popup->itemCount), c.items);
        EXPECT_EQ(ItemXs(popup), c.xs);
        // Without an offer there is no continue button, so its price label can be looked up only
        // here.
        if (c.offer) {
            auto* price = dynamic_cast<engine::Label*>(popup->continueButton->getChildByName("price"));
            ASSERT_NE(price, nullptr);
            EXPECT_EQ(price->getString(),
                      g_pDataMgr->ConvertMoneyString(FailPopup::GetContinueGold(c.continues)));
        }
        game()->HideFailPopup(-1);  // removed without a step
    }
    // The count is static and would otherwise carry this table's last value, 3, into later tests.
    GameManager::s_iContinueCount = 0;
}

// Giving up records the failed level and one failure, then hands over to the game-over popup. Its
// replay restarts the level, spends one of each ticked item and clears the choices.
TEST_F(FailTest, GivingUpLeadsToTheGameOverPopupWhoseReplayPlacesTheTickedItems) {
    Open(2);
    UntilIdle();
    gm()->usedMove = gm()->totalMove;
    // The stocks cover three situations: item 0 is owned and ticked, item 1 is ticked with none
    // owned, item 2 is owned but left alone.
    g_pDataMgr->readyItemCount[0] = 2;
    g_pDataMgr->readyItemCount[1] = 0;
    g_pDataMgr->readyItemCount[2] = 1;
    game()->ShowFailPopup(2);
    FailPopup* fail = game()->m_pFailPopup;
    fail->ClickClose(fail->closeButton);
    EXPECT_EQ(game()->m_pFailPopup, nullptr);
    GameOverPopup* over = game()->m_pGameOverPopup;
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(over->isVisible());
    EXPECT_TRUE(game()->m_bShowBgBlack) << "the backdrop stays up";
    EXPECT_EQ(g_pDataMgr->failLevel, 2);
    EXPECT_EQ(g_pDataMgr->failCount, 1);

    // Earlier clicks are dropped from the record, so the count below covers the two ticks alone:
    // the two attempts together make one click sound.
    audio.clearCalls();
    over->checkButtons[0]->SetCheck(true, true);  // owned: the tick stands
    over->checkButtons[1]->SetCheck(true, true);  // none owned: no tick (the purchase is offered)
    EXPECT_TRUE(over->checkButtons[0]->IsCheck());
    EXPECT_FALSE(over->checkButtons[1]->IsCheck());
    EXPECT_FALSE(over->checkButtons[2]->IsCheck());
    EXPECT_EQ(Effects("sound_ogg/button_click.ogg"), 1);

    over->ClickReplay(over->replayButton);
    EXPECT_EQ(game()->m_pGameOverPopup, nullptr);
    ASSERT_NE(gm(), nullptr);
    EXPECT_NE(game()->m_pMissionPopup, nullptr) << "the level starts again";
    ASSERT_NE(gm()->stages[0], nullptr);
    EXPECT_TRUE(gm()->stages[0]->readyItemsPlaced);
    // Item 0 goes from 2 to 1 because it was ticked; item 2 keeps its 1 because it was not.
    EXPECT_EQ(g_pDataMgr->readyItemCount[0], 1);
    EXPECT_EQ(g_pDataMgr->readyItemCount[2], 1);
    for (bool chosen : GameManager::s_bReadyItem) EXPECT_FALSE(chosen);
    UntilIdle();
    EXPECT_FALSE(game()->m_bShowBgBlack) << "fail, game over and the new banner each took theirs down";
    // A lower bound, since the count takes in every bomb on the board.
    EXPECT_GE(PiecesOfKind(PIECE_BOMB), 1);
}

// Both handlers are called with a null sender, so they must work without the button that was
// clicked.
TEST_F(FailTest, AReplayWithNothingTickedPlacesNothing) {
    Open(2);
    UntilIdle();
    game()->ShowFailPopup(2);
    game()->m_pFailPopup->ClickClose(nullptr);
    game()->m_pGameOverPopup->ClickReplay(nullptr);
    for (bool chosen : GameManager::s_bReadyItem) EXPECT_FALSE(chosen);
    ASSERT_NE(gm()->stages[0], nullptr);
    EXPECT_FALSE(gm()->stages[0]->readyItemsPlaced);
}

// The popup is gone at once, but the change to the map needs frames to complete, hence the wait.
TEST_F(FailTest, TheGameOverCloseGoesToTheMap) {
    Open(2);
    UntilIdle();
    game()->ShowFailPopup(2);
    game()->m_pFailPopup->ClickClose(nullptr);
    game()->m_pGameOverPopup->ClickClose(game()->m_pGameOverPopup->closeButton);
    EXPECT_EQ(game()->m_pGameOverPopup, nullptr);
    EXPECT_TRUE(runUntilSceneReady(SCENE_MAP));
}

// Levels from 5 on pace the level-end interstitial; giving up asks for it once the counter is
// down. An interstitial that was not loaded leaves the counter and the map's flag as they were,
// and the popup that asked is long gone by then.
TEST_F(FailTest, FailsFromLevelFiveOnLowerTheSharedPacingCounter) {
    // Level 2 leaves the counter at 1. Level 6 takes 1 to 0 and 0 to -1, so the counter is neither
    // clamped nor reset while no interstitial is shown.
    struct Case {
        int level;
        int before;
        int after;
    };
    const Case cases[] = {{2, 1, 1}, {6, 1, 0}, {6, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " from " + std::to_string(c.before));
        Open(c.level);
        ASSERT_NE(SdkBoxMgr::s_pSdkBoxMgr, nullptr);
        UntilIdle();
        // Both statics are set after the level has settled and before the popup, whose opening is
        // what lowers the counter.
        ResultPopup::s_iShowAdCount = c.before;
        ZoScene::s_bShowAdmobMap = true;
        game()->ShowFailPopup(2);
        EXPECT_EQ(ResultPopup::s_iShowAdCount, c.after);
        EXPECT_EQ(FailPopup::IsShowAd(), c.after <= 0);
        game()->m_pFailPopup->ClickClose(game()->m_pFailPopup->closeButton);
        EXPECT_EQ(ResultPopup::s_iShowAdCount, c.after) << "none was loaded, so none was shown";
        EXPECT_TRUE(ZoScene::s_bShowAdmobMap);
        // One step runs with the popup already gone. The scene is then ended because each row
        // opens a level of its own.
        step.tick();
        Quit();
    }
}

}  // namespace
}  // namespace playtest
