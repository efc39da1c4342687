/*
 * Shows the splash, then picks the next scene from the stored consent or from the region status.
 * The status and the end of the splash can come in either order: s_bResultCitizen records the
 * first and s_bWait the second, and whichever comes later leads to ActOnStatus. A named timer
 * covers the case where no answer comes. s_bActed is set by the first way out, and the others then
 * do nothing.
 */
#include "frame/IntroScene.h"

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/Director.h"
#include "engine/core/TaskPool.h"
#include "engine/ui/Sprite.h"
#include "frame/ScreenGlobals.h"
#include "frame/TimeCaps.h"
#include "frame/ZoSound.h"
#include "services/SdkBoxMgr.h"

bool IntroScene::s_bResultCitizen = false;
bool IntroScene::s_bWait = false;
bool IntroScene::s_bActed = false;

namespace {
constexpr int kCitizenFree = 4;
constexpr const char* kAnswerTimer = "consent_answer";
}  // namespace

IntroScene::IntroScene(int type, int argument) : ZoScene(type, argument) {}

// All three flags go back together: an s_bActed left true would make ActOnStatus and
// OnAnswerTimeout return at once, and a new intro without consent would never leave its wait.
void IntroScene::sResetStatics() {
    s_bResultCitizen = false;
    s_bWait = false;
    s_bActed = false;
}

void IntroScene::onEnterTransitionDidFinish() {
    ZoScene::onEnterTransitionDidFinish();
    engine::Sprite* background = engine::Sprite::create("bg/bg_red.png");
    background->setScale(g_WinSize.width, g_WinSize.height);
    background->setPosition(g_WinCenter);
    addChild(background);
    engine::Sprite* logo = engine::Sprite::create("bg/mav_logo.png");
    logo->setPosition(g_WinCenter);
    addChild(logo);

    if (g_pDataMgr) g_pDataMgr->AutoShowDaily();
    if (g_pSound) {
        g_pSound->PreLoadBg();
        // The sound layer lives until the application's release, which waits for this task.
        ZoSound* sound = g_pSound;
        // The completion callback is empty because nothing waits for the effects; the splash time
        // alone decides when the intro moves on.
        engine::TaskPool::getInstance()->enqueue(
            engine::TaskPool::Kind::GENERAL, [sound] { sound->PreLoad(); }, [](void*) {});
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(kSplashSeconds),
                                       engine::CallFunc::create([this] { GoChangeScene(); })));
}

void IntroScene::onExit() {
    ZoScene::onExit();
    engine::Director::getInstance()->purgeCachedData();
}

int IntroScene::keyBackClicked() { return 0; }

void IntroScene::GoChangeScene() {
    if (g_pDataMgr && g_pDataMgr->agree) {
        // Set here too, so that an answer arriving during the change only records that the status
        // is known.
        s_bActed = true;
        ChangeShadowScene(SCENE_MAIN, 0);
        return;
    }
    WaittResultCitiizen();
}

void IntroScene::WaittResultCitiizen() {
    s_bWait = true;
    ShowLoadingImg();
    // The answer came during the splash, when sResultCitizen could only record it, so it is acted
    // on now and no timer is needed.
    if (s_bResultCitizen) {
        ActOnStatus();
        return;
    }
    scheduleOnce([this](float) { OnAnswerTimeout(); }, timecaps::kConsentAnswerSeconds, kAnswerTimer);
}

void IntroScene::sResultCitizen() {
    s_bResultCitizen = true;
    // Before the wait starts the flag set above is enough, as WaittResultCitiizen reads it.
    if (!s_bWait || s_bActed) return;
    // A late or repeated answer must not move a scene other than the waiting intro.
    auto* intro = dynamic_cast<IntroScene*>(s_pNowScene);
    if (!intro || !intro->isRunning()) return;
    intro->ActOnStatus();
}

void IntroScene::ActOnStatus() {
    if (s_bActed) return;
    s_bActed = true;
    // Stops the pending timeout when the answer came in time.
    unschedule(kAnswerTimer);
    HideLoadingImg();
    if (g_pDataMgr && g_pDataMgr->citizen == kCitizenFree) {
        SdkBoxMgr::sInitSdkBox(false);
        ChangeShadowScene(SCENE_MAIN, 0);
    } else {
        ChangeShadowScene(SCENE_GDPR, 0);
    }
}

// No status is known here, so unlike ActOnStatus this does not start the services.
void IntroScene::OnAnswerTimeout() {
    if (s_bActed) return;
    s_bActed = true;
    HideLoadingImg();
    ChangeShadowScene(SCENE_GDPR, 0);
}
