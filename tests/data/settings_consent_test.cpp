// The settings file and the consent values at start-up and when the host answers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "DataWorld.h"
#include "data/DataMgr.h"
#include "engine/core/KeyValueStore.h"
#include "frame/IntroScene.h"
#include "frame/ZoSound.h"

namespace {

using datatest::DataWorld;

// One settings document, the switches expected after loading it, and what the load reports.
struct SettingsCase {
    const char* name;
    const char* file;  // nullptr: no file
    // Expected result of LoadSettingFile(). Among these cases it is false only when there is no
    // file; text that is not JSON still gives true, with every switch at its default.
    bool read;
    bool bgm;
    bool fx;
    bool push;
    int version;
};

std::ostream& operator<<(std::ostream& os, const SettingsCase& c) { return os << c.name; }

class SettingsLoadTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsLoadTest, ReadsTheSwitches) {
    const SettingsCase& c = GetParam();
    DataWorld world;
    if (c.file) world.PutSaveFile(SaveSetting::kFileName, c.file);
    DataMgr& dm = world.Start();
    EXPECT_EQ(dm.setting.bgm, c.bgm);
    EXPECT_EQ(dm.setting.fx, c.fx);
    EXPECT_EQ(dm.setting.push, c.push);
    EXPECT_EQ(dm.setting.version, c.version);
    // Start-up must also pass the two sound switches on to the sound object, not just keep them in
    // the settings.
    EXPECT_EQ(g_pSound->m_bBGOn, c.bgm);
    EXPECT_EQ(g_pSound->m_bEffectOn, c.fx);
    // Start() does not hand out the load's result, so a separate object loads the file again. The
    // "no_file" case also shows that starting does not create the file.
    SaveSetting again;
    EXPECT_EQ(again.LoadSettingFile(), c.read);
}

// In "wrong_kinds" a number and a string both read as false, while null leaves push at its default
// of true, like the keys missing from "music_off".
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLoadTest,
    ::testing::Values(SettingsCase{"no_file", nullptr, false, true, true, true, 1},
                      SettingsCase{"music_off", R"({"bgm":false})", true, false, true, true, 1},
                      SettingsCase{"all_off", R"({"bgm":false,"fx":false,"push":false,"version":1})", true,
                                   false, false, false, 1},
                      SettingsCase{"version_kept", R"({"version":7,"fx":false})", true, true, false, true, 7},
                      SettingsCase{"damaged", R"(not json at all)", true, true, true, true, 1},
                      SettingsCase{"wrong_kinds", R"({"bgm":1,"fx":"no","push":null})", true, false, false,
                                   true, 1}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST(SettingsSave, WritesTheSwitchesAsTheyWereWhenAsked) {
    DataWorld world;
    DataMgr& dm = world.Start();
    dm.setting.push = false;
    // The version in memory is not what gets written: the file expected below still says 1.
    dm.setting.version = 9;
    dm.SaveSettingFile();
    dm.setting.push = true;  // after the hand-off: not in this save
    world.Settle();
    EXPECT_EQ(world.ReadSaveFile(SaveSetting::kFileName),
              R"({"bgm":true,"fx":true,"push":false,"version":1})");
    DataMgr& second = world.Start();
    EXPECT_FALSE(second.setting.push);
}

// The two stored values before a start, then what the start must make of them.
struct ConsentCase {
    const char* name;
    int agree;  // -1: no entry
    int city;   // -1: no entry
    bool agreeAfter;
    int citizenAfter;
    bool asksHost;
    bool statusKnown;
    bool servicesAtLaunch;
};

std::ostream& operator<<(std::ostream& os, const ConsentCase& c) { return os << c.name; }

class ConsentStartTest : public ::testing::TestWithParam<ConsentCase> {};

// The cases follow three rules. Status 1, 3 or 4 is kept, while 0 or a stray value becomes 0 and
// the host is asked. The status counts as known if it was kept or the player has agreed. Services
// may start at launch with an agreement or with status 4, so "korean" (3) without an agreement
// must wait.
TEST_P(ConsentStartTest, SettlesTheStatus) {
    const ConsentCase& c = GetParam();
    DataWorld world;
    if (c.agree >= 0) world.Kv().setBool("agree", c.agree != 0);
    if (c.city >= 0) world.Kv().setInt("city", c.city);
    DataMgr& dm = world.Start();
    EXPECT_EQ(dm.agree, c.agreeAfter);
    EXPECT_EQ(dm.citizen, c.citizenAfter);
    const std::vector<int> commands = world.HostCommands();
    // Compares the whole list, so a start that sends a further command fails too. The braces make
    // a list holding the single command 3, not three elements.
    EXPECT_EQ(commands, c.asksHost ? std::vector<int>{3} : std::vector<int>{});
    EXPECT_EQ(IntroScene::s_bResultCitizen, c.statusKnown);
    EXPECT_EQ(dm.IsSdkboxInitGameApplication(), c.servicesAtLaunch);
    EXPECT_EQ(dm.IsEuCitien(), c.citizenAfter == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, ConsentStartTest,
    ::testing::Values(ConsentCase{"nothing_stored", -1, -1, false, 0, true, false, false},
                      ConsentCase{"unknown", 0, 0, false, 0, true, false, false},
                      ConsentCase{"eu", 0, 1, false, 1, false, true, false},
                      ConsentCase{"korean", 0, 3, false, 3, false, true, false},
                      ConsentCase{"no_consent_needed", 0, 4, false, 4, false, true, true},
                      ConsentCase{"agreed_status_never_answered", 1, 0, true, 0, true, true, true},
                      ConsentCase{"agreed_eu", 1, 1, true, 1, false, true, true},
                      ConsentCase{"stray_value_stored_is_asked_again", 0, 2, false, 0, true, false, false},
                      ConsentCase{"stray_large_value", 0, 77, false, 0, true, false, false},
                      ConsentCase{"stray_negative_value_agreed", 1, -7, true, 0, true, true, true}),
    [](const ::testing::TestParamInfo<ConsentCase>& info) { return std::string(info.param.name); });

// One answer from the host under a locale, with its effect in memory, in the store and at the next
// launch.
struct AnswerCase {
    const char* name;
    const char* locale;
    int answer;
    int citizen;
    int storedCity;  // -1: not written
    bool servicesAtNextLaunch;
};

std::ostream& operator<<(std::ostream& os, const AnswerCase& c) { return os << c.name; }

class ConsentAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

// Answer 1 gives status 1. Answer 2 gives 4, or 3 under the Korean locale. Other answers give 1
// for this run only and are not stored, so the next start finds no status.
TEST_P(ConsentAnswerTest, StoresTheAnswer) {
    const AnswerCase& c = GetParam();
    DataWorld world;
    world.SetLocale(c.locale);
    DataMgr& dm = world.Start();
    // The flag is static and outlives a single test. If it were already true here, the check after
    // SetCitizen() would prove nothing.
    ASSERT_FALSE(IntroScene::s_bResultCitizen);
    // Taken after Start(), so flushes made while starting are not credited to the answer.
    const int flushes = world.KvFlushes();
    dm.SetCitizen(c.answer);
    EXPECT_EQ(dm.citizen, c.citizen);
    EXPECT_TRUE(IntroScene::s_bResultCitizen);
    EXPECT_EQ(world.Kv().getInt("city", -1), c.storedCity);
    // A flush is expected exactly when a status was stored; an answer that is not understood must
    // leave the store alone.
    EXPECT_EQ(world.KvFlushes() > flushes, c.storedCity >= 0);
    // A new start reads the status from the store, which shows whether the answer lasted beyond
    // the running manager.
    DataMgr& next = world.Start();
    EXPECT_EQ(next.IsSdkboxInitGameApplication(), c.servicesAtNextLaunch);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentAnswerTest,
                         ::testing::Values(AnswerCase{"eu", "en", 1, 1, 1, false},
                                           AnswerCase{"outside", "en", 2, 4, 4, true},
                                           AnswerCase{"outside_korean", "ko_KR", 2, 3, 3, false},
                                           AnswerCase{"unknown_value", "en", 5, 1, -1, false},
                                           AnswerCase{"zero", "en", 0, 1, -1, false},
                                           AnswerCase{"negative", "en", -1, 1, -1, false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ConsentAgree, IsStoredAndFlushed) {
    DataWorld world;
    DataMgr& dm = world.Start();
    const int flushes = world.KvFlushes();
    dm.SaveUserDefalutAgree(true);
    EXPECT_TRUE(dm.agree);
    // The default is the opposite of the expected value, here and in the last check, so a missing
    // entry fails the test instead of passing by chance.
    EXPECT_TRUE(world.Kv().getBool("agree", false));
    EXPECT_GT(world.KvFlushes(), flushes);
    // The host has not answered in this test, so the agreement alone has to be enough.
    EXPECT_TRUE(dm.IsSdkboxInitGameApplication());
    dm.SaveUserDefalutAgree(false);
    EXPECT_FALSE(world.Kv().getBool("agree", true));
}

}  // namespace
