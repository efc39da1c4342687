// Cloud snapshots of the progress against the game-services stand-in's snapshot store.
#include <gtest/gtest.h>

#include "ServicesTest.h"
#include "data/DataMgr.h"
#include "data/json98.h"

namespace servicestest {
namespace {

using Op = sdk::StandInGameServices::Op;

// Saves the progress to the snapshot store and loads it back through the manager, checking the
// stored bytes, the hooks on the scene and the document kept in s_pJsonData. An answer needs a few
// frames to arrive, so tests send a request, settle and then look. A load only fills s_pJsonData;
// the progress itself changes when the scene applies it. A failed request, or one without an
// answer for 30 s, has to end in a single fail hook and leave the kept document alone.
const char* const kName = "GameSaveCPP";

class Cloud : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Has to come before the start, which creates the services; the account is then signed in
        // without a sign-in call.
        sdk.services.authorizedAtCreate(true);
        StartWithConsent();
        ASSERT_TRUE(mgr()->IsSign());
        // Start-up sends fetches of its own, which would spoil the checks for an empty log.
        sdk.services.log().clear();
    }
    // The progress document as the game would save it now.
    static std::string progressText() {
        json98::Json doc;
        g_pDataMgr->GetSaveDataJsonString(doc);
        return doc.dump();
    }
    void settle(int frames = 4) {
        for (int i = 0; i < frames; ++i) step.tick();
    }
    std::string stored() const {
        const auto s = sdk.services.snapshot(kName);
        return std::string(s.data.begin(), s.data.end());
    }
};

TEST_F(Cloud, ASaveIsReadBackAsTheSameDocument) {
    g_pDataMgr->gold = 4321;
    // Taken before the save, so the comparison is with the progress at the moment of the request.
    const std::string text = progressText();
    mgr()->createSaveCloud();
    settle();
    EXPECT_EQ(stored(), text) << "plain compact JSON, byte for byte";
    EXPECT_EQ(sdk.services.snapshot(kName).description, "A game save of Tovanis");
    // Milliseconds are cut to whole seconds: 12999 gives 12.
    const int64_t seconds = sdk.services.snapshot(kName).lastModifiedMs / 1000;
    // A successful save is followed by a refresh of the save time, hence two hooks for one call.
    EXPECT_EQ(scene->hooks, (std::vector<std::string>{"save", "time " + std::to_string(seconds)}));
    EXPECT_EQ(mgr()->lastCloudSaveTime, seconds);

    mgr()->loadSave(kName);
    settle();
    EXPECT_EQ(scene->hooks.back(), "load");
    ASSERT_NE(SdkBoxMgr::s_pJsonData, nullptr);
    EXPECT_EQ(SdkBoxMgr::s_pJsonData->dump(), text);
    // One open for the save and one for the load, both with the same policy.
    EXPECT_EQ(sdk.services.openPolicies(), (std::vector<int>{4, 4})) << "most recently modified wins";
    EXPECT_EQ(sdk.services.mainThreadReads(), 0) << "the blocking read runs on the SDK's thread";

    // Applied through the progress checks.
    g_pDataMgr->gold = 10;
    scene->ApplyLoadCloud();
    EXPECT_EQ(g_pDataMgr->gold, 4321);
}

struct DamagedCase {
    const char* name;
    const char* bytes;  // null: no snapshot yet (a new, empty one)
};

class DamagedSnapshot : public Cloud, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSnapshot, IsLoadedButLeavesTheProgressUntouched) {
    const DamagedCase& c = GetParam();
    // With null nothing is stored, and the load opens a new, empty snapshot.
    if (c.bytes) sdk.services.putSnapshot(kName, c.bytes);
    g_pDataMgr->gold = 777;
    const std::string before = progressText();
    mgr()->loadSave(kName);
    settle();
    // The hook says only that the read worked. Whether the content is usable is decided when it is
    // applied.
    EXPECT_EQ(scene->hooks, std::vector<std::string>{"load"});
    ASSERT_NE(SdkBoxMgr::s_pJsonData, nullptr);
    scene->ApplyLoadCloud();
    settleSaves();
    EXPECT_EQ(progressText(), before);
    EXPECT_EQ(g_pDataMgr->gold, 777);
}

// Truncated ends where a value should follow, while Array is valid JSON whose root is not an
// object, so both syntax and shape are tried.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, DamagedSnapshot,
    testing::Values(DamagedCase{"New", nullptr}, DamagedCase{"Truncated", "{\"gold\":{\"ori\":"},
                    DamagedCase{"NotJson", "\x01\x02garbage"}, DamagedCase{"Array", "[1,2,3]"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    bool load;
    Op failing;
    const char* hook;
};

class CloudFailure : public Cloud, public testing::WithParamInterface<FailureCase> {};

TEST_P(CloudFailure, EndsInTheFailHookAndKeepsTheOldDocument) {
    const FailureCase& c = GetParam();
    sdk.services.putSnapshot(kName, "{\"a\":1}");
    // A good load first, so that there is a kept document for the failure to spare.
    mgr()->loadSave(kName);
    settle();
    const json98::Json* old = SdkBoxMgr::s_pJsonData;
    ASSERT_NE(old, nullptr);
    scene->hooks.clear();
    sdk.services.log().clear();

    sdk.services.failNext(c.failing, sdk::ERROR_INTERNAL);
    if (c.load) {
        mgr()->loadSave(kName);
    } else {
        mgr()->createSaveCloud();
    }
    settle();
    EXPECT_EQ(scene->hooks, std::vector<std::string>{c.hook});
    // The same pointer, not just equal text: a failure must not replace the document even by a
    // copy.
    EXPECT_EQ(SdkBoxMgr::s_pJsonData, old);
    EXPECT_EQ(SdkBoxMgr::s_pJsonData->dump(), "{\"a\":1}");
    EXPECT_TRUE(sdk.services.log().calls("fetchAllSnapshots").empty()) << "no save time refresh";
    step.setDt(1.0);
    // Runs past the 30 s cap, which must not report a request that has already failed.
    step.runFor(40.0);
    EXPECT_EQ(scene->hooks, std::vector<std::string>{c.hook}) << "and only once";
}

INSTANTIATE_TEST_SUITE_P(Ops, CloudFailure,
                         testing::Values(FailureCase{"SaveOpen", false, Op::Open, "save fail"},
                                         FailureCase{"SaveCommit", false, Op::Commit, "save fail"},
                                         FailureCase{"LoadOpen", true, Op::Open, "load fail"},
                                         FailureCase{"LoadRead", true, Op::Read, "load fail"}),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Cloud, ARequestThatNeverAnswersFailsOnceAfterTheCapAndALateAnswerIsDropped) {
    sdk.services.putSnapshot(kName, "{\"late\":true}");
    // Longer than the 30 s cap, so both requests are given up before any answer.
    sdk.services.setLatency(45.0);
    mgr()->loadSave(kName);
    mgr()->createSaveCloud();
    step.setDt(0.5);
    // 29.0 s is still inside the cap, and the 1.5 s after it lead to 30.5 s, just beyond.
    step.runFor(29.0);
    EXPECT_TRUE(scene->hooks.empty());
    step.runFor(1.5);
    EXPECT_EQ(scene->hooks, (std::vector<std::string>{"load fail", "save fail"}));
    step.runFor(60.0);
    EXPECT_EQ(scene->hooks, (std::vector<std::string>{"load fail", "save fail"}));
    EXPECT_EQ(SdkBoxMgr::s_pJsonData, nullptr) << "the late read is not kept";

    sdk.services.never(Op::Open);
    mgr()->loadSave(kName);
    step.runFor(31.0);
    // The last hook before this was the failed save, so a failed load at the end belongs to the
    // new request.
    EXPECT_EQ(scene->hooks.back(), "load fail");
}

TEST_F(Cloud, ASecondLoadReplacesTheFirstDocument) {
    sdk.services.putSnapshot(kName, "{\"n\":1}");
    mgr()->loadSave(kName);
    settle();
    sdk.services.putSnapshot(kName, "{\"n\":2}");
    mgr()->loadSave(kName);
    settle();
    ASSERT_NE(SdkBoxMgr::s_pJsonData, nullptr);
    EXPECT_EQ(SdkBoxMgr::s_pJsonData->dump(), "{\"n\":2}");
    EXPECT_EQ(scene->hooks, (std::vector<std::string>{"load", "load"}));
}

TEST_F(Cloud, SignedOutNothingIsAskedAndNoHookRuns) {
    mgr()->GpgSignIn();  // signs out
    settle();
    ASSERT_FALSE(mgr()->IsSign());
    scene->hooks.clear();
    sdk.services.log().clear();
    mgr()->createSaveCloud();
    mgr()->loadSave(kName);
    mgr()->onSaveList();
    // Also long enough to show that a refused request leaves no cap running that would report a
    // failure later.
    step.setDt(1.0);
    step.runFor(40.0);
    EXPECT_TRUE(scene->hooks.empty());
    EXPECT_TRUE(sdk.services.log().calls().empty());
    EXPECT_FALSE(sdk.services.hasSnapshot(kName));
}

}  // namespace
}  // namespace servicestest
