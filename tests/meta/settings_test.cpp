// The settings popup: its switches (stored only on close and only when changed), help, terms and
// withdrawal, the mail link, and the closing refused while a cloud action runs.
#include <gtest/gtest.h>

#include <string>

#include "data/SaveSetting.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/MenuItem.h"
#include "frame/ZoSound.h"
#include "meta/MapPopups.h"
#include "meta/MapTest.h"
#include "support/UiQuery.h"

namespace {

using metatest::MapTest;

// Opens the settings popup over the map, works it by tapping its named buttons and follows each
// change to the sound manager, the setting record, the settings file and the calls made to the
// host. SetUp leaves no settings file and an empty call list, so whatever a test finds later came
// from its own taps. Switches act on the popup or the sound at once, while the record and the file
// are expected to change only after close(). The consent test has a fixture of its own, since it
// must set the region before the popup opens.
class SettingsTest : public MapTest {
protected:
    MapScene* map = nullptr;
    OptionPopup* popup = nullptr;
    void SetUp() override {
        MapTest::SetUp();
        map = openMap(3);
        ASSERT_NE(map, nullptr);
        // Pending saves are finished before the file is removed; one that ran later would bring
        // the file back and look like a write by the popup.
        settleSaves();
        env().removeFile(SaveSetting::sFilePath());
        host.clear();
        map->ClickOption(map);
        popup = map->m_pOptionPopup;
        ASSERT_NE(popup, nullptr);
        play(0.6);
        ASSERT_TRUE(popup->isVisible());
    }
    // Settles the saves before looking, so that a write still under way is not taken for none.
    bool settingsWritten() {
        settleSaves();
        return env().getFile(SaveSetting::sFilePath()).has_value();
    }
    // Taps whatever button has this name; the terms and mail buttons go through it as well as the
    // switches.
    void toggle(const char* name) { ptest::tap(centre(named(popup, name))); }
    void close() { ptest::tap(centre(named(popup, "close"))); }
    // Counts since the last host.clear(), not since the launch.
    int cancels() { return static_cast<int>(host.calls(ptest::HostCall::Kind::CancelNotification).size()); }
};

TEST_F(SettingsTest, ClosingUntouchedWritesNothing) {
    close();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(settingsWritten());
}

TEST_F(SettingsTest, MusicAndEffectsSwitchAtOnceAndAreStoredOnClose) {
    toggle("bgm");
    EXPECT_FALSE(popup->m_bBgm);
    EXPECT_FALSE(g_pSound->m_bBGOn) << "music goes off at once";
    toggle("fx");
    EXPECT_FALSE(g_pSound->m_bEffectOn);
    EXPECT_TRUE(g_pDataMgr->setting.bgm) << "the record changes only on close";
    EXPECT_FALSE(settingsWritten());
    close();
    EXPECT_FALSE(g_pDataMgr->setting.bgm);
    EXPECT_FALSE(g_pDataMgr->setting.fx);
    EXPECT_TRUE(settingsWritten());
    EXPECT_EQ(cancels(), 0) << "only the reminder switch touches the reminder";

    // Reopened, the toggles show what is stored.
    map->ClickOption(nullptr);
    // Index 1 is the off side and 0 the on side. The reminder was not touched, so it still shows
    // 0.
    EXPECT_EQ(popup->m_pBgmToggle->getSelectedIndex(), 1u);
    EXPECT_EQ(popup->m_pFxToggle->getSelectedIndex(), 1u);
    EXPECT_EQ(popup->m_pPushToggle->getSelectedIndex(), 0u);
}

TEST_F(SettingsTest, SwitchingBackBeforeClosingWritesNothing) {
    // Two taps bring each switch back to its stored value. The close must compare values, not
    // remember that something was tapped.
    toggle("bgm");
    toggle("bgm");
    toggle("fx");
    toggle("fx");
    EXPECT_TRUE(g_pSound->m_bBGOn);
    close();
    EXPECT_FALSE(settingsWritten());
}

TEST_F(SettingsTest, TheReminderOffCancelsThePendingReminderAndAlwaysWrites) {
    toggle("push");
    EXPECT_FALSE(popup->m_bPush);
    EXPECT_EQ(cancels(), 0) << "nothing before the close";
    close();
    EXPECT_FALSE(g_pDataMgr->setting.push);
    EXPECT_EQ(cancels(), 1);
    EXPECT_TRUE(settingsWritten());

    // The file and the call list are emptied again so that the second half sees only what
    // switching back on does.
    env().removeFile(SaveSetting::sFilePath());
    host.clear();
    map->ClickOption(nullptr);
    play(0.6);
    // The reminder was stored as off above, so this tap turns it on.
    toggle("push");
    close();
    EXPECT_TRUE(g_pDataMgr->setting.push);
    EXPECT_TRUE(settingsWritten());
    EXPECT_TRUE(host.calls(ptest::HostCall::Kind::ShowNotification).empty())
        << "on schedules nothing at once";
}

TEST_F(SettingsTest, ClosingIsRefusedWhileACloudActionRuns) {
    // Set by hand in place of a running cloud action. Both ways out, the close button and the back
    // key, must respect it.
    popup->m_bBusy = true;
    close();
    ptest::pressBack();
    EXPECT_TRUE(popup->isVisible());
    popup->m_bBusy = false;
    ptest::pressBack();
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(SettingsTest, HelpShowsOverThePopupAndGoesBackToIt) {
    ptest::tap(centre(named(popup, "help")));
    ASSERT_NE(map->m_pHelpView, nullptr);
    EXPECT_TRUE(map->m_pHelpView->isVisible());
    EXPECT_FALSE(popup->isVisible());
    ptest::tap(centre(named(map->m_pHelpView, "back")));
    EXPECT_FALSE(map->m_pHelpView->isVisible());
    // The same popup object is shown again: help hid it and did not destroy it.
    EXPECT_TRUE(popup->isVisible());
}

TEST_F(SettingsTest, TermsOpenTheWebPageOutsideTheRegion) {
    // The terms button has two behaviours. This test covers the web page, so it first makes sure
    // that the consent branch does not apply.
    ASSERT_FALSE(g_pDataMgr->IsEuCitien());
    EXPECT_NE(ptest::findLabel(named(popup, "terms"), g_pDataMgr->GetShortString(45)), nullptr);
    toggle("terms");
    ASSERT_EQ(host.urls().size(), 1u);
    EXPECT_EQ(host.urls()[0].compare(0, 8, "https://"), 0) << host.urls()[0];
    EXPECT_FALSE(ZoScene::s_bChangeScene);

    // Changed while the popup is open, so the second address differs only if the language is read
    // at the tap.
    g_pDataMgr->language = 10;
    toggle("terms");
    ASSERT_EQ(host.urls().size(), 2u);
    EXPECT_NE(host.urls()[0], host.urls()[1]) << "Korean has a page of its own";
}

TEST_F(SettingsTest, TheMailLinkNamesTheSubjectInBrackets) {
    toggle("mail");
    ASSERT_EQ(host.urls().size(), 1u);
    const std::string url = host.urls()[0];
    EXPECT_EQ(url.compare(0, 7, "mailto:"), 0) << url;
    const size_t subject = url.find("?subject=[");
    ASSERT_NE(subject, std::string::npos) << url;
    // "mailto:" takes the indexes 0 to 6, so a subject starting at 7 would leave no room for an
    // address.
    EXPECT_GT(subject, 7u) << "an address comes first";
    EXPECT_EQ(url.back(), ']');
}

TEST_F(SettingsTest, EveryPictureHasASample) {
    engine::AssetLog::clear();
    map->HideBgPopupSpr(true);
    // The popup from SetUp loaded its pictures before the log was cleared, so a new one is built
    // to have them asked for again.
    auto* fresh = new OptionPopup(map);
    map->addChild(fresh);
    // The map holds the popup as its child, so the creation reference can go.
    fresh->release();
    map->ShowHelp();
    EXPECT_EQ(engine::AssetLog::size(), 0u) << engine::AssetLog::describe();
}

class SettingsInsideTheRegion : public MapTest {};

TEST_F(SettingsInsideTheRegion, TermsWithdrawTheConsentAndGoToTheConsentScreen) {
    MapScene* map = openMap(3);
    ASSERT_NE(map, nullptr);
    // Set before the popup opens, because the label of its terms button depends on the region.
    g_pDataMgr->citizen = 1;
    map->ClickOption(nullptr);
    OptionPopup* popup = map->m_pOptionPopup;
    play(0.6);
    EXPECT_NE(ptest::findLabel(named(popup, "terms"), g_pDataMgr->GetShortString(47)), nullptr);
    ptest::tap(centre(named(popup, "terms")));
    EXPECT_FALSE(g_pDataMgr->agree);
    // The fallback is true, so a store without the entry fails here as surely as one that still
    // says yes.
    EXPECT_EQ(env().store().getBool("agree", true), false) << "the withdrawal is stored";
    EXPECT_TRUE(host.urls().empty());
    EXPECT_TRUE(runUntilSceneReady(SCENE_GDPR));
}

}  // namespace
