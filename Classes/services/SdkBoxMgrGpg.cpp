// Game services: sign-in, achievements and leaderboards.
#include "data/DataMgr.h"
#include "engine/core/Director.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Scheduler.h"
#include "frame/TimeCaps.h"
#include "frame/ZoScene.h"
#include "sdk/GameServices.h"
#include "sdk/Registry.h"
#include "services/CheckAchieve.h"
#include "services/SdkBoxMgr.h"
#include "services/StateManager.h"

namespace {

constexpr const char* kSignInCapKey = "sign_in_cap";

engine::Scheduler* TheScheduler() { return engine::Director::getInstance()->getScheduler(); }

// The sign-in state is read again on the main thread, by whatever manager exists then.
void PostConnectionStatus() {
    engine::runOnMainThread([] {
        if (SdkBoxMgr* mgr = SdkBoxMgr::s_pSdkBoxMgr) mgr->updateConnectionStatus();
    });
}

}  // namespace

// The flag belongs to the manager, while the service object outlives it. A manager made after a
// release therefore runs this again, and StateManager::Init keeps the existing object.
void SdkBoxMgr::InitGpg() {
    if (gpgStarted) return;
    gpgStarted = true;
    // The SDK reports on its own thread; the report only asks the main thread to look.
    StateManager::setCallback([](sdk::AuthOperation, int) { PostConnectionStatus(); });
    // Comes after setCallback, so a sign-in result reported while the object is being built is not
    // missed.
    StateManager::Init(sdk::registry().gameServices()->platformConfiguration());
    s_pGame_services = StateManager::GetGameServices();
    // Catches a sign-in that was finished before this manager existed and so may bring no new
    // report.
    if (s_pGame_services && StateManager::isSignedIn) updateConnectionStatus();
}

void SdkBoxMgr::updateConnectionStatus() {
    if (!engine::isMainThread()) {
        // Posts one hop: the posted work calls this method again on the main thread, where it
        // takes the other path.
        PostConnectionStatus();
        return;
    }
    ApplyConnectionStatus();
}

// Asks the service itself instead of trusting the reported result, so the cap and a real report
// can share it. Without a service object the answer is signed out.
void SdkBoxMgr::ApplyConnectionStatus() {
    // Any answer ends the wait, so the cap must not report a second time.
    TheScheduler()->unschedule(kSignInCapKey, this);
    signedIn = s_pGame_services && s_pGame_services->isAuthorized();
    if (signedIn) {
        // Both fetches return at once unless signedIn is set, so they must follow the assignment
        // above.
        achFetchAll();
        onSaveList();
    }
    if (ZoScene* scene = ZoScene::s_pNowScene) scene->GoogleSign(signedIn);
}

void SdkBoxMgr::GpgSignIn() {
    if (!s_pGame_services) return;
    if (signedIn) {
        // signedIn is left alone here; it changes when ApplyConnectionStatus next reads the
        // service.
        s_pGame_services->signOut();
        return;
    }
    // A sign-in screen that never answers must not leave the asking popup waiting for ever.
    TheScheduler()->schedule([this](float) { ApplyConnectionStatus(); }, this, 0.0f, 0,
                             timecaps::kSignInSeconds, false, kSignInCapKey);
    // Started after the cap is armed, so that even a quick answer finds the timer to cancel.
    s_pGame_services->startAuthorizationUI();
}

void SdkBoxMgr::achShowAllUI() {
    if (s_pGame_services && signedIn) s_pGame_services->showAllAchievementsUI();
}

void SdkBoxMgr::ldbShowAllUI() {
    if (s_pGame_services && signedIn) s_pGame_services->showAllLeaderboardsUI();
}

void SdkBoxMgr::UnlockAchievement(const char* id) {
    if (s_pGame_services && signedIn && id) s_pGame_services->unlockAchievement(id);
}

void SdkBoxMgr::ldbSubmitScore(const char* id, int score) {
    if (s_pGame_services && signedIn && id) s_pGame_services->submitScore(id, score);
}

// Passes on locked achievements as well as unlocked ones, each with its state as a flag.
void SdkBoxMgr::achFetchAll() {
    if (!s_pGame_services || !signedIn) return;
    s_pGame_services->fetchAllAchievements(
        sdk::DataSource::CACHE_OR_NETWORK, [](int status, const std::vector<sdk::Achievement>& list) {
            if (status != sdk::VALID) return;
            engine::runOnMainThread([list] {
                // Checked when the work runs, since the data manager may have gone while the fetch
                // was under way.
                if (!g_pDataMgr || !g_pDataMgr->checkAchieve) return;
                for (const sdk::Achievement& a : list)
                    g_pDataMgr->checkAchieve->LoadAchieveGoogle(a.id, a.state == sdk::ACHIEVEMENT_UNLOCKED);
            });
        });
}
