// Saves on a real IO worker and real writer threads while the game goes on changing the fields;
// the quit's per-frame poll ends only when everything asked for is on disk.
#include <gtest/gtest.h>

#include <string>

#include "DataWorld.h"
#include "data/DataMgr.h"

namespace {

using datatest::DataWorld;

std::string DocumentOf(const DataMgr& dm) {
    json98::Json doc;
    dm.GetSaveDataJsonString(doc);
    return doc.dump();
}

// Polls like the quit does: once per frame, never blocking; false if the bound is reached.
bool QuitWhenSaved(DataWorld& world, DataMgr& dm) {
    for (int frame = 0; frame < 200000; ++frame) {
        world.DrainMain();
        if (dm.IsSaveAllDone()) return true;
        world.Mem().sleepMicros(50);
    }
    return false;
}

TEST(ThreadedSaves, TheLastStateOfEveryFileReachesTheDisk) {
    DataWorld world(false);
    DataMgr& dm = world.Start();
    dm.unlockLevel = 200;
    for (int frame = 1; frame <= 300; ++frame) {
        // The game changes the fields every frame, also while saves are being built.
        dm.ClearLevel(frame % 150 + 1, frame * 10, frame % 4, 0, true, 0);
        dm.AddGold(frame);
        if (frame % 3 == 0) dm.SaveDataJsonFile();
        if (frame % 7 == 0) dm.AddLevelFailCount(frame % 50 + 1, 0);
        if (frame % 11 == 0) {
            dm.setting.fx = !dm.setting.fx;
            dm.SaveSettingFile();
        }
        if (frame % 13 == 0) dm.SaveNewUserTimeFile();
        world.DrainMain();
    }
    dm.SaveDataJsonFile();
    const std::string expected = DocumentOf(dm);
    const bool fx = dm.setting.fx;
    const int minutes = dm.newUserMinutes;

    ASSERT_TRUE(QuitWhenSaved(world, dm));
    EXPECT_EQ(world.ReadSaveFile(DataMgr::kProgressFileName), expected);
    EXPECT_EQ(world.ReadSaveFile(SaveSetting::kFileName),
              std::string(R"({"bgm":true,"fx":)") + (fx ? "true" : "false") + R"(,"push":true,"version":1})");
    EXPECT_EQ(world.ReadSaveFile(DataMgr::kTimeFileName), "{\"time\":" + std::to_string(minutes - 1) + "}");

    DataMgr& next = world.Start();
    EXPECT_EQ(DocumentOf(next), expected);
}

TEST(ThreadedSaves, AQuitRightAfterARequestStillWaitsForIt) {
    DataWorld world(false);
    DataMgr& dm = world.Start();
    dm.gold = 4321;
    dm.SaveDataJsonFile();
    dm.gold = 4322;
    dm.SaveDataJsonFile();  // queued behind the first
    ASSERT_TRUE(QuitWhenSaved(world, dm));
    const json98::Json doc = json98::Json::parse(world.ReadSaveFile(DataMgr::kProgressFileName));
    EXPECT_EQ(doc["gold"]["ori"].int_value(), 4322);
}

}  // namespace
