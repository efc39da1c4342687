// Rewarded videos: the gold they pay and the reward coins that show it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "WidgetTest.h"
#include "data/DataMgr.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/ui/Sprite.h"
#include "frame/BezierCoin.h"
#include "meta/DailyPopup.h"
#include "support/Inject.h"
#include "support/UiQuery.h"

namespace {

using engine::Vec2;

// Follows a rewarded video from the request to the gold on the counter. ShowRewardVideo names the
// gold and a kind, OnRewardVideo pays it, and StartBezierCoin, called when the video closes, lets
// the coins fly. The last two may come in either order. The tests watch three amounts:
// g_pDataMgr->gold and m_iGold rise at once, while m_iShowGold follows coin by coin. SetUp sets
// all three to 1000, so any difference comes from the reward.
class Reward : public frametest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        g_pDataMgr->gold = 1000;
        screen()->m_iGold = screen()->m_iShowGold = 1000;
        settleSaves();
    }
    std::vector<engine::Sprite*> coins() { return ptest::findAllByImage(screen(), "popup/gold.png"); }
    bool progressSaved() {
        // The save is finished on another thread, so it has to settle before the file is looked
        // for.
        settleSaves();
        return env().getFile(DataMgr::sProgressFilePath()).has_value();
    }
};

TEST_F(Reward, TenCoinsOfATenthFlyToTheCounter) {
    ZoScene* s = screen();
    s->ShowRewardVideo(200, 1);
    s->OnRewardVideo();
    ASSERT_NE(s->m_pBezierCoin, nullptr);
    EXPECT_EQ(s->m_pBezierCoin->getLocalZOrder(), ZoScene::kZBezierCoin);
    // 200 gold over ten coins makes 20 a coin.
    EXPECT_EQ(s->m_pBezierCoin->m_iGoldPerCoin, 20);
    EXPECT_EQ(g_pDataMgr->gold, 1200) << "paid when earned";
    EXPECT_EQ(s->m_iGold, 1200);
    EXPECT_TRUE(progressSaved());
    EXPECT_TRUE(coins().empty()) << "idle until the video has closed";

    s->StartBezierCoin();
    ASSERT_EQ(coins().size(), 10u);
    std::map<engine::Sprite*, Vec2> last;
    std::vector<int> shown;
    for (int frame = 0; frame < 120 && s->m_pBezierCoin; ++frame) {
        // Taken before the tick, since a coin that lands is gone afterwards. The map ends up with
        // the last place each coin was seen; its keys only tell the coins apart and are not
        // followed.
        for (engine::Sprite* coin : coins()) last[coin] = coin->getPosition();
        const int before = s->m_iShowGold;
        step.tick();
        if (s->m_iShowGold != before) shown.push_back(s->m_iShowGold - before);
    }
    EXPECT_EQ(s->m_pBezierCoin, nullptr) << "the overlay goes after the tenth coin";
    EXPECT_EQ(s->m_iShowGold, 1200);
    // Ten separate steps of 20: no two coins land in one frame, and the last brings 1000 to 1200.
    EXPECT_EQ(shown, std::vector<int>(10, 20));
    // The base scene's counter is at (0, 0): the coins land at (10, 10).
    for (const auto& [coin, at] : last) EXPECT_LT(at.distance(Vec2(10, 10)), 5.0f);
    EXPECT_EQ(audio.count(ptest::AudioOp::PlayEffect, "sound_ogg/buy.ogg"), 1);
    // Five gold sounds are asked for, 0.08 s apart; the sound layer's 0.1 s throttle lets three through.
    EXPECT_EQ(audio.count(ptest::AudioOp::PlayEffect, "sound_ogg/gold.ogg"), 3);
    // The scene lets go of the overlay a frame before the coin sprites leave the tree.
    step.tick();
    EXPECT_TRUE(coins().empty());
}

TEST_F(Reward, AVideoThatClosedBeforeItsRewardStartsTheCoinsAtOnce) {
    ZoScene* s = screen();
    s->ShowRewardVideo(100, 3);
    s->StartBezierCoin();  // the close came first
    // The close is only remembered here. There is no gold to show until the reward arrives.
    EXPECT_EQ(s->m_pBezierCoin, nullptr);
    s->OnRewardVideo();
    ASSERT_NE(s->m_pBezierCoin, nullptr);
    EXPECT_EQ(coins().size(), 10u);
    EXPECT_EQ(s->m_pBezierCoin->m_iGoldPerCoin, 10);
    ASSERT_TRUE(step.runUntil([&] { return s->m_pBezierCoin == nullptr; }, 240, "the coins"));
    EXPECT_EQ(s->m_iShowGold, 1100);

    // A new video clears the mark: its reward waits for its own close.
    s->ShowRewardVideo(100, 3);
    s->OnRewardVideo();
    // If the mark from the first video were still set, ten coins would already be flying.
    EXPECT_TRUE(coins().empty());
}

TEST_F(Reward, OneGrantPerVideoWhileTheOverlayExists) {
    ZoScene* s = screen();
    s->ShowRewardVideo(200, 2);
    s->OnRewardVideo();
    // The overlay of the first grant still exists, so this second report pays nothing and the gold
    // stays at 1200, not 1400.
    s->OnRewardVideo();
    EXPECT_EQ(g_pDataMgr->gold, 1200);
}

TEST_F(Reward, DuringASceneChangeTheGoldIsStillPaidWithoutCoins) {
    ZoScene* s = screen();
    s->ShowRewardVideo(200, 1);
    // Sets the change guard, under which the reward skips the overlay but must still pay and save.
    s->ChangeShadowScene(SCENE_MAP, 0);
    s->OnRewardVideo();
    EXPECT_EQ(s->m_pBezierCoin, nullptr);
    EXPECT_EQ(g_pDataMgr->gold, 1200);
    EXPECT_TRUE(progressSaved());
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAP));
    // The new scene reads the gold when it opens, so its counter shows the reward with no coins
    // needed.
    EXPECT_EQ(current()->m_iShowGold, 1200);
}

TEST_F(Reward, TheDailyVideoOpensTheDailyPopupAndPaysNoGold) {
    ZoScene* s = screen();
    // Kind 4 leads to the popup instead of the coins, and its amount is 0.
    s->ShowRewardVideo(0, 4);
    s->OnRewardVideo();
    ASSERT_NE(s->m_pDailyPopup, nullptr);
    EXPECT_TRUE(s->m_pDailyPopup->isVisible());
    EXPECT_EQ(s->m_pDailyPopup->getLocalZOrder(), ZoScene::kZDailyPopup);
    EXPECT_EQ(s->m_pBezierCoin, nullptr);
    EXPECT_EQ(g_pDataMgr->gold, 1000);
}

TEST_F(Reward, WhileTheCoinsFlyNoTouchGetsThrough) {
    int reached = 0;
    auto* below = engine::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++reached;
        return false;
    };
    // Priority 1 comes after the listeners of the scene graph, so this one hears only touches that
    // no node has swallowed. It returns false and so claims nothing itself.
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(below, 1);
    ZoScene* s = screen();
    s->ShowRewardVideo(200, 1);
    s->OnRewardVideo();
    // The coins have not started yet: the idle overlay already blocks touches, here near two
    // corners and in the middle.
    for (const Vec2& at : {Vec2(5, 5), Vec2(160, 240), Vec2(315, 475)}) ptest::tap(at);
    EXPECT_EQ(reached, 0);
    s->StartBezierCoin();
    ASSERT_TRUE(step.runUntil([&] { return s->m_pBezierCoin == nullptr; }, 240, "the coins"));
    // One more frame, so that the overlay has left the tree before the next tap.
    step.tick();
    ptest::tap(Vec2(160, 240));
    EXPECT_EQ(reached, 1);
}

}  // namespace
