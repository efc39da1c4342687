#include "frame/GameApplication.h"

#include <cstdlib>
#include <memory>

#include "data/DataMgr.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/TaskPool.h"
#include "engine/core/View.h"
#include "engine/os/Env.h"
#include "frame/AnimatePacker.h"
#include "frame/IntroScene.h"
#include "frame/ScreenGlobals.h"
#include "frame/Singleton.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/SpineMgr.h"
#include "services/SdkBoxMgr.h"
#include "skeleton/SkeletonData.h"

std::atomic<bool> GameApplication::s_bDataReady{false};

namespace {

std::unique_ptr<GameApplication>& Holder() {
    static std::unique_ptr<GameApplication> s_holder;
    return s_holder;
}

constexpr float kDesignWidth = 320.0f;
constexpr float kDesignHeight = 480.0f;
constexpr float kContentScale = 2.0f;  // 640 x 960 resources over the 480-point design height
constexpr float kFrameInterval = 1.0f / 60.0f;
constexpr const char* kViewName = "Tovanis";

}  // namespace

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() { Release(0); }

// ---- Holder ----

void GameApplication::sLibraryInit() {
    // The new object is made before the old one goes, so the engine's instance is never empty.
    std::unique_ptr<GameApplication> next = std::make_unique<GameApplication>();
    Holder().swap(next);
}

GameApplication* GameApplication::sGetInstance() { return Holder().get(); }

void GameApplication::sDestroyInstance() { Holder().reset(); }

// ---- Launch ----

void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    engine::View::setGLContextAttrs(attrs);
}

bool GameApplication::sIsExactFit(const engine::Size& frameSize) {
    return frameSize.width > 0.0f && frameSize.height / frameSize.width < kDesignHeight / kDesignWidth;
}

void GameApplication::sResetStatics() {
    // A relaunch in the same process starts from what a new process has: a quit leaves the guard
    // set, and a consent decision taken by the last intro must not stick to the next.
    ZoScene::s_bChangeScene = false;
    if (ZoScene::s_pNowScene) {
        ZoScene::s_pNowScene->release();
        ZoScene::s_pNowScene = nullptr;
    }
    IntroScene::sResetStatics();
    ZoSound::sResetPauseState();
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

void GameApplication::sApplyScreenMetrics() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getView();
    director->setContentScaleFactor(kContentScale);
    g_OriWinSize = director->getWinSize();
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                  sIsExactFit(g_OriWinSize) ? engine::ResolutionPolicy::EXACT_FIT
                                                            : engine::ResolutionPolicy::FIXED_WIDTH);
    g_fScaleFactorX = view->getScaleX();
    g_fScaleFactorY = view->getScaleY();
    g_WinSize = director->getVisibleSize();
    g_WinCenter = engine::Vec2(g_WinSize.width * 0.5f, g_WinSize.height * 0.5f);
    g_fUiCenterY = (g_WinSize.height - kDesignHeight) * 0.5f;
}

bool GameApplication::applicationDidFinishLaunching() {
    sResetStatics();
    std::srand(static_cast<unsigned>(engine::env()->unixSeconds()));

    // Open to host commands before the data manager asks: a host may answer while it is still
    // being built. The posted command finds the data manager on the main thread, after the launch.
    s_bDataReady.store(true, std::memory_order_release);
    new DataMgr();  // sets g_pDataMgr, and g_pSound through it
    if (g_pDataMgr->IsSdkboxInitGameApplication()) SdkBoxMgr::sInitSdkBox(true);

    engine::Director* director = engine::Director::getInstance();
    if (!director->getView()) director->setView(engine::View::create(kViewName));
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);
    sApplyScreenMetrics();

    SpineMgr::sInitSkeletonData();

    auto* intro = new IntroScene(SCENE_INTRO, 0);  // the current scene holds this reference
    intro->init();
    director->runWithScene(intro);
    return true;
}

// ---- Background and foreground ----

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    ZoSound::sCkSuspend(0);
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    ZoSound::sCkResume(0);
    if (g_pDataMgr) g_pDataMgr->AutoShowDaily();
}

// ---- Teardown ----

void GameApplication::applicationWillEnd() { Release(1); }

void GameApplication::Release(int) {
    if (released) return;
    released = true;
    if (ZoScene::s_pNowScene) {
        ZoScene::s_pNowScene->release();
        ZoScene::s_pNowScene = nullptr;
    }
    SpineMgr::sReleaseSkeletonData();
    skeleton::releaseSharedBatch();
    Singleton<AnimatePacker>::destroyInstance();
    SdkBoxMgr::sReleaseSdkBox();
    // Our renderer keeps no shared quad index buffer, so there is none to free here.
    // The sound preload task must not outlive the sound layer the data manager deletes.
    engine::TaskPool::getInstance()->shutdown();
    s_bDataReady.store(false, std::memory_order_release);
    delete g_pDataMgr;
}
