// The base scene's life, the scene changes behind the vignette, the back key and the quit.
#include "frame/ZoScene.h"

#include "data/DataMgr.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Scheduler.h"
#include "engine/os/Env.h"
#include "frame/GdprScene.h"
#include "frame/MainScene.h"
#include "frame/ParticleManager.h"
#include "frame/ScreenGlobals.h"
#include "frame/TimeCaps.h"
#include "frame/VignetteSprite.h"
#include "meta/DailyPopup.h"
#include "meta/MapScene.h"
#include "meta/MessagePopup.h"
#include "meta/QuitPopup.h"
#include "meta/ShopPopup.h"
#include "play/GameScene.h"
#include "services/SdkBoxMgr.h"

ZoScene* ZoScene::s_pNowScene = nullptr;
bool ZoScene::s_bChangeScene = false;
int ZoScene::s_iChangeSerial = 0;
bool ZoScene::s_bShowAdmobMap = false;

ZoScene::ZoScene(int type, int argument)
    : m_iSceneType(type), m_iSceneParam(argument), m_iChangeSerial(s_iChangeSerial) {
    // No retain is needed for the new scene: the reference from `new` becomes the one s_pNowScene
    // holds. If this release frees the old scene, its destructor nulls the pointer, so the
    // assignment has to come after it.
    if (s_pNowScene) s_pNowScene->release();
    s_pNowScene = this;
}

ZoScene::~ZoScene() {
    // A scene freed by its owner (a test host, a failed swap) must not stay the current scene.
    if (s_pNowScene == this) s_pNowScene = nullptr;
    // After a normal exit the map is already empty and this does nothing.
    ReleaseKeptFrames();
    // A scene that never ran its exit still owns the particle cache its effects filled.
    delete m_pParticleMgr;
    m_pParticleMgr = nullptr;
}

// ---- Engine hooks ----

void ZoScene::onEnter() {
    Scene::onEnter();
    if (m_pKeyListener) return;
    m_pKeyListener = engine::EventListenerKeyboard::create();
    m_pKeyListener->onKeyPressed = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        onKeyPressed(code, event);
    };
    m_pKeyListener->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        onKeyReleased(code, event);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        m_pKeyListener, this);
}

void ZoScene::onEnterTransitionDidFinish() {
    Scene::onEnterTransitionDidFinish();
    engine::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    // GetPlistData may have made a cache before the transition ended; it is replaced here, and
    // what it had loaded is dropped.
    delete m_pParticleMgr;
    m_pParticleMgr = new ParticleManager();
    m_iGold = m_iShowGold = g_pDataMgr ? g_pDataMgr->GetGold() : 0;
}

void ZoScene::onExit() {
    if (m_pKeyListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(m_pKeyListener);
        m_pKeyListener = nullptr;
    }
    // The children go first and the raw pointers to them are nulled right after, so PopupOnce
    // builds new popups if the scene is used again, instead of touching freed ones.
    removeAllChildrenWithCleanup(true);
    m_pShopPopup = nullptr;
    m_pDailyPopup = nullptr;
    m_pDailyBtn = nullptr;
    m_pMessagePopup = nullptr;
    m_pBezierCoin = nullptr;
    m_pQuitPopup = nullptr;
    m_pBgBlack = nullptr;
    m_pLoadingImg = nullptr;
    m_pGoldLabel = nullptr;
    m_bShowBgBlack = false;
    // A gold count cut off by the exit drops its callback without running it.
    m_fnGoldEnd = nullptr;
    delete m_pParticleMgr;
    m_pParticleMgr = nullptr;
    ReleaseKeptFrames();
    Scene::onExit();
}

// ---- Keys ----

void ZoScene::onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event*) {
    if (code == engine::EventKeyboard::KeyCode::KEY_BACK) keyBackClicked();
}

void ZoScene::onKeyPressed(engine::EventKeyboard::KeyCode, engine::Event*) {}

int ZoScene::keyBackClicked() {
    // Types are compared here, not pointers, so two scenes of one type (a language reload) pass;
    // the running-scene check below then refuses the key while the new scene is not yet on stage.
    if (!s_pNowScene || s_bChangeScene || s_pNowScene->m_iSceneType != m_iSceneType) return 0;
    if (engine::Director::getInstance()->getRunningScene() != s_pNowScene || m_pBezierCoin) return 0;
    // One key press serves at most one popup, with the message popup asked first. A visible popup
    // that is busy still swallows the key, so nothing beneath it reacts.
    if (m_pMessagePopup && m_pMessagePopup->isVisible()) {
        if (!m_pMessagePopup->IsBusy()) m_pMessagePopup->ClickOK(nullptr);
        return 0;
    }
    if (m_pDailyPopup && m_pDailyPopup->isVisible()) {
        if (m_pDailyPopup->IsAllOpen()) m_pDailyPopup->ClickClose(nullptr);
        return 0;
    }
    if (m_pShopPopup && m_pShopPopup->isVisible()) {
        if (!m_pShopPopup->IsBusy()) m_pShopPopup->ClickClose(nullptr);
        return 0;
    }
    if (m_pQuitPopup && m_pQuitPopup->isVisible()) {
        m_pQuitPopup->ClickPlay(nullptr);
        return 0;
    }
    return 1;
}

// ---- Scene changes ----

void ZoScene::ChangeShadowScene(int type, int argument) {
    if (s_bChangeScene) return;
    // Checked before the guard is set: a type that builds nothing would leave it set for ever.
    if (type < SCENE_GDPR || type > SCENE_GAME) return;
    s_bChangeScene = true;
    // The number is raised before the next scene is built, because its constructor copies it. From
    // 4 it becomes 5, the new scene stores 5, and the end of its opening finds 5 still the latest
    // and clears the guard.
    s_iChangeSerial += 1;

    // Off the stage (not yet entered, or gone) there is nothing to close over: change at once.
    VignetteSprite* vignette = isRunning() ? VignetteSprite::create(g_WinSize) : nullptr;
    // A vignette image that cannot be loaded also ends up here: the change goes on without the
    // closing effect.
    if (!vignette) {
        ChangeScene(type, argument);
        return;
    }
    addChild(vignette, kZVignette);
    vignette->SetStageShadow([this, type, argument] { ChangeScene(type, argument); }, 0.1f);
}

void ZoScene::ChangeScene(int type, int argument) {
    ZoScene* next = nullptr;
    switch (type) {
        case SCENE_GDPR:
            next = new GdprScene(type, argument);
            break;
        case SCENE_MAIN:
            next = new MainScene(type, argument);
            break;
        case SCENE_MAP:
            next = new MapScene(type, argument);
            break;
        case SCENE_GAME:
            next = new GameScene(type, argument);
            break;
        default:
            return;
    }
    // The constructor has already made `next` the current scene and dropped that pointer's
    // reference to the old one, so code called from init sees `next` in s_pNowScene while the old
    // scene is still running in the director.
    next->init();
    engine::Director::getInstance()->replaceScene(next);
}

void ZoScene::StartOpeningVignette() {
    VignetteSprite* vignette = VignetteSprite::create(g_WinSize);
    if (!vignette) {
        // Without an overlay no EndStageShadow will follow, so the same serial test is made here.
        if (m_iChangeSerial == s_iChangeSerial) s_bChangeScene = false;
        return;
    }
    // Must come before SetStageShadow, which replaces a -1 by the latest number and could then
    // clear the guard of a later change.
    vignette->changeSerial = m_iChangeSerial;
    addChild(vignette, kZVignette);
    vignette->SetStageShadow(nullptr, 0.1f);
}

void ZoScene::ChangeLanguage() {
    // The reload passes argument 0, not the scene's own m_iSceneParam, and is refused like other
    // changes while the guard is set.
    if (s_pNowScene) s_pNowScene->ChangeShadowScene(s_pNowScene->m_iSceneType, 0);
    if (SdkBoxMgr::s_pSdkBoxMgr) SdkBoxMgr::s_pSdkBoxMgr->HideQuitBannerAd();
}

// ---- Quit ----

void ZoScene::HideQuitPopup(int keepPlaying) {
    ShowBgBlack(false, false);
    if (m_pQuitPopup) m_pQuitPopup->setVisible(false);
    if (keepPlaying != 0) return;

    // The guard blocks clicks and keys during the wait. The new number keeps an opening vignette
    // that is still running from clearing it.
    s_bChangeScene = true;
    s_iChangeSerial += 1;
    // The player's switches go to disk with the quit, so a first run leaves its settings file.
    if (g_pDataMgr) g_pDataMgr->SaveSettingFile();
    engine::env()->keyValueStore()->flush();
    const int64_t start = engine::env()->monotonicMicros();
    // Queued, not called, so the popup's click handler returns before the first check. The poll
    // carries just the start time and needs no scene to stay alive.
    engine::runOnMainThread([start] { sPollQuit(start); });
}

void ZoScene::sPollQuit(int64_t startMicros) {
    // Once per frame, never blocking: the saves still being built need the main queue to finish.
    const bool done = !g_pDataMgr || g_pDataMgr->IsSaveAllDone();
    const int64_t waited = engine::env()->monotonicMicros() - startMicros;
    // The limit is 5.0 s x 1e6 = 5,000,000 microseconds. Finished saves end the wait at the next
    // check, however little time has passed.
    if (!done && waited < static_cast<int64_t>(timecaps::kQuitSaveWaitSeconds * 1e6f)) {
        engine::runOnMainThread([startMicros] { sPollQuit(startMicros); });
        return;
    }
    if (!done) engine::env()->writeError("quit: saves still pending after 5 s; ending anyway\n");
    engine::Director::getInstance()->end();
}
