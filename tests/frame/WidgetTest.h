#pragma once
// A game on a quiet screen (a base scene that only opens behind its vignette: nothing of its own
// moves or takes touches) for widgets to be put on and touched, with the sound preload done so
// clicks can be heard.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/TaskPool.h"
#include "frame/ZoScene.h"
#include "support/GameTest.h"

namespace frametest {

// Takes the play screen's type so the back key and the popups treat it as a changed-to screen.
class QuietScene : public ZoScene {
public:
    QuietScene() : ZoScene(SCENE_GAME, 0) {}
    void onEnterTransitionDidFinish() override {
        ZoScene::onEnterTransitionDidFinish();
        StartOpeningVignette();
    }
};

class WidgetTest : public ptest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        LaunchToTitle();
        auto* quiet = new QuietScene();
        quiet->init();
        engine::Director::getInstance()->replaceScene(quiet);
        ASSERT_TRUE(runUntilSceneReady(SCENE_GAME));
        engine::TaskPool::getInstance()->waitIdle();
        audio.clearCalls();
    }
    ZoScene* screen() { return running(); }
    int clicks() { return audio.count(ptest::AudioOp::PlayEffect, "sound_ogg/button_click.ogg"); }
};

}  // namespace frametest
