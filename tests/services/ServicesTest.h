#pragma once
// A game with the SDK stand-ins installed (their callbacks on threads "ads" and "services"), and a
// quiet screen that records every service hook the manager calls on the current scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/DataMgr.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "sdk/CallLog.h"
#include "services/SdkBoxMgr.h"
#include "support/FakeSdk.h"
#include "support/GameTest.h"

namespace servicestest {

// The hooks as they came, one word each: "sign 1", "save", "save fail", "load", "load fail",
// "time 12", "banner", "video".
class HookScene : public ZoScene {
public:
    HookScene() : ZoScene(SCENE_MAIN, 0) {}
    void ReadyHomeBanner() override { hooks.push_back("banner"); }
    void ReadyVideo() override { hooks.push_back("video"); }
    void GoogleSign(bool signedIn) override { hooks.push_back(signedIn ? "sign 1" : "sign 0"); }
    void UpdateLastSaveTime(int64_t seconds) override { hooks.push_back("time " + std::to_string(seconds)); }
    void SaveCloud() override { hooks.push_back("save"); }
    void SaveCloudFail() override { hooks.push_back("save fail"); }
    void LoadCloud() override { hooks.push_back("load"); }
    void LoadCloudFail(bool) override { hooks.push_back("load fail"); }
    int count(const std::string& hook) const {
        int n = 0;
        for (const std::string& h : hooks) n += h == hook;
        return n;
    }

    std::vector<std::string> hooks;
};

class ServicesTest : public ptest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        sdk.install();
    }
    void TearDown() override {
        Shutdown();
        sdk.uninstall();
        GameTest::TearDown();
    }

    // Consent on record, launched, on the title; then the hook screen runs.
    void StartWithConsent() {
        LaunchToTitle();
        ShowHookScene();
    }
    // The player is asked for consent and agrees: the services start at a known moment, after
    // `before` has run.
    void StartOnTheConsentScreen(const std::function<void()>& before = nullptr) {
        host.neverAnswerCommand3();
        storeConsent(false, 1);
        Launch();
        ASSERT_TRUE(runUntilSceneReady(SCENE_GDPR));
        ASSERT_EQ(mgr(), nullptr);
        if (before) before();
        g_pDataMgr->SaveUserDefalutAgree(true);
        SdkBoxMgr::sInitSdkBox(false);
    }
    void ShowHookScene() {
        scene = new HookScene();
        director()->replaceScene(scene);
        ASSERT_TRUE(
            step.runUntil([&] { return director()->getRunningScene() == scene; }, 600, "the hook scene"));
    }
    static SdkBoxMgr* mgr() { return SdkBoxMgr::s_pSdkBoxMgr; }
    bool inputOn() const { return director()->getEventDispatcher()->isEnabled(); }
    static bool soundSuspended() { return ZoSound::s_bRealSuspend; }

    // The values of parameter `key` of the events of that name, in order.
    std::vector<std::string> eventValues(const std::string& name, const std::string& key) const {
        std::vector<std::string> out;
        for (const sdk::SdkCall& c : sdk.analytics.events()) {
            if (c.args[0] == name) out.push_back(c.parameters.at(key));
        }
        return out;
    }

    ptest::FakeSdk sdk;
    HookScene* scene = nullptr;
};

// "time_00", "time_01", ... for minutes from..to.
inline std::vector<std::string> TimeValues(int from, int to) {
    std::vector<std::string> out;
    for (int m = from; m <= to; ++m) {
        char text[16];
        std::snprintf(text, sizeof text, "time_%02d", m);
        out.push_back(text);
    }
    return out;
}

}  // namespace servicestest
