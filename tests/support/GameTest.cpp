#include "support/GameTest.h"

#include "data/DataMgr.h"
#include "data/SaveHandOff.h"
#include "data/ZoDataSaveLoadEncrypt.h"
#include "engine/core/Application.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/MainQueue.h"
#include "engine/core/TaskPool.h"
#include "engine/core/View.h"
#include "frame/GameApplication.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "host/HostBridge.h"
#include "host/NativeEntries.h"

namespace ptest {

std::string sceneTypeName(int type) {
    static const char* const kNames[] = {"none", "intro", "consent", "title", "map", "play"};
    // Type 3 gives "title"; a value outside 0 to 5, such as 6, gives "type 6" instead of indexing
    // past the table.
    return type >= 0 && type <= 5 ? kNames[type] : "type " + std::to_string(type);
}

void GameTest::SetUp() {
    EngineTest::SetUp();
    engine::AudioEngine::setBackend(&audio);
    host::setBridge(&host);
    host.attach();
    // This flag is static, so a test that ended during a scene change could leave it set and keep
    // runUntilSceneReady waiting.
    ZoScene::s_bChangeScene = false;
}

void GameTest::TearDown() {
    Shutdown();
    // The next test in this process starts from the screen metrics before any launch.
    g_OriWinSize = g_WinSize = engine::Size();
    g_WinCenter = engine::Vec2();
    g_fScaleFactorX = g_fScaleFactorY = 1.0f;
    g_fUiCenterY = 0.0f;
    host.detach();
    host::setBridge(nullptr);
    EngineTest::TearDown();
    // The backend is a member of this fixture, so the engine must drop its pointer before the
    // fixture is destroyed.
    engine::AudioEngine::setBackend(nullptr);
    host::setNativeEntries(host::NativeEntries());
}

void GameTest::Launch(const engine::Size& frameSize) {
    nativeInit();
    director()->setView(engine::View::create("test", frameSize));
    engine::Application* app = engine::Application::getInstance();
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    launched_ = true;
}

void GameTest::LaunchToTitle() {
    // Must precede Launch, which reads the stored values.
    storeConsent(true, 4);
    Launch();
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for a
    // fatal failure.
    ASSERT_TRUE(runUntilSceneReady(SCENE_MAIN));
}

void GameTest::settleSaves() {
    engine::TaskPool* pool = engine::TaskPool::getInstance();
    // One pass may not be enough, because draining the main queue runs completions that can start
    // more work. Each round therefore finishes the pool, polls the writer for at most 10000 sleeps
    // of 100 µs, drains, and then tests all four conditions together.
    for (int round = 0; round < 1000; ++round) {
        pool->waitIdle();
        for (int i = 0; i < 10000 && !ZoDataSaveLoadEncrypt::WaitSaveDone(); ++i) env().sleepMicros(100);
        engine::drainMainQueue();
        const bool busy = g_pDataMgr && !g_pDataMgr->IsSaveAllDone();
        if (!busy && pool->pending() == 0 && SaveHandOff::sOutstanding() == 0 &&
            ZoDataSaveLoadEncrypt::WaitSaveDone())
            return;
    }
    ADD_FAILURE() << "saves still outstanding";
}

void GameTest::Shutdown() {
    // Makes a second call harmless, so a test may shut down itself before TearDown does.
    if (!launched_) return;
    settleSaves();
    GameApplication::sDestroyInstance();
    launched_ = false;
}

ZoScene* GameTest::current() const { return ZoScene::s_pNowScene; }

// Null when nothing runs or when the running scene is the fixture's plain blank one, which
// runningType turns into 0.
ZoScene* GameTest::running() const { return dynamic_cast<ZoScene*>(director()->getRunningScene()); }

int GameTest::runningType() const {
    ZoScene* scene = running();
    return scene ? scene->GetSceneType() : 0;
}

bool GameTest::runUntilSceneReady(int type, int maxFrames) {
    return step.runUntil([&] { return runningType() == type && !ZoScene::s_bChangeScene; }, maxFrames,
                         "the " + sceneTypeName(type) + " scene");
}

void GameTest::storeConsent(bool agreed, int city) {
    env().store().setBool("agree", agreed);
    env().store().setInt("city", city);
    env().store().flush();
}

}  // namespace ptest
