// The coalescing progress save, the settings and time saves, and the "everything is on disk" check
// the quit polls. The IO worker runs only when a test says so.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "DataWorld.h"
#include "data/DataMgr.h"

namespace {

using datatest::DataWorld;

int GoldInFile(DataWorld& world) {
    const json98::Json doc = json98::Json::parse(world.ReadSaveFile(DataMgr::kProgressFileName));
    return doc["gold"]["ori"].int_value(-1);
}

// One frame of the game: run what the IO worker has, let the writer finish, then the completions.
void Frame(DataWorld& world) {
    while (world.RunIoTask()) {
    }
    world.DrainMain();
}

struct StepCase {
    const char* name;
    const char* steps;  // r: request a save; t: run one IO task; m: run the main-queue completions
    bool idle;
    bool pending;
    size_t queued;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c) { return os << c.name; }

class SaveStateTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(SaveStateTest, FollowsTheThreeStates) {
    DataWorld world;
    DataMgr& dm = world.Start();
    for (const char* s = GetParam().steps; *s; ++s) {
        if (*s == 'r') dm.SaveDataJsonFile();
        if (*s == 't') world.RunIoTask();
        if (*s == 'm') world.DrainMain();
    }
    EXPECT_EQ(dm.saveIdle, GetParam().idle);
    EXPECT_EQ(dm.savePending, GetParam().pending);
    EXPECT_EQ(world.QueuedIoTasks(), GetParam().queued);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveStateTest,
    ::testing::Values(StepCase{"idle", "", true, false, 0}, StepCase{"saving", "r", false, false, 1},
                      StepCase{"saving_with_one_queued", "rr", false, true, 1},
                      StepCase{"a_burst_queues_one", "rrrrrrrrrrr", false, true, 1},
                      StepCase{"built_but_not_completed", "rt", false, false, 0},
                      StepCase{"completed", "rtm", true, false, 0},
                      StepCase{"queued_save_starts_on_completion", "rrtm", false, false, 1},
                      StepCase{"request_after_build_waits", "rtr", false, true, 0},
                      StepCase{"all_done", "rrtmtm", true, false, 0}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(ProgressSave, TenRequestsDuringASaveGiveExactlyOneMoreSave) {
    DataWorld world;
    DataMgr& dm = world.Start();
    dm.SaveDataJsonFile();
    for (int i = 1; i <= 10; ++i) {
        dm.gold = i;
        dm.SaveDataJsonFile();
    }
    EXPECT_EQ(world.QueuedIoTasks(), 1u);
    Frame(world);
    EXPECT_EQ(GoldInFile(world), 0);  // the first save took the fields at its request
    EXPECT_EQ(world.QueuedIoTasks(), 1u);
    Frame(world);
    EXPECT_EQ(GoldInFile(world), 10);
    EXPECT_EQ(world.QueuedIoTasks(), 0u);
    EXPECT_TRUE(dm.saveIdle);
}

TEST(ProgressSave, FieldsAreTakenWhenTheSaveIsHandedOver) {
    DataWorld world;
    DataMgr& dm = world.Start();
    dm.gold = 10;
    dm.unlockLevel = 3;
    dm.ClearLevel(3, 50, 2, 0, true, 0);
    dm.SaveDataJsonFile();
    // The game goes on before the worker gets to the save.
    dm.gold = 20;
    dm.ClearLevel(4, 60, 3, 0, true, 0);
    Frame(world);
    const std::string text = world.ReadSaveFile(DataMgr::kProgressFileName);
    EXPECT_EQ(GoldInFile(world), 10);
    EXPECT_EQ(text.find(R"("id":4)"), std::string::npos) << text;
}

TEST(ProgressSave, AQueuedSaveTakesTheFieldsWhenItStarts) {
    DataWorld world;
    DataMgr& dm = world.Start();
    dm.gold = 1;
    dm.SaveDataJsonFile();
    dm.gold = 2;
    dm.SaveDataJsonFile();
    dm.gold = 3;  // changed after the last request, before the queued save starts
    world.Settle();
    EXPECT_EQ(GoldInFile(world), 3);
}

TEST(ProgressSave, CompletionAfterTheDataManagerIsGoneIsHarmless) {
    DataWorld world;
    world.Start().SaveDataJsonFile();
    world.RunIoTask();
    world.Drop();
    world.DrainMain();
    EXPECT_EQ(g_pDataMgr, nullptr);
}

TEST(ProgressSave, ACompletionOfAnEarlierDataManagerIsNotTakenForOurs) {
    DataWorld world;
    world.Start().SaveDataJsonFile();
    world.RunIoTask();  // its completion now waits on the main queue
    world.Drop();       // torn down without waiting, as before an in-process relaunch
    DataMgr& next = world.Start();
    next.SaveDataJsonFile();
    world.DrainMain();  // the earlier completion runs now
    EXPECT_FALSE(next.saveIdle);
    world.RunIoTask();
    world.DrainMain();
    EXPECT_TRUE(next.saveIdle);
}

TEST(SaveAllDone, CoversEverySaveFromRequestToDisk) {
    DataWorld world;
    DataMgr& dm = world.Start();
    EXPECT_TRUE(dm.IsSaveAllDone());

    dm.SaveDataJsonFile();
    EXPECT_FALSE(dm.IsSaveAllDone());  // requested
    dm.SaveDataJsonFile();
    world.RunIoTask();
    EXPECT_FALSE(dm.IsSaveAllDone());  // built, completion not yet run, one more queued
    world.DrainMain();
    EXPECT_FALSE(dm.IsSaveAllDone());  // the queued one is being built
    world.RunIoTask();
    world.DrainMain();
    world.Settle();
    EXPECT_TRUE(dm.IsSaveAllDone());

    dm.SaveSettingFile();
    EXPECT_FALSE(dm.IsSaveAllDone());
    world.Settle();
    EXPECT_TRUE(dm.IsSaveAllDone());

    dm.SaveNewUserTimeFile();
    EXPECT_FALSE(dm.IsSaveAllDone());
    world.RunIoTask();
    world.Settle();
    EXPECT_TRUE(dm.IsSaveAllDone());
}

// The worker hands a save's text to the writer between the two reads of the check: the writer
// counts it, then the hand-off count lets go. Whichever count is read first, the move happens
// right after that read.
TEST(SaveAllDone, ASaveMovingBetweenTheTwoCountsIsNeverMissed) {
    int outstanding = 1;
    bool writerIdle = true;
    bool moved = false;
    const auto move = [&] {
        if (moved) return;
        moved = true;
        writerIdle = false;
        outstanding = 0;
    };
    const auto readOutstanding = [&] {
        const int value = outstanding;
        move();
        return value;
    };
    const auto readWriter = [&] {
        const bool value = writerIdle;
        move();
        return value;
    };
    EXPECT_FALSE(SaveHandOff::sAllLanded(readOutstanding, readWriter));
    // Once the write has finished as well, both counts are empty.
    writerIdle = true;
    EXPECT_TRUE(SaveHandOff::sAllLanded(readOutstanding, readWriter));
}

TEST(SettingsSave, EveryRequestWritesOnce) {
    DataWorld world;
    DataMgr& dm = world.Start();
    dm.setting.bgm = false;
    dm.SaveSettingFile();
    dm.setting.fx = false;
    dm.SaveSettingFile();
    EXPECT_EQ(world.QueuedIoTasks(), 2u);
    world.RunIoTask();
    EXPECT_EQ(world.ReadSaveFile(SaveSetting::kFileName),
              R"({"bgm":false,"fx":true,"push":true,"version":1})");
    world.Settle();
    EXPECT_EQ(world.ReadSaveFile(SaveSetting::kFileName),
              R"({"bgm":false,"fx":false,"push":true,"version":1})");
}

TEST(TimeSave, WritesTheCountAndCountsOnAtOnce) {
    DataWorld world;
    DataMgr& dm = world.Start();
    dm.newUserMinutes = 7;
    dm.SaveNewUserTimeFile();
    EXPECT_EQ(dm.newUserMinutes, 8);  // already on the main thread, before the worker runs
    dm.SaveNewUserTimeFile();
    EXPECT_EQ(dm.newUserMinutes, 9);
    EXPECT_EQ(world.QueuedIoTasks(), 2u);
    world.RunIoTask();
    EXPECT_EQ(world.ReadSaveFile(DataMgr::kTimeFileName), R"({"time":7})");
    world.Settle();
    EXPECT_EQ(world.ReadSaveFile(DataMgr::kTimeFileName), R"({"time":8})");
}

}  // namespace
