// A level whose file cannot be read never reaches play: the player goes back to the world map,
// and no other scene change gets in while that return runs.
#include <gtest/gtest.h>

#include "data/DataMgr.h"
#include "frame/VignetteSprite.h"
#include "frame/ZoScene.h"
#include "support/GameTest.h"
#include "support/SceneQuery.h"

namespace {

class LevelLoad : public ptest::GameTest {};

// The play scene's opening and the change back to the map end in the same frame; the guard must
// stay set from the change to the play scene until the map's own opening has ended.
TEST_F(LevelLoad, AMissingLevelFileReturnsToTheMapWithNoChangeLetInOnTheWay) {
    LaunchToTitle();
    g_pDataMgr->playLevel = 839;  // no sample file for it
    current()->ChangeShadowScene(SCENE_GAME, 0);
    auto mapOpened = [this] {
        return runningType() == SCENE_MAP && ptest::findAll<VignetteSprite>(running()).empty();
    };
    bool playSceneRan = false;
    int frames = 0;
    for (; frames < 600 && !mapOpened(); ++frames) {
        ASSERT_TRUE(ZoScene::s_bChangeScene) << "the guard cleared at frame " << frames << " on the "
                                             << ptest::sceneTypeName(runningType()) << " scene";
        playSceneRan = playSceneRan || runningType() == SCENE_GAME;
        current()->ChangeShadowScene(SCENE_MAIN, 0);  // refused while the return runs
        step.tick();
    }
    ASSERT_TRUE(mapOpened());
    EXPECT_TRUE(playSceneRan);
    EXPECT_FALSE(ZoScene::s_bChangeScene);
    step.runFor(2.0);
    EXPECT_EQ(runningType(), SCENE_MAP);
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
