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
#include "play/GameScene.h"
#include "play/OceanWater.h"
#include "play/PlayPopups.h"
#include "play/SpineMgr.h"
#include "puzzle/BoardInvariant.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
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

// The water level: the water rises behind the board, and its clear shows the water overlay and
// then the mascot before the result.
TEST_F(SampleViewsTest, TheWaterLevelIsClearedWithItsCelebration) {
    constexpr int kWaterLevel = 25;
    auto driver = powertest::OpenLevelFile(scene(), kWaterLevel);
    ptest::PlayDriver* d = driver.get();
    bool waterShown = false, waterOverlay = false, mascotOverWater = false;
    driver->afterFrame = [&]() {
        GameManager* gm = d->controller();
        if (gm && gm->curStage && gm->curStage->water) waterShown |= gm->curStage->water->isVisible();
        GameScene* play = d->scene();
        waterOverlay |= play->m_pClearWaterSpinePopup != nullptr;
        mascotOverWater |= play->m_pClearWaterSpinePopup && play->m_pClearSpinePopup;
    };
    ptest::PlayResult result = driver->Play(kFrameCap);
    ASSERT_TRUE(result.ended);
    EXPECT_TRUE(waterShown);
    EXPECT_TRUE(d->controller()->celebrated) << "cleared";
    EXPECT_TRUE(waterOverlay);
    EXPECT_TRUE(mascotOverWater) << "the mascot jumps over the water overlay";
}

}  // namespace
