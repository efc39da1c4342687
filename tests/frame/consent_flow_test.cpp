// The way from the intro to the title: consent on record, region status stored or asked for,
// inside or outside the region, late, repeated or missing answers, and the consent screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/DataMgr.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/TaskPool.h"
#include "engine/ui/Sprite.h"
#include "frame/BuildSettings.h"
#include "frame/GdprScene.h"
#include "frame/IntroScene.h"
#include "frame/TimeCaps.h"
#include "frame/ZoScene.h"
#include "services/SdkBoxMgr.h"
#include "support/GameTest.h"
#include "support/Inject.h"
#include "support/SceneQuery.h"

namespace {

// Runs the start of the game against a fake host whose answers the tests time. The helpers read
// the state a player would notice, input and loading image, and the commands the host received.
class ConsentFlow : public ptest::GameTest {
protected:
    bool inputOn() const { return director()->getEventDispatcher()->isEnabled(); }
    bool loadingShown() const {
        ZoScene* s = running();
        // Checked step by step, because there may be no running scene yet and a scene may not have
        // made its loading image.
        return s && s->m_pLoadingImg && s->m_pLoadingImg->isVisible();
    }
    // The tests follow two commands: 3 asks for the region status, and 2 goes out once when the
    // services start. The list is kept in a local so that begin and end belong to one vector.
    int commandCount(int command) const {
        const std::vector<int> c = host.commands();
        return static_cast<int>(std::count(c.begin(), c.end(), command));
    }
    // The intro has entered and 1.5 s passed: its decision is made in this frame.
    void runSplash() {
        step.tick();
        ASSERT_EQ(runningType(), SCENE_INTRO);
        // The first tick brings the intro in, and this one lets its clock start. Only then does
        // the splash time count in full.
        step.tick();
        step.runFor(IntroScene::kSplashSeconds);
    }
};

// What is on record at the start, the scene it must lead to, and whether the services must be
// running at the splash mark.
struct StoredCase {
    const char* name;
    bool agreed;
    int city;
    int expectedScene;
    bool servicesAtTheMark;
};

class StoredConsent : public ConsentFlow, public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredConsent, DecidesAtTheSplashMarkWithoutWaitingForTheHost) {
    const StoredCase& c = GetParam();
    // With a silent host, only the stored values can lead to a decision, so any waiting for an
    // answer would show as a missing scene change.
    host.neverAnswerCommand3();
    storeConsent(c.agreed, c.city);
    Launch();
    const bool servicesAtLaunch = SdkBoxMgr::s_pSdkBoxMgr != nullptr;
    step.tick();
    step.tick();
    // One frame short of the mark, so the next tick is the first in which the intro may decide.
    step.runFor(IntroScene::kSplashSeconds - 1.0 / 60);
    EXPECT_FALSE(ZoScene::s_bChangeScene) << "not before 1.5 s";
    step.tick();
    EXPECT_TRUE(ZoScene::s_bChangeScene);
    // The services can already be up after the launch, and then their state at the mark says
    // nothing about the decision. So this is checked only without consent and when they were not
    // running yet.
    if (!c.agreed && !servicesAtLaunch) {
        EXPECT_EQ(SdkBoxMgr::s_pSdkBoxMgr != nullptr, c.servicesAtTheMark);
    }
    ASSERT_TRUE(runUntilSceneReady(c.expectedScene));
    EXPECT_TRUE(inputOn());
}

// Consent on record leads to the title whatever the city. Without it only city 4 does, while 1 and
// 3 lead to the consent scene. The case names become part of the test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredConsent,
    testing::Values(StoredCase{"AgreedBefore", true, 0, SCENE_MAIN, true},
                    StoredCase{"AgreedInsideTheRegion", true, 1, SCENE_MAIN, true},
                    StoredCase{"NoConsentNeeded", false, 4, SCENE_MAIN, true},
                    StoredCase{"InsideTheRegion", false, 1, SCENE_GDPR, false},
                    StoredCase{"Korean", false, 3, SCENE_GDPR, false},
                    // Consent withdrawn in the settings: "agree" false with the region on record.
                    StoredCase{"Withdrawn", false, 1, SCENE_GDPR, false}),
    [](const testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

// The host's answer and what must come of it. The city depends on the locale too: answer 2 gives 4
// for "en" but 3 for "ko", and only the first starts the services.
struct AnswerCase {
    const char* name;
    const char* locale;
    int answer;
    int expectedCity;
    int expectedScene;
    bool services;
    bool stored;
};

class HostAnswer : public ConsentFlow, public testing::WithParamInterface<AnswerCase> {};

TEST_P(HostAnswer, TheIntroWaitsBehindTheLoadingImageUntilTheStatusArrives) {
    const AnswerCase& c = GetParam();
    host.setLocale(c.locale);
    // The answer comes at 3 s, well after the 1.5 s mark, so the intro has to reach the mark
    // without a status and start waiting.
    host.answerCommand3(c.answer, 3.0);
    Launch();
    EXPECT_EQ(commandCount(3), 1);
    runSplash();
    EXPECT_TRUE(IntroScene::s_bWait);
    EXPECT_TRUE(loadingShown());
    EXPECT_FALSE(inputOn());
    EXPECT_FALSE(ZoScene::s_bChangeScene);

    // 240 frames are 4 s at 60 frames a second, enough for the 1.5 s or so that are left until the
    // answer.
    ASSERT_TRUE(step.runUntil([] { return ZoScene::s_bChangeScene; }, 240, "the answer"));
    EXPECT_EQ(g_pDataMgr->citizen, c.expectedCity);
    EXPECT_EQ(SdkBoxMgr::s_pSdkBoxMgr != nullptr, c.services);
    EXPECT_EQ(commandCount(2), c.services ? 1 : 0);
    // The unknown answer 9 sets the city to 1 in memory but does not write it, so the next start
    // asks again.
    EXPECT_EQ(env().store().flushedValues().count("city") != 0, c.stored);
    ASSERT_TRUE(runUntilSceneReady(c.expectedScene));
    EXPECT_TRUE(inputOn());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HostAnswer,
    testing::Values(AnswerCase{"Outside", "en", 2, 4, SCENE_MAIN, true, true},
                    AnswerCase{"OutsideKorean", "ko", 2, 3, SCENE_GDPR, false, true},
                    AnswerCase{"Inside", "en", 1, 1, SCENE_GDPR, false, true},
                    // A value of no known meaning: consent is asked for, nothing is remembered.
                    AnswerCase{"Unknown", "en", 9, 1, SCENE_GDPR, false, false}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(ConsentFlow, AnAnswerBeforeTheMarkIsRememberedAndTheLoadingImageGoesQuickly) {
    host.answerCommand3(2, 0.2);
    Launch();
    step.tick();
    step.runFor(0.5);
    EXPECT_TRUE(IntroScene::s_bResultCitizen);
    EXPECT_FALSE(ZoScene::s_bChangeScene);
    // The rest of the splash time plus one frame; the 0.5 s above are already used up, so the
    // total matches runSplash.
    step.runFor(IntroScene::kSplashSeconds - 0.5 + 1.0 / 60);
    EXPECT_TRUE(ZoScene::s_bChangeScene);
    // Even with the status known the image appears for the scene change, but it must not stay:
    // half a second later it is gone and input is back.
    EXPECT_TRUE(loadingShown());
    step.runFor(0.5);
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(inputOn());
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
}

// A host that answers the status request at once, from its own thread, while the data manager
// that asked is still being built.
class InstantHost : public ptest::FakeHost {
public:
    void callArg0(int command) override {
        // The base records the command first, so commands() still lists it. The answer is then
        // injected before this call returns, which is the earliest moment it can arrive.
        FakeHost::callArg0(command);
        if (command == kCommandConsentStatus) injectArgInt1(kCommandConsentStatus, kStatusOutsideRegion);
    }
};

TEST_F(ConsentFlow, AnAnswerGivenWhileTheDataManagerIsBuiltIsNotLost) {
    host.neverAnswerCommand3();
    InstantHost instant;
    instant.neverAnswerCommand3();
    // Has to be in place before Launch, since the request goes out while the data manager is being
    // built.
    host::setBridge(&instant);
    Launch();
    step.tick();
    // The usual host comes back before the local one goes out of scope, so the bridge is never
    // left pointing at a destroyed object.
    host::setBridge(&host);
    EXPECT_EQ(instant.commands(), std::vector<int>{3});
    EXPECT_EQ(g_pDataMgr->citizen, 4);
    runSplash();
    EXPECT_TRUE(ZoScene::s_bChangeScene) << "the status is known at the splash mark";
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
}

TEST_F(ConsentFlow, WithoutAnAnswerTheConsentSceneFollowsAndALateAnswerOnlyStores) {
    host.answerCommand3(2, 60.0);
    Launch();
    runSplash();
    ASSERT_TRUE(loadingShown());
    // The wait for an answer is counted from the splash mark, not from the launch. This stops one
    // frame before it runs out.
    step.runFor(timecaps::kConsentAnswerSeconds - 1.0 / 60);
    EXPECT_FALSE(ZoScene::s_bChangeScene);
    step.tick();
    EXPECT_TRUE(ZoScene::s_bChangeScene);
    ASSERT_TRUE(runUntilSceneReady(SCENE_GDPR));
    EXPECT_TRUE(inputOn());
    // The fallback moves on to the consent scene without deciding the status: the city stays 0 and
    // unstored, so a later answer can still fill it in.
    EXPECT_EQ(g_pDataMgr->citizen, 0);
    EXPECT_EQ(env().store().flushedValues().count("city"), 0u) << "the fallback stores nothing";

    // 4000 frames are more than 66 s, which covers the answer due at 60 s.
    ASSERT_TRUE(step.runUntil([] { return g_pDataMgr->citizen != 0; }, 4000, "the late answer"));
    step.tick();
    EXPECT_EQ(g_pDataMgr->citizen, 4);
    EXPECT_FALSE(ZoScene::s_bChangeScene);
    EXPECT_EQ(runningType(), SCENE_GDPR);
    // City 4 would have led to the title during the intro. Arriving now, it neither changes the
    // scene nor starts the services, since the player is already being asked.
    EXPECT_EQ(SdkBoxMgr::s_pSdkBoxMgr, nullptr);
}

TEST_F(ConsentFlow, ARepeatedAnswerActsOnce) {
    host.answerCommand3Repeatedly({2, 1, 2}, 2.0, 0.3);
    Launch();
    runSplash();
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
    ZoScene* title = current();
    step.runFor(2.0);
    // Makes sure that all three answers were delivered; otherwise the checks below would pass
    // without testing the repeats. The answer 1 in the middle must not turn city 4 into 1.
    EXPECT_EQ(host.pendingAnswers(), 0u);
    EXPECT_EQ(current(), title);
    EXPECT_FALSE(ZoScene::s_bChangeScene);
    EXPECT_EQ(g_pDataMgr->citizen, 4);
    EXPECT_EQ(commandCount(2), 1);
}

TEST_F(ConsentFlow, AnAnswerAfterTheIntroLeftNeverMovesAnotherScene) {
    // Consent on record: the intro goes to the title at the mark; the status is asked anyway.
    storeConsent(true, 0);
    // Answer 1 would send a waiting intro to the consent scene, so a wrong move would be easy to
    // see from the map.
    host.answerCommand3(1, 4.0);
    Launch();
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
    current()->ChangeShadowScene(SCENE_MAP, 0);
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAP));
    ZoScene* map = current();
    ASSERT_TRUE(step.runUntil([] { return g_pDataMgr->citizen == 1; }, 600, "the answer"));
    // The city has been updated; the extra second gives any scene change it might have caused time
    // to happen.
    step.runFor(1.0);
    EXPECT_EQ(current(), map);
    EXPECT_FALSE(ZoScene::s_bChangeScene);
}

// Starts each test on the consent scene, reached through a stored city of 1 without consent, so no
// host answer is needed to get there.
class ConsentScreen : public ConsentFlow {
protected:
    void open(const char* locale) {
        host.setLocale(locale);
        storeConsent(false, 1);
        Launch();
        // A failed assertion returns only from this helper, so scene would stay null and the test
        // body would go on with it.
        ASSERT_TRUE(runUntilSceneReady(SCENE_GDPR));
        scene = dynamic_cast<GdprScene*>(current());
        ASSERT_NE(scene, nullptr);
    }
    GdprScene* scene = nullptr;
};

TEST_F(ConsentScreen, LinksOpenThePagesOfTheLanguage) {
    open("ko");
    engine::TaskPool::getInstance()->waitIdle();  // the effects' preload, on its worker
    scene->ClickTermsBtn(nullptr);
    // The sender is what makes the difference: null above opens the page silently, while this
    // press also plays the click, hence one sound for two pages.
    scene->ClickPolicyBtn(scene);
    EXPECT_EQ(host.urls(),
              (std::vector<std::string>{buildsettings::kTermsUrlKorean, buildsettings::kPrivacyUrlKorean}));
    // Only a press with a sender clicks.
    EXPECT_EQ(audio.count(ptest::AudioOp::PlayEffect, "sound_ogg/button_click.ogg"), 1) << audio.dump();
}

TEST_F(ConsentScreen, OtherLanguagesShareOnePage) {
    open("fr");
    scene->ClickTermsBtn(nullptr);
    scene->ClickPolicyBtn(nullptr);
    EXPECT_EQ(host.urls(), (std::vector<std::string>{buildsettings::kTermsUrl, buildsettings::kPrivacyUrl}));
}

TEST_F(ConsentScreen, AgreeStoresTheConsentStartsTheServicesAndGoesToTheTitle) {
    open("en");
    EXPECT_EQ(SdkBoxMgr::s_pSdkBoxMgr, nullptr);
    engine::Node* agree = ptest::find(scene, "agree");
    // The button may sit one level below the scene, inside a container, so the children of each
    // child are searched when the first lookup finds nothing.
    if (!agree) {
        for (engine::Node* child : scene->getChildren()) {
            if (engine::Node* found = child->getChildByName("agree")) agree = found;
        }
    }
    ASSERT_NE(agree, nullptr);
    // Half the content size is the button's middle in its own coordinates. Touches are given in
    // window coordinates, so the point has to be converted first.
    ptest::tap(agree->convertToWorldSpace(
        engine::Vec2(agree->getContentSize().width / 2, agree->getContentSize().height / 2)));
    EXPECT_TRUE(g_pDataMgr->agree);
    // The consent is already flushed to the store right after the tap, before the scene changes,
    // so leaving the game now would not lose it.
    EXPECT_EQ(env().store().flushedValues().at("agree"), 1);
    EXPECT_NE(SdkBoxMgr::s_pSdkBoxMgr, nullptr);
    EXPECT_EQ(commandCount(2), 1);

    // Taps during the closing vignette open nothing.
    scene->ClickTermsBtn(scene);
    scene->ClickTermsBtn(scene);
    EXPECT_TRUE(host.urls().empty());
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
}

}  // namespace
