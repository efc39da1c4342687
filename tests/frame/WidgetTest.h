#pragma once
// A game on a quiet screen (the play scene's first form: nothing of its own moves or takes touches)
// for widgets to be put on and touched, with the sound preload done so clicks can be heard.
#include <gtest/gtest.h>

#include "engine/core/TaskPool.h"
#include "frame/ZoScene.h"
#include "support/GameTest.h"

namespace frametest {

class WidgetTest : public ptest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        LaunchToTitle();
        current()->ChangeShadowScene(SCENE_GAME, 0);
        ASSERT_TRUE(runUntilSceneReady(SCENE_GAME));
        engine::TaskPool::getInstance()->waitIdle();
        audio.clearCalls();
    }
    ZoScene* screen() { return running(); }
    int clicks() { return audio.count(ptest::AudioOp::PlayEffect, "sound_ogg/button_click.ogg"); }
};

}  // namespace frametest
