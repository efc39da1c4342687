// A level whose file cannot be read never reaches play: the player goes back to the world map.
#include <gtest/gtest.h>

#include "data/DataMgr.h"
#include "frame/ZoScene.h"
#include "support/GameTest.h"

namespace {

class LevelLoad : public ptest::GameTest {};

TEST_F(LevelLoad, AMissingLevelFileReturnsToTheMap) {
    LaunchToTitle();
    g_pDataMgr->playLevel = 839;  // no sample file for it
    current()->ChangeShadowScene(SCENE_GAME, 0);
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAP));
    EXPECT_FALSE(ZoScene::s_bChangeScene);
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
