// Advertising against the ad stand-in: each unit's load, show, close, reward and failure paths.
#include <gtest/gtest.h>

#include <functional>

#include "ServicesTest.h"
#include "data/DataMgr.h"
#include "engine/core/Application.h"
#include "frame/BezierCoin.h"
#include "services/SdkBoxAdmobMgr.h"
#include "support/UiQuery.h"

namespace servicestest {
namespace {

using Ads = sdk::StandInAds;

class Advertising : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        StartWithConsent();
        sdk.ads.log().clear();
    }
    int requests(const std::string& unit) const {
        int n = 0;
        for (const std::string& u : sdk.ads.cached()) n += u == unit;
        return n;
    }
    // The unit fails to load, which opens it for one request.
    void failLoad(const std::string& unit) {
        sdk.ads.fire(Ads::Event::FailToReceive, unit);
        // Two frames let the event pass from the ad thread to the main thread before the caller
        // looks at its effect.
        step.tick();
        step.tick();
    }
};

struct FullScreenCase {
    const char* unit;
    // Runs the unit's show call and tells whether an ad was there to show.
    std::function<bool(SdkBoxMgr*)> show;
    int requestsOnMiss;  // load requests a missed show sends once the unit is open
};

// Test failures then name the unit; without this the framework would print the struct as raw
// bytes.
void PrintTo(const FullScreenCase& c, std::ostream* os) { *os << c.unit; }

// Each test of this suite runs once for every unit in the list further down.
class FullScreen : public Advertising, public testing::WithParamInterface<FullScreenCase> {};

TEST_P(FullScreen, HoldsTheLoadingImageAndTheSoundFromShowToClose) {
    const FullScreenCase& c = GetParam();
    sdk.ads.setAvailable(c.unit, true);
    // The close comes 2.0 s after the show, so the checks at 1.0 s and 2.1 s lie on either side of
    // it.
    sdk.ads.onShow(c.unit, Ads::ShowResult::Dismissed, 2.0);
    EXPECT_TRUE(c.show(mgr()));
    EXPECT_EQ(sdk.ads.shown(), std::vector<std::string>{c.unit});
    EXPECT_FALSE(inputOn()) << "the loading image blocks touches";
    EXPECT_TRUE(soundSuspended());
    step.runFor(1.0);
    EXPECT_FALSE(inputOn());
    step.runFor(1.1);  // closed
    EXPECT_FALSE(soundSuspended());
    // That makes 2.7 s since the show, past the 2.5 s at which the image goes.
    step.runFor(0.6);  // the loading image goes 0.5 s after the close
    EXPECT_TRUE(inputOn());
}

TEST_P(FullScreen, AMissShowsNothingAndAsksForTheUnitOnlyOnceItFailedToLoad) {
    const FullScreenCase& c = GetParam();
    EXPECT_FALSE(c.show(mgr()));
    EXPECT_EQ(requests(c.unit), 0) << "every unit counts as requested after start-up";
    failLoad(c.unit);
    EXPECT_FALSE(c.show(mgr()));
    EXPECT_FALSE(c.show(mgr()));
    // Two misses give at most one request, because the first uses up what the failed load had
    // opened. The start unit is not requested by a show at all.
    EXPECT_EQ(requests(c.unit), c.requestsOnMiss);
    EXPECT_TRUE(sdk.ads.shown().empty());
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(soundSuspended());
}

TEST_P(FullScreen, AFailureToPresentClosesLikeADismissal) {
    const FullScreenCase& c = GetParam();
    sdk.ads.setAvailable(c.unit, true);
    sdk.ads.onShow(c.unit, Ads::ShowResult::FailToPresent);
    EXPECT_TRUE(c.show(mgr()));
    // Long enough for the 0.5 s that the loading image outlives a close.
    step.runFor(0.6);
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(soundSuspended());
}

TEST_P(FullScreen, AnAdThatNeverClosesIsClosedOnceAfterTwoMinutes) {
    const FullScreenCase& c = GetParam();
    sdk.ads.setAvailable(c.unit, true);
    sdk.ads.onShow(c.unit, Ads::ShowResult::NoDismiss);
    EXPECT_TRUE(c.show(mgr()));
    // Half-second frames bring two minutes down to about 240 steps.
    step.setDt(0.5);
    // Just short of the 120 s cap. The 2.0 s further on reach 121 s, which covers the cap and the
    // 0.5 s until the image goes.
    step.runFor(119.0);
    EXPECT_FALSE(inputOn());
    EXPECT_TRUE(soundSuspended());
    step.runFor(2.0);
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(soundSuspended());
    // The real close comes at last and changes nothing; the next ad holds the screen again.
    sdk.ads.fire(Ads::Event::WillDismiss, c.unit);
    sdk.ads.fire(Ads::Event::DidDismiss, c.unit);
    step.runFor(2.0);
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(soundSuspended());
}

INSTANTIATE_TEST_SUITE_P(
    Units, FullScreen,
    testing::Values(FullScreenCase{"map", [](SdkBoxMgr* m) { return m->ShowMapInterstitialAd(); }, 1},
                    FullScreenCase{"clear", [](SdkBoxMgr* m) { return m->ShowClearInterstitialAd(); }, 1},
                    FullScreenCase{"start", [](SdkBoxMgr* m) { return m->ShowStartInterstitialAd(); }, 0},
                    FullScreenCase{"rewarded",
                                   [](SdkBoxMgr* m) {
                                       // Readiness is read before the show and serves as the
                                       // result. Asking for it is also enough to request a unit
                                       // that failed to load.
                                       const bool ready = m->IsReadyRewardedVideoAd();
                                       m->ShowRewardedVideoAd();
                                       return ready;
                                   },
                                   1}),
    [](const testing::TestParamInfo<FullScreenCase>& info) { return std::string(info.param.unit); });

TEST_F(Advertising, LoadRequestsGoOutOnlyForUnitsThatFailedToLoad) {
    mgr()->LoadMapInterstitialAd();
    mgr()->LoadClearInterstitialAd();
    EXPECT_FALSE(mgr()->IsReadyRewardedVideoAd());
    EXPECT_TRUE(sdk.ads.cached().empty());
    failLoad("map");
    failLoad("clear");
    failLoad("rewarded");
    failLoad("nowhere");  // outside the table: changes nothing
    // The second round must add nothing, since one failed load is good for one request.
    for (int i = 0; i < 2; ++i) {
        mgr()->LoadMapInterstitialAd();
        mgr()->LoadClearInterstitialAd();
        mgr()->IsReadyRewardedVideoAd();
    }
    EXPECT_EQ(sdk.ads.cached(), (std::vector<std::string>{"map", "clear", "rewarded"}));
    // A loaded unit is not asked for again.
    failLoad("map");
    sdk.ads.setAvailable("map", true);
    mgr()->LoadMapInterstitialAd();
    // Still the one from the loop: the new failure opened the unit again, but it was loaded by the
    // time of the call.
    EXPECT_EQ(requests("map"), 1);
}

TEST_F(Advertising, BannersShowWhenLoadedAndTheirEventsLeaveTheScreenAlone) {
    mgr()->ShowHomeBannerAd();
    mgr()->ShowQuitBannerAd();
    // A banner that is not loaded is skipped, so the list below holds only the second pair of
    // shows.
    EXPECT_TRUE(sdk.ads.shown().empty());
    sdk.ads.setAvailable("home", true);
    sdk.ads.setAvailable("quit", true);
    mgr()->ShowHomeBannerAd();
    mgr()->ShowQuitBannerAd();
    mgr()->HideHomeBannerAd();
    mgr()->HideQuitBannerAd();
    EXPECT_EQ(sdk.ads.shown(), (std::vector<std::string>{"home", "quit"}));
    EXPECT_EQ(sdk.ads.hidden(), (std::vector<std::string>{"home", "quit"}));

    // Put up by hand, as no full-screen ad is open here; a banner event treated like a full-screen
    // close would take it away.
    scene->ShowLoadingImg();
    for (const char* unit : {"home", "quit"}) {
        sdk.ads.fire(Ads::Event::WillDismiss, unit);
        sdk.ads.fire(Ads::Event::DidDismiss, unit);
        sdk.ads.fire(Ads::Event::FailToPresent, unit);
    }
    // Longer than the 0.5 s a close would need to remove the image.
    step.runFor(1.0);
    EXPECT_FALSE(inputOn()) << "a banner's events do not touch the loading image";
}

TEST_F(Advertising, LoadedUnitsTellTheCurrentScene) {
    for (const char* unit : {"home", "quit", "map", "clear", "start", "rewarded"})
        sdk.ads.fire(Ads::Event::Receive, unit);
    step.tick();
    step.tick();
    // Six units load, but only two hooks run; the other four stay silent.
    EXPECT_EQ(scene->hooks, (std::vector<std::string>{"banner", "video"}));
}

TEST_F(Advertising, TheStartAdIsReadyOnlyWhileItMayStillBeShown) {
    EXPECT_FALSE(mgr()->IsReadyStartInterstitialAd());
    sdk.ads.setAvailable("start", true);
    EXPECT_TRUE(mgr()->IsReadyStartInterstitialAd());
    // The unit is still loaded, so the flag alone turns the answer to false.
    mgr()->startAdPending = false;
    EXPECT_FALSE(mgr()->IsReadyStartInterstitialAd());
}

class RewardedVideo : public Advertising {
protected:
    void SetUp() override {
        Advertising::SetUp();
        g_pDataMgr->gold = 1000;
        // The scene keeps its own gold and shown amount, so all are set to 1000 to make the sums
        // below comparable.
        scene->m_iGold = scene->m_iShowGold = 1000;
        sdk.ads.setAvailable("rewarded", true);
    }
    bool coinsFlying() const {
        // The overlay exists for a moment before its coins do, so the pointer alone does not prove
        // that they fly.
        return scene->m_pBezierCoin && !ptest::findAllByImage(scene, "popup/gold.png").empty();
    }
    // The coins fly home and the overlay goes.
    void landCoins() {
        ASSERT_TRUE(step.runUntil([&] { return scene->m_pBezierCoin == nullptr; }, 600, "the coins"));
    }
};

TEST_F(RewardedVideo, PaysOnceAndStartsTheCoinsAFifthOfASecondAfterTheClose) {
    sdk.ads.onShow("rewarded", Ads::ShowResult::Rewarded, 1.0);
    scene->ShowRewardVideo(200, 2);
    step.runFor(1.0);
    step.tick();  // reward and close arrive; the reward is paid on the main thread
    step.tick();
    // 1000 + 200: the gold is paid before any coin moves, and the flight is only for show.
    EXPECT_EQ(g_pDataMgr->gold, 1200);
    ASSERT_NE(scene->m_pBezierCoin, nullptr);
    EXPECT_FALSE(coinsFlying());
    step.runFor(0.25);
    EXPECT_TRUE(coinsFlying());
    landCoins();
    // Landing must not pay the 200 a second time, and the shown amount has to catch up with the
    // paid one.
    EXPECT_EQ(g_pDataMgr->gold, 1200);
    EXPECT_EQ(scene->m_iShowGold, 1200);
    step.runFor(0.6);
    EXPECT_TRUE(inputOn());
}

TEST_F(RewardedVideo, ARewardAfterTheCloseStartsTheCoinsWhenItArrives) {
    sdk.ads.onShow("rewarded", Ads::ShowResult::RewardAfterDismiss, 1.0, 3.0);
    scene->ShowRewardVideo(200, 2);
    // By now the close is in and its loading image has gone, while the reward is still to come.
    step.runFor(2.0);
    EXPECT_EQ(g_pDataMgr->gold, 1000);
    EXPECT_EQ(scene->m_pBezierCoin, nullptr);
    EXPECT_TRUE(inputOn()) << "no dead overlay waits for the reward";
    step.runFor(2.1);
    EXPECT_EQ(g_pDataMgr->gold, 1200);
    EXPECT_TRUE(coinsFlying());
    landCoins();
    EXPECT_EQ(g_pDataMgr->gold, 1200);
}

TEST_F(RewardedVideo, AVideoThatNeverClosesStillLetsItsRewardFlyAfterTheCap) {
    sdk.ads.onShow("rewarded", Ads::ShowResult::NoDismiss);
    scene->ShowRewardVideo(100, 3);
    step.setDt(0.5);
    // Past the 120 s cap and the 0.5 s for the image, so the video counts as closed before the
    // reward is fired.
    step.runFor(121.0);
    EXPECT_TRUE(inputOn());
    sdk.ads.fire(Ads::Event::Reward, "rewarded");
    // Back to normal frames, so that the two ticks take little time and the coins are still in the
    // air when checked.
    step.setDt(ptest::kFrameDt);
    step.tick();
    step.tick();
    EXPECT_EQ(g_pDataMgr->gold, 1100);
    EXPECT_TRUE(coinsFlying()) << "the cap counted as the close";
    // The real close comes after the reward was paid and must neither pay again nor keep the coins
    // from landing.
    sdk.ads.fire(Ads::Event::DidDismiss, "rewarded");
    landCoins();
    EXPECT_EQ(g_pDataMgr->gold, 1100);
}

class TabletAds : public ServicesTest {};

TEST_F(TabletAds, TheHomeBannerIsTheTabletUnit) {
    host.neverAnswerCommand3();
    storeConsent(true, 4);
    Launch();
    engine::Application::getInstance()->setTargetPlatform(static_cast<engine::Application::Platform>(5));
    // A start while a manager exists would keep that manager, so the release is needed for the new
    // platform to take effect.
    SdkBoxMgr::sReleaseSdkBox();
    SdkBoxMgr::sInitSdkBox(false);
    sdk.ads.setAvailable("home_ipad", true);
    mgr()->ShowHomeBannerAd();
    EXPECT_EQ(sdk.ads.shown(), std::vector<std::string>{"home_ipad"});
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
    ShowHookScene();
    sdk.ads.fire(Ads::Event::Receive, "home_ipad");
    // On a tablet this is not the banner unit in use, so the two events give a single hook.
    sdk.ads.fire(Ads::Event::Receive, "home");
    step.tick();
    step.tick();
    EXPECT_EQ(scene->hooks, std::vector<std::string>{"banner"});
}

}  // namespace
}  // namespace servicestest
