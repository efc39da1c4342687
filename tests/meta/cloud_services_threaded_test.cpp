// The settings popup's cloud save and load, and the game-services popup, against the SDK
// stand-ins (their answers come on the "services" thread and reach the map on the main thread).
#include <gtest/gtest.h>

#include <string>

#include "data/json98.h"
#include "engine/ui/Label.h"
#include "frame/ScaleBtn2.h"
#include "frame/TimeCaps.h"
#include "meta/MapPopups.h"
#include "meta/MapTest.h"
#include "meta/MessagePopup.h"
#include "services/SdkBoxMgr.h"
#include "support/FakeSdk.h"

namespace {

using metatest::MapTest;
using Op = sdk::StandInGameServices::Op;
using SignIn = sdk::StandInGameServices::SignIn;

constexpr const char* kName = "GameSaveCPP";
constexpr const char* kCloudAt37 = R"({"level_state":{"play":37,"unlock":37},"gold":{"enc":5,"ori":5}})";

class CloudServices : public MapTest {
protected:
    ptest::FakeSdk sdk;
    MapScene* map = nullptr;
    OptionPopup* option = nullptr;
    void SetUp() override {
        ptest::GameTest::SetUp();
        sdk.install();
    }
    void TearDown() override {
        Shutdown();
        sdk.uninstall();
        ptest::GameTest::TearDown();
    }
    void Start(bool signedIn) {
        sdk.services.authorizedAtCreate(signedIn);
        LaunchToTitle();
        map = openMap(52);
        ASSERT_NE(map, nullptr);
        ASSERT_NE(SdkBoxMgr::s_pSdkBoxMgr, nullptr);
        ASSERT_EQ(SdkBoxMgr::s_pSdkBoxMgr->IsSign(), signedIn);
        map->ClickOption(nullptr);
        option = map->m_pOptionPopup;
        play(0.6);
        // Drops the calls logged during launch, so calls() counts what the test itself causes.
        sdk.services.log().clear();
    }
    int calls(const char* name) { return static_cast<int>(sdk.services.log().calls(name).size()); }
    // Gives 0 for a popup that is missing or hidden, so a dismissed message does not count even if
    // its node remains.
    int messageKind() {
        return map->m_pMessagePopup && map->m_pMessagePopup->isVisible() ? map->m_pMessagePopup->m_iType : 0;
    }
    std::string stored() const {
        const auto s = sdk.services.snapshot(kName);
        return std::string(s.data.begin(), s.data.end());
    }
};

TEST_F(CloudServices, SignedOutALoadSignsInReadsConfirmsAndReplacesTheProgress) {
    Start(false);
    sdk.services.putSnapshot(kName, kCloudAt37);
    sdk.services.signInResult(SignIn::Success);
    option->ClickCloudLoad(nullptr);
    EXPECT_EQ(calls("startAuthorizationUI"), 1);
    ASSERT_TRUE(step.runUntil([&] { return map->m_pCloudPopup != nullptr; }, 120, "the confirmation"));
    EXPECT_FALSE(option->m_bBusy);
    // named returns null for a null root, so the nested lookup and the cast end in a null that the
    // assertion catches. Searching below cloud_level keeps a node called level elsewhere from
    // matching.
    auto* cloud = dynamic_cast<engine::Label*>(named(named(map->m_pCloudPopup, "cloud_level"), "level"));
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->getString(), "Lv.37");
    map->m_pCloudPopup->ClickCloudLoad(nullptr);
    EXPECT_EQ(g_pDataMgr->unlockLevel, 37);
    EXPECT_TRUE(runUntilSceneReady(SCENE_MAP));
}

TEST_F(CloudServices, AConfirmedSaveWritesTheProgressToTheSnapshot) {
    Start(true);
    sdk.services.putSnapshot(kName, kCloudAt37);
    option->ClickCloudSave(nullptr);
    ASSERT_TRUE(step.runUntil([&] { return map->m_pCloudPopup != nullptr; }, 120, "the confirmation"));
    map->m_pCloudPopup->ClickCloudSave(nullptr);
    ASSERT_TRUE(step.runUntil([&] { return messageKind() == 2; }, 120, "the save done message"));
    const json98::Json doc = json98::Json::parse(stored());
    // The snapshot held 37 before the save, so 52 proves it was overwritten.
    EXPECT_EQ(doc["level_state"]["unlock"].int_value(), 52);
    play(timecaps::kCloudSeconds + 1);
    EXPECT_EQ(messageKind(), 2) << "nothing more after the answer";
}

TEST_F(CloudServices, AReadThatNeverAnswersReportsOnce) {
    Start(true);
    sdk.services.never(Op::Open);
    option->ClickCloudLoad(nullptr);
    play(timecaps::kCloudSeconds + 1);
    EXPECT_EQ(messageKind(), 5);
    EXPECT_FALSE(option->m_bBusy);
    map->m_pMessagePopup->ClickOK(nullptr);
    // A second full wait covers the services' time cap, which must stay silent once the popup has
    // given up and its message is dismissed.
    play(timecaps::kCloudSeconds);
    EXPECT_EQ(messageKind(), 0) << "the services' own cap reports nothing more";
    EXPECT_EQ(map->m_pCloudPopup, nullptr);
}

TEST_F(CloudServices, AchievementsSignedOutOpenOnceTheSignInSucceeds) {
    Start(false);
    map->HideBgPopupSpr(true);
    option->setVisible(false);
    map->ClickGameCenter(nullptr);
    GamecenterPopup* popup = map->m_pGamecenterPopup;
    ASSERT_NE(popup, nullptr);
    sdk.services.signInResult(SignIn::Success);
    popup->ClickAchievement(nullptr);
    // The request is held while the sign-in runs and falls back to 0 once it has been served.
    EXPECT_EQ(popup->m_iSignRequest, 1);
    ASSERT_TRUE(step.runUntil([&] { return calls("showAllAchievementsUI") == 1; }, 120, "the achievements"));
    EXPECT_EQ(popup->m_iSignRequest, 0);
    EXPECT_EQ(popup->m_pSignBtn->getTitleText(), g_pDataMgr->GetShortString(5));
    popup->ClickLeaderboard(nullptr);
    EXPECT_EQ(calls("showAllLeaderboardsUI"), 1) << "signed in: at once";
    popup->ClickSign(nullptr);
    EXPECT_EQ(calls("signOut"), 1) << "the sign button signs out when signed in";
}

}  // namespace
