#pragma once
// The real play screen: the game launched to its title, a level chosen in the data manager and the
// scene change to the play scene run, as a level button does. Levels 1 and 3 carry a finger
// tutorial, so tests that move pieces use other sample levels.
#include <gtest/gtest.h>

#include <functional>

#include "data/DataMgr.h"
#include "engine/core/Scene.h"
#include "engine/core/TaskPool.h"
#include "play/GameScene.h"
#include "play/ResultPopup.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStates.h"
#include "support/GameTest.h"

namespace playtest {

class PlayScreenTest : public ptest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ResetRunState();
    }

    // The statics one run of the app starts with.
    static void ResetRunState() {
        ResultPopup::s_iShowAdCount = 1;
        ResultPopup::s_bShowRatePopup = false;
        for (bool& chosen : GameManager::s_bReadyItem) chosen = false;
    }

    // Launched (or relaunched) and on the play scene of `level`, unlocked up to `unlock`.
    void Open(int level, int unlock = 20) {
        LaunchToTitle();
        g_pDataMgr->unlockLevel = unlock;
        g_pDataMgr->playLevel = level;
        current()->ChangeShadowScene(SCENE_GAME, 0);
        ASSERT_TRUE(runUntilSceneReady(SCENE_GAME));
        engine::TaskPool::getInstance()->waitIdle();  // the effects' preload, so clicks are heard
        audio.clearCalls();
    }
    void TearDown() override {
        Quit();
        GameTest::TearDown();
    }

    // The app goes as the host ends it: its screen first, then the application, so no play
    // controller outlives the data manager it reads.
    void Quit() {
        if (running()) {
            director()->replaceScene(engine::Scene::create());
            step.tick();
        }
        Shutdown();
        ResetRunState();
    }
    // What the next launch reads from disk.
    void Relaunch() {
        Quit();
        LaunchToTitle();
    }

    GameScene* game() const { return dynamic_cast<GameScene*>(running()); }
    GameManager* gm() const { return game() ? game()->controller : nullptr; }

    bool RunUntil(const std::function<bool()>& pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            step.tick();
        }
        return pred();
    }
    // The banner has gone and the player may move.
    void UntilIdle() {
        ASSERT_TRUE(
            RunUntil([this] { return gm() && gm()->IsReset() && gm()->turnStateType == GM_IDLE; }, 900));
    }
    int Effects(const char* file) { return audio.count(ptest::AudioOp::PlayEffect, file); }
};

}  // namespace playtest
