// The world map screen: what it builds where, its popups and their background, the back key, the
// quit, and the closures the cloud hooks hand to the main thread.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/MainQueue.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/SpriteFrameCache.h"
#include "frame/ActionBtn.h"
#include "frame/AnimatePacker.h"
#include "frame/ScreenGlobals.h"
#include "frame/Singleton.h"
#include "meta/DailyBtn.h"
#include "meta/MapPopups.h"
#include "meta/MapTest.h"
#include "meta/MessagePopup.h"
#include "meta/QuitPopup.h"
#include "meta/SplineSprite.h"
#include "support/UiQuery.h"

namespace {

using engine::Vec2;
using metatest::MapTest;

// Opens the world map with level 3 unlocked, drives it through its click methods, taps, the back
// key and the cloud hooks, and reads back the popups, the map view and the pending banner action.
// The popups are made on first use, so their pointers stay null until then; closing hides them and
// brings the map view back. Cloud hooks only queue work, which takes effect on a later step of the
// main thread. Once a test changes scene, the map pointer must not be used again. The last test
// opens its own map from the base fixture.
class MapSceneTest : public MapTest {
protected:
    MapScene* map = nullptr;
    void SetUp() override {
        MapTest::SetUp();
        map = openMap(3);
        ASSERT_NE(map, nullptr);
    }
    float imageHeight(const char* image) {
        engine::Sprite* s = ptest::findByImage(map, image);
        // A picture that is not found gives -1, which the height assertions reject before any
        // layout is worked out from it.
        return s ? s->getContentSize().height : -1.0f;
    }
};

TEST_F(MapSceneTest, BuildsTheFrameTheBarAndTheMapWhereTheyBelong) {
    const float W = g_WinSize.width;
    const float H = g_WinSize.height;
    const float hb = imageHeight("map/bg_bottom.png");
    const float ht = imageHeight("map/bg_top.png");
    ASSERT_GT(hb, 23.0f);
    ASSERT_GT(ht, 0.0f);

    // The map fills the space between the frames, reaching 23 points under the bottom one.
    MapView* view = map->m_pMapView;
    EXPECT_EQ(view->getPosition(), Vec2(0, hb - 23));
    // With H = 480, a bottom frame of 60 and a top frame of 50, the view would start at 37 and be
    // 480 - 37 - 50 = 393 high.
    EXPECT_FLOAT_EQ(view->m_fViewHeight, H - (hb - 23) - ht);
    EXPECT_EQ(view->getLocalZOrder(), 0);

    engine::Node* gold = named(map, "gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->convertToWorldSpace(Vec2::ZERO), Vec2(3, H - 132));
    ASSERT_NE(map->m_pGoldLabel, nullptr);
    EXPECT_EQ(map->m_pGoldLabel->getString(), g_pDataMgr->ConvertMoneyString(g_pDataMgr->GetGold()));

    const struct {
        const char* name;
        float x;
    } bar[] = {{"option", 40}, {"google", 120}, {"daily", 200}, {"exit", 280}};
    for (const auto& b : bar) {
        engine::Node* n = named(map, b.name);
        ASSERT_NE(n, nullptr) << b.name;
        // The bar is lifted by the safe area at the bottom of the screen; the buttons stand 80
        // points apart.
        EXPECT_EQ(n->getPosition(), Vec2(b.x, float(g_iSafeBottomY) + 32)) << b.name;
        EXPECT_EQ(n->getLocalZOrder(), 2) << b.name;
    }
    EXPECT_EQ(map->m_pDailyBtn, named(map, "daily"));
    ASSERT_NE(map->m_pVideoBtn, nullptr);
    const engine::Size v = map->m_pVideoBtn->getContentSize();
    // The point (width, 0) is the button's lower right corner, so this pins its right edge 3
    // points from the screen's edge.
    EXPECT_EQ(map->m_pVideoBtn->convertToWorldSpace(Vec2(v.width, 0)), Vec2(W - 3, 2 * g_fUiCenterY + 353));

    // Six flyers above the map: 1 and 2 start at the right, the others at the left.
    const std::vector<SplineSprite*> flyers = ptest::findAll<SplineSprite>(map);
    ASSERT_EQ(flyers.size(), 6u);
    const Vec2 starts[] = {{-20, H - 80}, {340, H - 100}, {340, H - 80},
                           {-20, H - 20}, {-20, H},       {-20, H + 20}};
    for (SplineSprite* f : flyers) {
        // The flyers may be found in any order, so each one's own index picks its expected start.
        // These two assertions keep that index inside the array.
        ASSERT_GE(f->m_iIndex, 0);
        ASSERT_LT(f->m_iIndex, 6);
        EXPECT_EQ(Vec2(f->m_fStartX, f->m_fStartY), starts[f->m_iIndex]) << f->m_iIndex;
        EXPECT_EQ(f->getLocalZOrder(), 8);
    }
    EXPECT_GE(audio.count(ptest::AudioOp::PlayMusic), 1) << "music list 0";
}

TEST_F(MapSceneTest, ThePopupBackgroundCoversTheMapAndTheBannerWaitIsCancelledWithThePopup) {
    map->ClickOption(map);
    ASSERT_NE(map->m_pOptionPopup, nullptr);
    EXPECT_TRUE(map->m_pOptionPopup->isVisible());
    ASSERT_NE(map->m_pBgPopupSpr, nullptr);
    EXPECT_TRUE(map->m_pBgPopupSpr->isVisible());
    EXPECT_FALSE(map->m_pMapView->isVisible());
    EXPECT_NE(map->getActionByTag(MapScene::kTagBannerAction), nullptr) << "the banner waits 0.1 s";

    // Closed within the 0.1 s: the banner does not come over the bare map.
    step.ticks(2);
    map->m_pOptionPopup->ClickClose(nullptr);
    EXPECT_EQ(map->getActionByTag(MapScene::kTagBannerAction), nullptr);
    EXPECT_FALSE(map->m_pBgPopupSpr->isVisible());
    EXPECT_TRUE(map->m_pMapView->isVisible());

    // A second open reuses the popup.
    OptionPopup* first = map->m_pOptionPopup;
    map->ClickOption(nullptr);
    EXPECT_EQ(map->m_pOptionPopup, first);
    // This time the popup stays open past the 0.1 s, so the action ends by itself instead of being
    // cancelled.
    play(0.2);
    EXPECT_EQ(map->getActionByTag(MapScene::kTagBannerAction), nullptr) << "the wait ran out";
    ptest::pressBack();
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(map->m_pMapView->isVisible());

    // The shop and the quit popup close the same way.
    map->ClickShop(nullptr);
    // No time passes between opening and closing, so the banner's wait must be cancelled here; it
    // cannot have run out.
    map->HideShopPopup();
    EXPECT_EQ(map->getActionByTag(MapScene::kTagBannerAction), nullptr);
    map->ShowQuitPopup();
    map->HideQuitPopup(1);
    EXPECT_EQ(map->getActionByTag(MapScene::kTagBannerAction), nullptr);
    EXPECT_TRUE(map->m_pMapView->isVisible());
}

TEST_F(MapSceneTest, TheBackKeyWalksBackThroughThePopupsThenAsksToQuit) {
    // Each press takes one step back. With no popup open, that step is the question whether to
    // quit.
    ptest::pressBack();
    ASSERT_NE(map->m_pQuitPopup, nullptr);
    EXPECT_TRUE(map->m_pQuitPopup->isVisible());
    EXPECT_FALSE(map->m_pMapView->isVisible());
    ptest::pressBack();
    EXPECT_FALSE(map->m_pQuitPopup->isVisible()) << "with the quit popup open it keeps playing";
    EXPECT_TRUE(map->m_pMapView->isVisible());

    map->ClickGameCenter(nullptr);
    ASSERT_NE(map->m_pGamecenterPopup, nullptr);
    ptest::pressBack();
    EXPECT_FALSE(map->m_pGamecenterPopup->isVisible());

    map->ClickOption(nullptr);
    map->ShowHelp();
    ptest::pressBack();
    EXPECT_FALSE(map->m_pHelpView->isVisible());
    EXPECT_TRUE(map->m_pOptionPopup->isVisible()) << "the help pages go back to the settings";
    ptest::pressBack();
    EXPECT_FALSE(map->m_pOptionPopup->isVisible());
    // The press that closed the settings must not go on to open the quit popup as well.
    EXPECT_FALSE(map->m_pQuitPopup->isVisible());
}

TEST_F(MapSceneTest, TheExitButtonQuitsOnceTheSavesAreOnDisk) {
    ASSERT_NE(named(map, "exit"), nullptr);
    ptest::tap(centre(named(map, "exit")));
    ASSERT_TRUE(map->m_pQuitPopup->isVisible());
    play(0.7);
    ASSERT_NE(named(map->m_pQuitPopup, "quit"), nullptr);
    ptest::tap(centre(named(map->m_pQuitPopup, "quit")));
    EXPECT_TRUE(ZoScene::s_bChangeScene) << "no button reacts any more";
    // The tap only starts the quit. The engine ends some steps later, so the test keeps stepping
    // until the director reports it.
    EXPECT_TRUE(step.runUntil([this] { return director()->isEnded(); }, 600, "the engine ends"));
}

TEST_F(MapSceneTest, ButtonsDoNothingDuringASceneChange) {
    ZoScene::s_bChangeScene = true;
    map->ClickOption(map);
    map->ClickGameCenter(map);
    map->ClickQuit(map);
    map->ClickShop(map);
    // The flag is static and outlives this scene, so it is put back before anything is checked.
    ZoScene::s_bChangeScene = false;
    // Null shows that the popup was not even created, which is more than being hidden.
    EXPECT_EQ(map->m_pOptionPopup, nullptr);
    EXPECT_EQ(map->m_pGamecenterPopup, nullptr);
    EXPECT_EQ(map->m_pQuitPopup, nullptr);
    EXPECT_EQ(map->m_pShopPopup, nullptr);
}

TEST_F(MapSceneTest, TheVideoCoinsFlyToTheGoldCounterAndTheVideoButtonGoes) {
    map->m_iRewardType = 1;
    // The call does more than return a point: the checks below expect the video button disabled
    // and fully transparent after it.
    const Vec2 target = map->GetBgGoldPos();
    // The gold node's corner is at (3, H - 132), so the coins fly to (12, H - 124).
    EXPECT_EQ(target, named(map, "gold")->convertToWorldSpace(Vec2::ZERO) + Vec2(9, 8));
    EXPECT_FALSE(map->m_pVideoBtn->isEnabled());
    EXPECT_EQ(map->m_pVideoBtn->getOpacity(), 0);
    map->m_iRewardType = 3;
    EXPECT_EQ(map->GetBgGoldPos(), Vec2::ZERO);
}

TEST_F(MapSceneTest, ACloudResultActsOnTheNextMainThreadStepWhileTheMapIsCurrent) {
    map->SaveCloud();
    EXPECT_EQ(map->m_pMessagePopup, nullptr) << "nothing changes before the main thread's step";
    step.tick();
    ASSERT_NE(map->m_pMessagePopup, nullptr);
    EXPECT_TRUE(map->m_pMessagePopup->isVisible());
    EXPECT_EQ(map->m_pMessagePopup->m_iType, 2);

    map->ClickOption(nullptr);
    // Set by hand to stand for settings that are waiting on the cloud. The failed load must clear
    // it even when no message is wanted.
    map->m_pOptionPopup->m_bBusy = true;
    map->LoadCloudFail(false);
    step.tick();
    EXPECT_FALSE(map->m_pOptionPopup->m_bBusy);
    // Type 2 is left over from the save above; a failed load that does report shows type 5.
    EXPECT_EQ(map->m_pMessagePopup->m_iType, 2) << "no message when not asked";
}

TEST_F(MapSceneTest, ACloudResultForAMapThatIsNoLongerCurrentDoesNothing) {
    map->LoadCloud();
    map->SaveCloudFail();
    map->ChangeScene(SCENE_GAME, 0);  // the map is gone before the main thread gets to the closures
    // This local hides the fixture's play(), so time is moved on with step.ticks() below.
    ZoScene* play = current();
    ASSERT_NE(static_cast<void*>(play), static_cast<void*>(map));
    // The map no longer exists, so the pointer is cleared to keep later lines from using it.
    map = nullptr;
    step.ticks(3);
    // The closures must not show their message on the scene that took the map's place.
    EXPECT_EQ(play->m_pMessagePopup, nullptr);
    // An empty queue shows that both closures were taken off it, not that they are still waiting
    // to act.
    EXPECT_EQ(engine::pendingMainQueue(), 0u);
}

TEST_F(MapSceneTest, LeavingTheMapFreesItsSheetAndAnimations) {
    // Both must be present first, or finding them gone later would prove nothing.
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("map_on.png"), nullptr);
    EXPECT_NE(Singleton<AnimatePacker>::getInstance()->getAnimate("spline_1"), nullptr);
    // To the title, which loads neither (the play screen loads the spline list again for itself).
    map->ChangeShadowScene(SCENE_MAIN, 0);
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("map_on.png"), nullptr);
    EXPECT_EQ(Singleton<AnimatePacker>::getInstance()->getAnimate("spline_1"), nullptr);
}

}  // namespace

namespace {

TEST_F(MapTest, EveryPictureTheMapNamesHasASample) {
    MapScene* map = openMap(12);  // locked, current and cleared buttons, gift boxes, the banner
    ASSERT_NE(map, nullptr);
    // Clearing after the first opening and then loading the map again leaves only what this second
    // load and the second of play after it record.
    engine::AssetLog::clear();
    map->ChangeShadowScene(SCENE_MAP, 0);
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAP));
    play(1.0);
    EXPECT_EQ(engine::AssetLog::size(), 0u) << engine::AssetLog::describe();
}

}  // namespace
