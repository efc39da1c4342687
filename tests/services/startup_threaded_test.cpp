// Services start-up, consent and the analytics events, against the SDK stand-ins.
#include <gtest/gtest.h>

#include "ServicesTest.h"
#include "data/DataMgr.h"
#include "engine/core/Scheduler.h"
#include "frame/GdprScene.h"
#include "play/GameScene.h"
#include "play/PausePopup.h"
#include "services/SdkBoxAdmobMgr.h"

namespace servicestest {
namespace {

using Services = ServicesTest;

int Commands(ptest::FakeHost& host, int command) {
    int n = 0;
    for (int c : host.commands()) n += c == command;
    return n;
}

TEST_F(Services, ConsentOnRecordStartsEveryServiceAtLaunchInOrder) {
    std::vector<std::string> order;  // launch and this test run on the main thread
    sdk::CallLog::setObserver([&order](const sdk::SdkCall& c) {
        // Keeps only the start-up calls, so other calls in between do not disturb the compared
        // order.
        if (c.name == "init" || c.name == "create" || c.name == "setListener")
            order.push_back(c.service + " " + c.name);
    });
    StartWithConsent();
    // Removed once start-up is over, because the observer refers to a vector that lives only in
    // this test.
    sdk::CallLog::setObserver(nullptr);
    ASSERT_NE(mgr(), nullptr);
    EXPECT_EQ(Commands(host, 2), 1) << "the consent notice";
    EXPECT_EQ(order, (std::vector<std::string>{"analytics init", "services init", "services create",
                                               "ads setListener", "ads init"}))
        << "analytics, the game services, then the ads";
    EXPECT_EQ(sdk.services.log().calls("create")[0].args[0], "snapshots");
    EXPECT_TRUE(mgr()->startAdPending);
    EXPECT_TRUE(mgr()->gpgStarted);
    EXPECT_EQ(eventValues("time_count", "time_value"), TimeValues(0, 0)) << "time_00 at once";
    EXPECT_TRUE(sdk.ads.cached().empty()) << "every unit counts as requested at start-up";
}

TEST_F(Services, WithoutConsentNothingStartsAndNothingIsSent) {
    host.neverAnswerCommand3();
    storeConsent(false, 0);
    Launch();
    // The intro gives up on the host's answer and asks the player.
    ASSERT_TRUE(runUntilSceneReady(SCENE_GDPR, 60 * 20));
    // Two minutes would let a minute timer fire twice, had one been started.
    step.runFor(120);
    EXPECT_EQ(mgr(), nullptr);
    EXPECT_EQ(Commands(host, 2), 0);
    EXPECT_TRUE(sdk.analytics.log().calls().empty());
    EXPECT_TRUE(sdk.ads.log().calls().empty());
    EXPECT_TRUE(sdk.services.log().calls().empty());
}

TEST_F(Services, AnAgreeOnTheConsentScreenStartsTheServicesAtOnce) {
    host.neverAnswerCommand3();
    storeConsent(false, 1);
    Launch();
    ASSERT_TRUE(runUntilSceneReady(SCENE_GDPR));
    EXPECT_EQ(mgr(), nullptr);
    auto* consent = dynamic_cast<GdprScene*>(running());
    ASSERT_NE(consent, nullptr);
    consent->ClickAgreeBtn(nullptr);
    // No frame is stepped after the click, so the start has to happen inside the click handler.
    ASSERT_NE(mgr(), nullptr);
    EXPECT_EQ(eventValues("time_count", "time_value"), TimeValues(0, 0));
    EXPECT_EQ(Commands(host, 2), 1);
}

TEST_F(Services, ASecondStartOnlySendsTheConsentNoticeAgain) {
    StartWithConsent();
    SdkBoxMgr* first = mgr();
    SdkBoxMgr::sInitSdkBox(false);
    EXPECT_EQ(mgr(), first);
    // One notice from the launch and one from the repeated call, while the counts below stay at
    // one.
    EXPECT_EQ(Commands(host, 2), 2);
    EXPECT_EQ(sdk.analytics.initCount(), 1);
    EXPECT_EQ(sdk.ads.log().calls("init").size(), 1u);
    EXPECT_EQ(eventValues("time_count", "time_value").size(), 1u);
}

TEST_F(Services, AWithdrawalStopsEventsAdsAndTimersAndAnAgreeLiftsItAtOnce) {
    storeConsent(true, 1);
    Launch();
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
    ASSERT_TRUE(SdkBoxMgr::sDataUseAllowed());
    ShowHookScene();
    // Both ads are ready, so the silence below comes from the withdrawal and not from a missing
    // ad.
    sdk.ads.setAvailable("rewarded", true);
    sdk.ads.setAvailable("home", true);
    sdk.analytics.log().clear();
    sdk.ads.log().clear();

    g_pDataMgr->SaveUserDefalutAgree(false);
    mgr()->FirebaseLogEvent("level_play", {{"level_name", "play_0001"}});
    EXPECT_FALSE(mgr()->IsReadyRewardedVideoAd());
    mgr()->ShowRewardedVideoAd();
    mgr()->ShowHomeBannerAd();
    EXPECT_FALSE(mgr()->ShowMapInterstitialAd());
    mgr()->HideHomeBannerAd();
    step.runFor(61);  // the minute timer fires, and sends nothing
    EXPECT_TRUE(sdk.analytics.events().empty());
    EXPECT_TRUE(sdk.ads.shown().empty());
    EXPECT_TRUE(sdk.ads.cached().empty());
    EXPECT_EQ(sdk.ads.hidden(), std::vector<std::string>{"home"}) << "a banner may still be hidden";
    EXPECT_TRUE(inputOn());

    g_pDataMgr->SaveUserDefalutAgree(true);
    // No new start is needed, as the same manager sends again on the very next call.
    mgr()->FirebaseLogEvent("level_play", {{"level_name", "play_0001"}});
    EXPECT_EQ(eventValues("level_play", "level_name"), std::vector<std::string>{"play_0001"});
    EXPECT_TRUE(mgr()->IsReadyRewardedVideoAd());
}

TEST_F(Services, TimeCountSendsAnHourOfMinutesAndRestartsInTheNextRun) {
    StartOnTheConsentScreen();
    // One-second frames make each minute 60 steps.
    step.setDt(1.0);
    step.runFor(59);
    EXPECT_EQ(eventValues("time_count", "time_value"), TimeValues(0, 0));
    step.runFor(1);
    EXPECT_EQ(eventValues("time_count", "time_value"), TimeValues(0, 1)) << "the first firing after 60 s";
    // With the first minute this makes 3960 s, or 66 minutes; the values still end at time_60,
    // which is 61 events in all.
    step.runFor(60 * 60 + 300);
    EXPECT_EQ(eventValues("time_count", "time_value"), TimeValues(0, 60)) << "and nothing after the hour";

    // A full shutdown and launch, after which the count has to begin at time_00 again and not
    // where it stopped.
    Shutdown();
    sdk.analytics.log().clear();
    // The one-second frames were only for the long wait, so the launch runs at the normal step.
    step.setDt(ptest::kFrameDt);
    LaunchToTitle();
    EXPECT_EQ(eventValues("time_count", "time_value"), TimeValues(0, 0));
}

struct NewUserCase {
    const char* name;
    bool newUser;
    int startMinutes;
    std::vector<std::string> expected;  // over the first 70 minutes
};

class NewUser : public ServicesTest, public testing::WithParamInterface<NewUserCase> {};

TEST_P(NewUser, SendsTheMinutesUpToSixty) {
    const NewUserCase& c = GetParam();
    // The values are set when the data exists but the services do not, because the start decides
    // whether this timer runs and from which minute.
    StartOnTheConsentScreen([&] {
        g_pDataMgr->newUser = c.newUser;
        g_pDataMgr->newUserMinutes = c.startMinutes;
    });
    // Someone who is not new gets no timer at all, rather than one that sends nothing.
    EXPECT_EQ(engine::Director::getInstance()->getScheduler()->isScheduled("new_user", mgr()), c.newUser);
    step.setDt(1.0);
    // Ten minutes more than the longest case needs. Starting at 30 gives 31 values, time_30 to
    // time_60, and the rest of the time must stay silent.
    step.runFor(70 * 60);
    EXPECT_EQ(eventValues("ntime", "time_value"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Minutes, NewUser,
                         testing::Values(NewUserCase{"FromTheStart", true, 0, TimeValues(0, 60)},
                                         NewUserCase{"HalfAnHourIn", true, 30, TimeValues(30, 60)},
                                         NewUserCase{"NotNew", false, 0, {}}),
                         [](const testing::TestParamInfo<NewUserCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Services, AStartedLevelLogsItsNumber) {
    StartWithConsent();
    // Set before the scene change, as the started level takes its number from here; 1 is padded to
    // four digits as play_0001.
    g_pDataMgr->playLevel = 1;
    scene->ChangeShadowScene(SCENE_GAME, 0);
    ASSERT_TRUE(runUntilSceneReady(SCENE_GAME));
    EXPECT_EQ(eventValues("level_play", "level_name"), std::vector<std::string>{"play_0001"});
}

TEST_F(Services, LeavingALevelFromThePausePopupLogsItsFail) {
    StartWithConsent();
    g_pDataMgr->unlockLevel = 3;
    g_pDataMgr->playLevel = 3;
    scene->ChangeShadowScene(SCENE_GAME, 0);
    ASSERT_TRUE(runUntilSceneReady(SCENE_GAME));
    auto* play = dynamic_cast<GameScene*>(running());
    ASSERT_NE(play, nullptr);
    play->ShowPausePopup(false);
    ASSERT_NE(play->m_pPausePopup, nullptr);
    step.runFor(1.0);
    play->m_pPausePopup->ClickQuit(nullptr);
    // Checked straight after the click, so the event must go out at once and not when the next
    // scene is up.
    EXPECT_EQ(eventValues("level_fail", "level_name"), std::vector<std::string>{"fail_0003"});
}

TEST_F(Services, AClearedLevelLogsItsLevelAndStars) {
    StartWithConsent();
    g_pDataMgr->unlockLevel = 12;
    g_pDataMgr->ClearLevel(12, 5000, 3, 0, true, 0);
    EXPECT_EQ(eventValues("level_clear", "level_name"), std::vector<std::string>{"clear_0012"});
    // The star value carries the level as well: 3 stars on level 12 give star3_0012.
    EXPECT_EQ(eventValues("level_clear", "star_count"), std::vector<std::string>{"star3_0012"});
}

TEST_F(Services, TheReleaseStopsTheTimersAndLateCallbacksFindNothing) {
    StartWithConsent();
    // After the release this serves only as a key for the scheduler query and must not be
    // dereferenced.
    SdkBoxMgr* old = mgr();
    sdk.ads.setAvailable("rewarded", true);
    sdk.ads.onShow("rewarded", sdk::StandInAds::ShowResult::Rewarded, 1.0);
    scene->ShowRewardVideo(200, 2);
    // Read while the video is still open, so the 200 are not in it yet.
    const int gold = g_pDataMgr->gold;
    // Released between the show and its reward, which is due at 1.0 s.
    SdkBoxMgr::sReleaseSdkBox();
    EXPECT_EQ(mgr(), nullptr);
    EXPECT_EQ(SdkBoxAdmobMgr::s_pSdkBoxAdmobMgr, nullptr);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    EXPECT_FALSE(scheduler->isScheduled("firebase", old));
    step.setDt(1.0);
    // Also beyond the 120 s cap for an ad that does not close.
    step.runFor(130);  // the video's events and every timer would have come by now
    EXPECT_EQ(g_pDataMgr->gold, gold) << "the listener was gone before its events";
    // The one event is the time_00 from the launch; two more minutes have added nothing.
    EXPECT_EQ(eventValues("time_count", "time_value").size(), 1u);
}

}  // namespace
}  // namespace servicestest
