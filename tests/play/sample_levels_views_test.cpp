// Every sample level played to its end by the play driver with the real views and the data
// manager's picture names: the board checker after every move, and no asset-log entry for a name
// the sample assets should have.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "data/DataMgr.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/SpriteFrameCache.h"
#include "play/SpineMgr.h"
#include "puzzle/BoardInvariant.h"
#include "puzzle/GameStates.h"
#include "puzzle_powers/LevelFiles.h"
#include "support/EngineTest.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrameCap = 60 * 60 * 6;
constexpr int kNoTutorialLevel = 840;

class SampleViewsTest : public ptest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SpineMgr::sReleaseSkeletonData();
        data = std::make_unique<DataMgr>();
        // The sample levels are read by number below; the chosen level is one without a tutorial,
        // whose steps would hold the driver's swaps.
        data->playLevel = kNoTutorialLevel;
        SpineMgr::sInitSkeletonData();
        // The fragments' frames, as the play scene loads them.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("px/break.plist");
    }
    void TearDown() override {
        data.reset();
        SpineMgr::sReleaseSkeletonData();
        EngineTest::TearDown();
    }
    std::unique_ptr<DataMgr> data;
    powertest::FailedLoadCounter failed;
};

TEST_F(SampleViewsTest, EveryLevelPlaysToItsEndWithTheRealViewsAndNoMissingAsset) {
    std::map<int, int> levels;
    for (const auto& entry : fs::directory_iterator(std::string(TOV_ASSET_DIR) + "/level")) {
        std::string name = entry.path().stem().string();
        levels[std::stoi(name.substr(0, name.find('_')))] += 1;
    }
    ASSERT_FALSE(levels.empty());
    for (const auto& [level, stages] : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        engine::AssetLog::clear();
        auto driver = powertest::OpenLevelFile(scene(), level);
        ptest::PlayDriver* d = driver.get();
        int checkedAt = -1;
        driver->afterFrame = [&]() {
            GameManager* gm = d->controller();
            if (!gm || !gm->curStage || gm->turnStateType != GM_IDLE || checkedAt == d->movesDragged) return;
            checkedAt = d->movesDragged;
            std::vector<std::string> faults = BoardInvariant::Check(gm->curStage, BoardCheck::Idle);
            EXPECT_TRUE(faults.empty()) << "after move " << d->movesDragged << "\n"
                                        << BoardInvariant::Describe(faults);
        };
        ptest::PlayResult result = driver->Play(kFrameCap);
        EXPECT_TRUE(result.ended) << "frames " << result.frames << ", moves " << result.moves;
        EXPECT_EQ(failed.count, 0);
        EXPECT_EQ(engine::AssetLog::size(), 0u) << engine::AssetLog::describe();
    }
}

}  // namespace
