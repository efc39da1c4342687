// Application start-up, screen metrics, the host bridge into the game, background and foreground,
// and the teardown.
#include <gtest/gtest.h>

#include <cmath>

#include "data/DataMgr.h"
#include "engine/core/Director.h"
#include "engine/core/MainQueue.h"
#include "engine/core/View.h"
#include "frame/GameApplication.h"
#include "frame/IntroScene.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "host/NativeEntries.h"
#include "play/SpineMgr.h"
#include "services/SdkBoxMgr.h"
#include "skeleton/SkeletonData.h"
#include "support/GameTest.h"

namespace {

using engine::Size;
using engine::Vec2;
using ptest::HostCall;

// Launches the whole game against a recording host and checks the globals, services, screen
// metrics and scenes it sets up, and then what is left after a release or a quit. Calls from the
// host do not act directly: they wait in the main queue until a tick runs them. Some game state is
// static and outlives one launch, so several tests shut down and launch again to see that nothing
// old carries over. Whatever decides a launch, such as stored consent or the host's answer, has to
// be set before it.
class AppTest : public ptest::GameTest {};

TEST_F(AppTest, LaunchBuildsTheGameInOrderAndRunsTheIntro) {
    Launch();
    ASSERT_NE(g_pDataMgr, nullptr);
    ASSERT_NE(g_pSound, nullptr);
    EXPECT_TRUE(GameApplication::sIsDataReady());

    // The library entry logs first; the data manager then asks for the locale and, with no
    // status stored, for the consent status. No consent yet: the services stay off.
    const std::vector<HostCall> calls = host.calls();
    // The checks below index into the list, so the test must stop here if it is too short.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, HostCall::Kind::LogDebug);
    EXPECT_EQ(calls[0].tag, "main");
    EXPECT_EQ(calls[1].kind, HostCall::Kind::DeviceLocale);
    EXPECT_EQ(host.commands(), std::vector<int>{3});
    EXPECT_EQ(SdkBoxMgr::s_pSdkBoxMgr, nullptr);

    const engine::GLContextAttrs attrs = engine::View::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(attrs.multisamplingCount, 0);
    EXPECT_FALSE(director()->isDisplayStats());
    EXPECT_FLOAT_EQ(static_cast<float>(director()->getAnimationInterval()), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), 2.0f);
    EXPECT_EQ(SpineMgr::sLoadedCount(), 3);

    // The intro is the current scene at once and runs from the next frame.
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->GetSceneType(), SCENE_INTRO);
    EXPECT_NE(dynamic_cast<IntroScene*>(current()), nullptr);
    step.tick();
    EXPECT_EQ(running(), current());
}

TEST_F(AppTest, ServicesStartAtLaunchOnlyWithConsentOnRecordOrNoConsentNeeded) {
    const struct {
        bool agreed;
        int city;
        bool started;
    } cases[] = {{true, 0, true}, {false, 4, true}, {false, 1, false}, {false, 3, false}, {false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "agree " << c.agreed << ", city " << c.city);
        storeConsent(c.agreed, c.city);
        // Drops the calls of the previous row, so the count of command 2 belongs to this launch
        // alone.
        host.clear();
        Launch();
        EXPECT_EQ(SdkBoxMgr::s_pSdkBoxMgr != nullptr, c.started);
        const std::vector<int> commands = host.commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), 2), c.started ? 1 : 0);
        // Each row needs a launch from nothing, and the services pointer must be null again for
        // the next row's check to mean anything.
        Shutdown();
        EXPECT_EQ(SdkBoxMgr::s_pSdkBoxMgr, nullptr);
    }
}

struct MetricsCase {
    float frameW, frameH;
    bool exactFit;
    // In points. With a fixed width, 1080 / 320 gives a scale of 3.375, and 1920 / 3.375 gives the
    // height of 568.9.
    Size win;
    // Half of what the window has beyond the design height of 480: (568.9 - 480) / 2 = 44.4, and 0
    // where the height is exactly 480.
    float uiCenterY;
    // Frame pixels per point on each axis. They differ only in the stretched rows: 1536 / 320 =
    // 4.8 but 2048 / 480 = 4.2667.
    float scaleX, scaleY;
};

// GameTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class ScreenMetrics : public ptest::GameTest, public testing::WithParamInterface<MetricsCase> {};

TEST_P(ScreenMetrics, FollowTheScreensShape) {
    const MetricsCase& c = GetParam();
    Launch(Size(c.frameW, c.frameH));
    EXPECT_EQ(GameApplication::sIsExactFit(Size(c.frameW, c.frameH)), c.exactFit);
    EXPECT_EQ(g_OriWinSize, Size(c.frameW, c.frameH));
    EXPECT_EQ(director()->getView()->getResolutionPolicy(),
              c.exactFit ? engine::ResolutionPolicy::EXACT_FIT : engine::ResolutionPolicy::FIXED_WIDTH);
    // The expected sizes are rounded to one decimal, 568.9 for 568.889, so the tolerance has to
    // cover that rounding.
    EXPECT_NEAR(g_WinSize.width, c.win.width, 0.05);
    EXPECT_NEAR(g_WinSize.height, c.win.height, 0.05);
    EXPECT_NEAR(g_WinCenter.x, c.win.width / 2, 0.05);
    EXPECT_NEAR(g_WinCenter.y, c.win.height / 2, 0.05);
    EXPECT_NEAR(g_fUiCenterY, c.uiCenterY, 0.05);
    EXPECT_NEAR(g_fScaleFactorX, c.scaleX, 1e-3);
    EXPECT_NEAR(g_fScaleFactorY, c.scaleY, 1e-3);
    // The safe area is never filled.
    EXPECT_EQ(g_SafeAreaRect, engine::Rect());
    EXPECT_EQ(g_iSafeTopY, 0);
    EXPECT_EQ(g_iSafeBottomY, 0);
}

// Height over width picks the policy. 2048 / 1536 = 1.33 is stretched while 960 / 640 = 1.5 is
// not, so the row at exactly 1.5 guards the edge of the comparison.
INSTANTIATE_TEST_SUITE_P(Frames, ScreenMetrics,
                         testing::Values(
                             // Taller than 1.5: the width is 320 points and the height follows.
                             MetricsCase{1080, 1920, false, Size(320, 568.9f), 44.4f, 3.375f, 3.375f},
                             MetricsCase{720, 1280, false, Size(320, 568.9f), 44.4f, 2.25f, 2.25f},
                             MetricsCase{1440, 3200, false, Size(320, 711.1f), 115.6f, 4.5f, 4.5f},
                             // Exactly 1.5: fixed width, and the window is the design size.
                             MetricsCase{640, 960, false, Size(320, 480), 0, 2, 2},
                             // Below 1.5: stretched on both axes.
                             MetricsCase{1536, 2048, true, Size(320, 480), 0, 4.8f, 4.2667f},
                             MetricsCase{768, 1024, true, Size(320, 480), 0, 2.4f, 2.1333f},
                             MetricsCase{1200, 1600, true, Size(320, 480), 0, 3.75f, 3.3333f}));

TEST_F(AppTest, AHostStatusReachesTheDataManagerOnTheMainThreadAtTheNextFrame) {
    // Launching sends command 3 itself. The host must stay silent, or its own answer could change
    // the value this test watches.
    host.neverAnswerCommand3();
    // Before launch there is no data manager: the command is dropped.
    nativeArgInt1(3, 4);
    nativeArgInt1(2, 0);
    // An empty queue shows that the early commands were discarded, not kept for the data manager
    // that launches next.
    EXPECT_EQ(engine::pendingMainQueue(), 0u);

    Launch();
    EXPECT_EQ(g_pDataMgr->citizen, 0);
    host.injectArgInt1(3, 2);  // from the host thread
    host.injectArgInt1(7, 1);  // unknown commands are dropped
    EXPECT_EQ(g_pDataMgr->citizen, 0) << "nothing may change on the host thread";
    step.tick();
    // The value is translated on the way: status 2 becomes 4, while status 1 stays 1 in the next
    // test. The translated number is also the one written to the store.
    EXPECT_EQ(g_pDataMgr->citizen, 4);
    EXPECT_EQ(env().store().flushedValues().at("city"), 4);
}

TEST_F(AppTest, AStatusPostedForAnEarlierDataManagerGoesToTheCurrentOne) {
    host.neverAnswerCommand3();
    Launch();
    // Posted but not run, since no tick comes before the shutdown. The waiting call outlives this
    // data manager, so it must find the current one when it runs; a pointer kept from the time of
    // posting would be dangling.
    nativeArgInt1(3, 1);
    Shutdown();
    Launch();
    step.tick();
    EXPECT_EQ(g_pDataMgr->citizen, 1);
}

TEST_F(AppTest, BackgroundStopsFramesAndSoundForegroundBringsThemBack) {
    Launch();
    step.tick();
    const uint64_t frames = director()->getTotalFrames();
    host.enterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_TRUE(ZoSound::s_bRealSuspend);
    // These ticks are not made up later: after the return, one tick adds exactly one frame.
    step.ticks(5);
    EXPECT_EQ(director()->getTotalFrames(), frames);

    host.enterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_FALSE(ZoSound::s_bRealSuspend);
    EXPECT_TRUE(audio.count(ptest::AudioOp::ResumeMusic) > 0);
    step.tick();
    EXPECT_EQ(director()->getTotalFrames(), frames + 1);
}

TEST_F(AppTest, ForegroundReschedulesTheDailyReminderWhenDue) {
    Launch();
    step.tick();
    g_pDataMgr->setting.push = true;
    // Exactly one full wait ago, so the test sits on the edge where the reminder becomes due.
    g_pDataMgr->notificationTime = env().unixSeconds() - DataMgr::kDailyWait;
    host.clear();
    host.enterBackground();
    host.enterForeground();
    EXPECT_EQ(host.pendingNotifications().count(DataMgr::kNotificationId), 1u);
}

TEST_F(AppTest, ReleaseActsOnceAndFreesEverything) {
    Launch();
    step.tick();
    GameApplication* app = GameApplication::sGetInstance();
    ASSERT_NE(app, nullptr);
    settleSaves();
    // The release counts are compared as differences, because releases from earlier launches may
    // already be in them.
    const skeleton::ReleaseCounts before = skeleton::releaseCounts();
    const skeleton::LiveCounts loaded = skeleton::liveCounts();
    const int cached = SpineMgr::sLoadedCount();
    app->Release(1);
    EXPECT_TRUE(app->released);
    // The skeletons go with the runtime's shared state, once.
    const skeleton::ReleaseCounts after = skeleton::releaseCounts();
    EXPECT_EQ(after.sharedBatch, before.sharedBatch + 1);
    EXPECT_EQ(after.twoColorBatch, before.twoColorBatch + 1);
    EXPECT_EQ(after.runtimeStatics, before.runtimeStatics + 1);
    // The live data falls by exactly the number of cached skeletons, so each was freed and none
    // was left behind.
    EXPECT_EQ(skeleton::liveCounts().data, loaded.data - size_t(cached));
    EXPECT_EQ(g_pDataMgr, nullptr);
    EXPECT_EQ(g_pSound, nullptr);
    EXPECT_EQ(ZoScene::s_pNowScene, nullptr);
    EXPECT_EQ(SpineMgr::sLoadedCount(), 0);
    EXPECT_FALSE(GameApplication::sIsDataReady());
    // A second release must change nothing: the shared batch count stays where the first call left
    // it.
    app->Release(0);  // the destructor's call
    EXPECT_EQ(g_pDataMgr, nullptr);
    EXPECT_EQ(skeleton::releaseCounts().sharedBatch, after.sharedBatch);
    Shutdown();
}

TEST_F(AppTest, ARelaunchStartsFreshAfterAQuit) {
    host.answerCommand3(2);
    Launch();
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
    current()->HideQuitPopup(0);
    ASSERT_TRUE(step.runUntil([&] { return director()->isEnded(); }, 600, "the end"));
    // The quit leaves the scene change guard set. It is static, so it is still set when the second
    // launch begins.
    EXPECT_TRUE(ZoScene::s_bChangeScene);

    // In the same process: the guard and the intro's decision must not carry over.
    ptest::resetEngineState();
    host.attach();
    Launch();
    // The launch itself has to clear the guard; while it is set, a change of scene counts as under
    // way, and the intro still has to move on to the title.
    EXPECT_FALSE(ZoScene::s_bChangeScene);
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
}

}  // namespace
