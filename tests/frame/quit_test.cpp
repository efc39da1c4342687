// The quit path: it waits for every save, ends the engine, and frees nothing a scene still uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "data/DataMgr.h"
#include "data/SaveSetting.h"
#include "data/ZoDataSaveLoadEncrypt.h"
#include "engine/core/Director.h"
#include "engine/core/TaskPool.h"
#include "frame/TimeCaps.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "meta/QuitPopup.h"
#include "support/GameTest.h"
#include "support/Inject.h"

namespace {

using ptest::AudioOp;

// Follows the quit from the popup to the end of the engine and checks what is on disk by then.
// SetUp brings the game to its title and lets earlier saves finish, so later saves belong to the
// test. Frames run on a fake clock while files are written by real threads, which is why the waits
// call letWritersFinish before a frame. Two tests switch the TaskPool to manual mode to hold saves
// back. Once the quit has ended, g_pDataMgr and g_pSound are null and must not be used.
class Quit : public ptest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Launch();
        ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
        settleSaves();
    }
    bool onDisk(const std::string& path) { return env().getFile(path).has_value(); }
    // Writer threads run on the real clock while frames step on the fake one: give them real time
    // (bounded) before each frame, so a loaded machine cannot outrun them into the quit's cap.
    static void letWritersFinish() {
        // Gives up after 5000 sleeps of 1 ms, so a save that never finishes cannot hang the test.
        for (int i = 0; i < 5000 && !ZoDataSaveLoadEncrypt::WaitSaveDone(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Searches the whole running scene and taps the middle of the node found. If several nodes
    // share the name, the last one visited wins.
    void tapNamed(const std::string& name) {
        engine::Node* node = nullptr;
        std::function<void(engine::Node*)> find = [&](engine::Node* n) {
            if (n->getName() == name) node = n;
            for (engine::Node* c : n->getChildren()) find(c);
        };
        find(running());
        ASSERT_NE(node, nullptr) << name;
        ptest::tap(node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2)));
    }
};

TEST_F(Quit, TheQuitButtonEndsTheAppWithTheSettingsOnDisk) {
    // Establishes that the file is not there yet, so finding it later proves that the quit wrote
    // it.
    EXPECT_FALSE(onDisk(SaveSetting::sFilePath()));
    ptest::pressBack();
    step.tick();
    step.runFor(0.6);
    tapNamed("quit");
    EXPECT_TRUE(ZoScene::s_bChangeScene);
    tapNamed("keep");  // too late: nothing reacts during the quit
    ASSERT_TRUE(step.runUntil(
        [&] {
            letWritersFinish();
            return director()->isEnded();
        },
        600, "the end"));
    EXPECT_TRUE(onDisk(SaveSetting::sFilePath()));
    EXPECT_EQ(g_pDataMgr, nullptr);
    EXPECT_EQ(g_pSound, nullptr);

    // The title left the stage (and stopped its music) before the sound layer went.
    const std::vector<ptest::AudioCall> calls = audio.calls();
    // Searching from the back finds the last stop of the music, which is then compared with the
    // first end of the sound layer.
    auto stop = std::find_if(calls.rbegin(), calls.rend(),
                             [](const ptest::AudioCall& c) { return c.op == AudioOp::StopMusic; });
    auto end = std::find_if(calls.begin(), calls.end(),
                            [](const ptest::AudioCall& c) { return c.op == AudioOp::End; });
    ASSERT_NE(stop, calls.rend());
    ASSERT_NE(end, calls.end());
    // base() of a reverse iterator points one past its element, hence the - 1: a stop at index 4
    // has its base at 5.
    EXPECT_LT(std::distance(calls.begin(), stop.base()) - 1, std::distance(calls.begin(), end));
}

TEST_F(Quit, TheEndWaitsForSavesStillBeingBuilt) {
    engine::TaskPool::getInstance()->setMode(engine::TaskPool::Mode::Manual);
    g_pDataMgr->gold = 4321;
    g_pDataMgr->SaveDataJsonFile();
    g_pDataMgr->SaveDataJsonFile();  // queued behind the first
    current()->HideQuitPopup(0);
    // Well inside the wait for pending saves, so the engine must still be running.
    step.runFor(1.0);
    EXPECT_FALSE(director()->isEnded()) << "saves are still to be written";
    engine::TaskPool::getInstance()->runAll();
    ASSERT_TRUE(step.runUntil(
        [&] {
            // Run again before each frame, because the second save waits behind the first and may
            // reach the pool only after that one is done.
            engine::TaskPool::getInstance()->runAll();
            letWritersFinish();
            return director()->isEnded();
        },
        300, "the end"));
    EXPECT_TRUE(onDisk(DataMgr::sProgressFilePath()));
    EXPECT_TRUE(onDisk(SaveSetting::sFilePath()));
    // Giving up on a save logs an error, so an empty list shows that the wait ended because the
    // saves were done.
    EXPECT_TRUE(env().errors().empty());
}

TEST_F(Quit, ASaveThatNeverLandsHoldsTheEndForFiveSecondsOnly) {
    engine::TaskPool::getInstance()->setMode(engine::TaskPool::Mode::Manual);
    // Nothing ever runs the pool in this test, so the save stays pending and only the time limit
    // can end the wait.
    g_pDataMgr->SaveDataJsonFile();
    current()->HideQuitPopup(0);
    step.tick();
    step.runFor(timecaps::kQuitSaveWaitSeconds - 0.1);
    EXPECT_FALSE(director()->isEnded());
    ASSERT_TRUE(step.runUntil([&] { return director()->isEnded(); }, 30, "the end"));
    ASSERT_FALSE(env().errors().empty());
    EXPECT_NE(env().errors().back().find("saves still pending"), std::string::npos);
}

TEST_F(Quit, KeepPlayingOnlyClosesThePopup) {
    ptest::pressBack();
    step.tick();
    step.runFor(0.6);
    tapNamed("keep");
    EXPECT_FALSE(current()->m_pQuitPopup->isVisible());
    // The guard must stay clear, or the player who chose to go on could not change scenes any
    // more.
    EXPECT_FALSE(ZoScene::s_bChangeScene);
    step.runFor(1.0);
    EXPECT_FALSE(director()->isEnded());
}

}  // namespace
