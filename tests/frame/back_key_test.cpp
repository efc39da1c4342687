// The back key on each scene, and the base step's routing to the popups.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "frame/ZoScene.h"
#include "meta/DailyPopup.h"
#include "meta/MessagePopup.h"
#include "meta/QuitPopup.h"
#include "meta/ShopPopup.h"
#include "support/GameTest.h"
#include "support/Inject.h"

namespace {

class BackKey : public ptest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        storeConsent(true, 4);
        Launch();
    }
    // The game on the given screen, its change over.
    void goTo(int type) {
        ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
        if (type == SCENE_MAIN) return;
        current()->ChangeShadowScene(type, 0);
        ASSERT_TRUE(runUntilSceneReady(type));
    }
    bool quitShown() { return current()->m_pQuitPopup && current()->m_pQuitPopup->isVisible(); }
};

TEST_F(BackKey, DoesNothingOnTheIntro) {
    step.tick();
    ASSERT_EQ(runningType(), SCENE_INTRO);
    EXPECT_EQ(current()->keyBackClicked(), 0);
    ptest::pressBack();
    EXPECT_EQ(current()->m_pQuitPopup, nullptr);
    EXPECT_EQ(runningType(), SCENE_INTRO);
}

TEST_F(BackKey, DoesNothingOnTheConsentScreen) {
    goTo(SCENE_GDPR);
    EXPECT_EQ(current()->keyBackClicked(), 1);
    ptest::pressBack();
    EXPECT_EQ(current()->m_pQuitPopup, nullptr);
    EXPECT_FALSE(ZoScene::s_bChangeScene);
}

TEST_F(BackKey, OpensAndClosesTheQuitPopupOnTheTitleAndTheMap) {
    for (int type : {SCENE_MAIN, SCENE_MAP}) {
        SCOPED_TRACE(ptest::sceneTypeName(type));
        goTo(type);
        ptest::pressBack();
        ASSERT_TRUE(quitShown());
        EXPECT_EQ(current()->m_pQuitPopup->getLocalZOrder(), ZoScene::kZQuitPopup);
        EXPECT_TRUE(current()->m_bShowBgBlack);
        step.runFor(0.6);
        ptest::pressBack();  // presses keep playing
        EXPECT_FALSE(quitShown());
        EXPECT_FALSE(current()->m_bShowBgBlack);
        EXPECT_FALSE(ZoScene::s_bChangeScene);
        current()->ChangeShadowScene(SCENE_MAIN, 0);
        ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
    }
}

TEST_F(BackKey, ReachesThePlaySceneWithNothingOpen) {
    goTo(SCENE_GAME);
    EXPECT_EQ(current()->keyBackClicked(), 1);
    EXPECT_EQ(current()->m_pQuitPopup, nullptr);
}

TEST_F(BackKey, IsRefusedDuringAChangeAndOnAnotherScenesBehalf) {
    goTo(SCENE_MAIN);
    ZoScene* title = current();
    title->ChangeShadowScene(SCENE_MAP, 0);
    EXPECT_EQ(title->keyBackClicked(), 0);
    ptest::pressBack();
    EXPECT_EQ(title->m_pQuitPopup, nullptr);
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAP));

    // A new scene is current before the engine runs it: until then the key does nothing there,
    // and the scene still running is not the current one either.
    ZoScene* map = current();
    map->ChangeScene(SCENE_MAIN, 0);
    ZoScene::s_bChangeScene = false;
    EXPECT_EQ(current()->keyBackClicked(), 0);
    EXPECT_EQ(map->keyBackClicked(), 0);
    step.tick();
    EXPECT_EQ(current()->keyBackClicked(), 1);
}

TEST_F(BackKey, GoesToTheTopmostPopupFirst) {
    goTo(SCENE_MAP);
    ZoScene* map = current();

    map->ShowMessagePopup(2, 0, 0);
    map->ShowShopPopup(0);
    map->ShowDailyPopup();
    map->m_pDailyPopup->m_iOpenCount = 5;
    map->m_pMessagePopup->m_bBusy = true;

    // A busy message popup keeps the key.
    EXPECT_EQ(map->keyBackClicked(), 0);
    EXPECT_TRUE(map->m_pMessagePopup->isVisible());
    map->m_pMessagePopup->m_bBusy = false;
    EXPECT_EQ(map->keyBackClicked(), 0);
    EXPECT_FALSE(map->m_pMessagePopup->isVisible());

    // The daily popup closes only with all nine boxes open.
    EXPECT_EQ(map->keyBackClicked(), 0);
    ASSERT_NE(map->m_pDailyPopup, nullptr);
    map->m_pDailyPopup->m_iOpenCount = DailyPopup::kBoxes;
    EXPECT_EQ(map->keyBackClicked(), 0);
    EXPECT_EQ(map->m_pDailyPopup, nullptr) << "closing removes the daily popup";

    EXPECT_EQ(map->keyBackClicked(), 0);
    EXPECT_FALSE(map->m_pShopPopup->isVisible());

    // Nothing open: the map's own step, the quit popup.
    EXPECT_EQ(map->keyBackClicked(), 1);
    EXPECT_TRUE(quitShown());
    step.tick();  // the removed popup is freed at the frame's end
}

TEST_F(BackKey, DoesNothingWhileTheRewardCoinsFly) {
    goTo(SCENE_MAP);
    ZoScene* map = current();
    map->ShowRewardVideo(200, 1);
    map->OnRewardVideo();
    ASSERT_NE(map->m_pBezierCoin, nullptr);
    EXPECT_EQ(map->keyBackClicked(), 0);
    ptest::pressBack();
    EXPECT_EQ(map->m_pQuitPopup, nullptr);
}

}  // namespace
