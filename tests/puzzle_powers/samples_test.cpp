// The sample levels: every packaged level file loads into all its stages, and the play driver
// plays each to its end within its frame cap, with the board checked at every turn; every level is
// meant to be cleared by the driver, so a goal it cannot reach (a wrong count, a goal piece that
// never comes) turns the test red.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "LevelFiles.h"
#include "data/json98.h"
#include "play/GameScene.h"
#include "puzzle/BoardInvariant.h"
#include "puzzle/GameLevel.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/StageMission.h"
#include "support/BoardFixtureStage.h"
#include "support/EngineTest.h"
#include "support/FakeClock.h"
#include "support/PlayDriver.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLevels = 25;
constexpr int kFrameCap = 60 * 60 * 6;  // six minutes of play

// Stage counts by level, from the packaged files.
std::map<int, int> PackagedStages() {
    std::map<int, int> stages;
    for (const auto& entry : fs::directory_iterator(std::string(TOV_ASSET_DIR) + "/level")) {
        std::string name = entry.path().stem().string();
        stages[std::stoi(name.substr(0, name.find('_')))] += 1;
    }
    return stages;
}

// The current stage's goals as "kind image: current/target" lines.
std::string GoalReport(ptest::PlayDriver* driver) {
    GameStage* stage = driver->stage();
    std::string text;
    if (!stage) return text;
    const StageMission* m = stage->mission;
    for (int i = 0; i < m->count; ++i) {
        text += "goal " + std::to_string(m->kind[i]) + " " + std::to_string(m->image[i]) + ": " +
                std::to_string(m->current[i]) + "/" + std::to_string(m->target[i]) + "\n";
    }
    return text;
}

class SampleLevelTest : public ptest::EngineTest {
protected:
    // Each level starts from its own clock, so its stages' seeds do not depend on the levels played
    // before it.
    std::unique_ptr<ptest::PlayDriver> Open(int level) {
        env().clock().setUnixSeconds(ptest::ManualClock::kStartUnixMicros / 1000000 + level * 1000);
        return powertest::OpenLevelFile(scene(), level);
    }

    powertest::FailedLoadCounter failed;
};

TEST_F(SampleLevelTest, ThereAreTwentyFiveLevelsOfOneToFourStages) {
    std::map<int, int> stages = PackagedStages();
    ASSERT_EQ(stages.size(), static_cast<size_t>(kLevels));
    std::map<int, int> byCount;
    for (const auto& [level, count] : stages) {
        EXPECT_TRUE(level >= 1 && level <= kLevels) << level;
        byCount[count] += 1;
    }
    for (int count = 1; count <= 4; ++count) EXPECT_GE(byCount[count], 1) << count << " stages";
}

TEST_F(SampleLevelTest, EveryLevelLoadsAllItsStages) {
    std::map<int, int> stages = PackagedStages();
    for (const auto& [level, count] : stages) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto driver = Open(level);
        GameManager* gm = driver->controller();
        EXPECT_EQ(failed.count, 0);
        EXPECT_EQ(gm->stageCount, count);
        EXPECT_GT(gm->totalMove, 0);
        EXPECT_GT(gm->starScore[0], 0);
        EXPECT_LT(gm->starScore[0], gm->starScore[1]);
        EXPECT_LT(gm->starScore[1], gm->starScore[2]);
        for (int i = 0; i < gm->stageCount; ++i) {
            GameStage* stage = gm->stages[i];
            EXPECT_GE(stage->mission->count, 1) << "stage " << i;
            EXPECT_GT(stage->bagSize, 0) << "stage " << i;
            std::vector<std::string> faults = BoardInvariant::Check(stage, BoardCheck::Consistent);
            EXPECT_TRUE(faults.empty()) << "stage " << i << "\n" << BoardInvariant::Describe(faults);
        }
        failed.count = 0;
    }
}

// A level with time bombs says how many moves a new one has: a missing "time" would read 0.
TEST_F(SampleLevelTest, EveryTimeBombRecordCarriesItsTime) {
    for (const auto& entry : fs::directory_iterator(std::string(TOV_SOURCE_DIR) + "/assets/level")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        json98::Json doc = json98::Json::parse(text.str());
        ASSERT_EQ(doc.type(), json98::JSON_OBJECT) << entry.path();
        const json98::Json& timebomb = doc["enable"]["timebomb"];
        if (timebomb.type() == json98::JSON_OBJECT) {
            EXPECT_EQ(timebomb["time"].type(), json98::JSON_INT) << entry.path();
        }
    }
}

TEST_F(SampleLevelTest, TheDriverPlaysEveryLevelToItsEnd) {
    std::map<int, int> stages = PackagedStages();
    for (const auto& [level, count] : stages) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto driver = Open(level);
        int checkedAt = -1;
        int checks = 0;
        ptest::PlayDriver* d = driver.get();
        driver->afterFrame = [&]() {
            GameManager* gm = d->controller();
            if (!gm || !gm->curStage || gm->turnStateType != GM_IDLE || checkedAt == d->movesDragged) return;
            checkedAt = d->movesDragged;
            checks += 1;
            std::vector<std::string> faults = BoardInvariant::Check(gm->curStage, BoardCheck::Idle);
            EXPECT_TRUE(faults.empty()) << "after move " << d->movesDragged << "\n"
                                        << BoardInvariant::Describe(faults) << ptest::DumpBoard(gm->curStage);
        };
        ptest::PlayResult result = driver->Play(kFrameCap);
        EXPECT_TRUE(result.ended) << "frames " << result.frames << ", moves " << result.moves;
        EXPECT_TRUE(result.cleared) << "fail kind " << result.failKind << " after " << result.usedMove
                                    << " of " << result.totalMove << " moves\n"
                                    << GoalReport(d);
        EXPECT_GE(checks, 1);
        EXPECT_EQ(failed.count, 0);
    }
}

}  // namespace
