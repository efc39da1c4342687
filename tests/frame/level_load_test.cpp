// A level that cannot be played never reaches play: the player goes back to the world map, and no
// other scene change gets in while that return runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/DataMgr.h"
#include "data/ScrambleParams.h"
#include "frame/VignetteSprite.h"
#include "frame/ZoScene.h"
#include "support/GameTest.h"
#include "support/SceneQuery.h"

namespace {

class LevelLoad : public ptest::GameTest {
protected:
    // A level file among the assets, scrambled as the packer does.
    void PutLevel(int level, std::string json) {
        scramble::Scramble(scramble::kSaveSet, reinterpret_cast<const uint8_t*>(json.data()),
                           reinterpret_cast<uint8_t*>(json.data()), json.size());
        env().putFile("/assets/level/" + std::to_string(level) + ".lv", json);
    }

    // From the title into `level`, whose load fails. The play scene's opening and the change back
    // to the map end in the same frame; the guard must stay set from the change to the play scene
    // until the map's own opening has ended, refusing a change asked in every frame on the way.
    void ExpectReturnToTheMap(int level) {
        LaunchToTitle();
        g_pDataMgr->playLevel = level;
        current()->ChangeShadowScene(SCENE_GAME, 0);
        auto mapOpened = [this] {
            return runningType() == SCENE_MAP && ptest::findAll<VignetteSprite>(running()).empty();
        };
        bool playSceneRan = false;
        for (int frame = 0; frame < 600 && !mapOpened(); ++frame) {
            ASSERT_TRUE(ZoScene::s_bChangeScene) << "the guard cleared at frame " << frame << " on the "
                                                 << ptest::sceneTypeName(runningType()) << " scene";
            playSceneRan = playSceneRan || runningType() == SCENE_GAME;
            current()->ChangeShadowScene(SCENE_MAIN, 0);
            step.tick();
        }
        ASSERT_TRUE(mapOpened());
        EXPECT_TRUE(playSceneRan);
        EXPECT_FALSE(ZoScene::s_bChangeScene);
        step.runFor(2.0);
        EXPECT_EQ(runningType(), SCENE_MAP);
    }
};

TEST_F(LevelLoad, AMissingLevelFileReturnsToTheMapWithNoChangeLetInOnTheWay) {
    ExpectReturnToTheMap(839);  // no sample file for it
}

TEST_F(LevelLoad, AStageOfTwoColoursReturnsToTheMapLikeADamagedFile) {
    PutLevel(838, R"({"version": 3, "moves": [20, 20, 20], "starscore": [10, 20, 30],
                      "prob": {"hard": [0, 5, 0, 5, 0, 0], "normal": [0, 5, 0, 5, 0, 0], "easy": [0, 5, 0, 5, 0, 0]},
                      "spawn": {"default": [1, 1, 1, 1, 1, 1, 1, 1, 1]}})");
    ExpectReturnToTheMap(838);
}

TEST_F(LevelLoad, APackagedLevelStaysInPlay) {
    LaunchToTitle();
    g_pDataMgr->playLevel = 1;
    current()->ChangeShadowScene(SCENE_GAME, 0);
    ASSERT_TRUE(runUntilSceneReady(SCENE_GAME));
    step.runFor(2.0);
    EXPECT_EQ(runningType(), SCENE_GAME);
}

}  // namespace
