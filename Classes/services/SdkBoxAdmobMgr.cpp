/*
 * Shows banner and full-screen ads by unit index, translating to and from the plug-in's unit
 * names. ShowFullScreen puts up the loading picture, suspends sound and starts a cap timer;
 * CloseStep undoes all three. Either a plug-in callback or the cap brings that about, and once the
 * cap has fired, m_bCapClosed makes late closes of that ad count for nothing. The listener's
 * callbacks reach the manager and the scene through OnMain. cacheRequested holds back repeated
 * load requests until a failure clears the unit's flag.
 */
#include "services/SdkBoxAdmobMgr.h"

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Scheduler.h"
#include "frame/TimeCaps.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "sdk/Registry.h"

SdkBoxAdmobMgr* SdkBoxAdmobMgr::s_pSdkBoxAdmobMgr = nullptr;
sdk::AdListener* SdkBoxAdmobMgr::s_pMyAdMobListener = nullptr;

namespace {

// Indexed by the ad unit constants, so the order here must follow theirs.
const char* const kUnitNames[SdkBoxAdmobMgr::AD_UNIT_COUNT] = {"home",  "quit",  "map",
                                                               "clear", "start", "rewarded"};
constexpr const char* kHomeIpad = "home_ipad";
constexpr const char* kCloseCapKey = "ad_close_cap";
// The reward coins start this long after a rewarded video's dismissal.
constexpr float kCoinDelaySeconds = 0.2f;
constexpr int kAdSoundSource = 1;

const std::string kNoUnit;

// A range test: a unit numbered between AD_MAP and AD_REWARDED gets the full-screen close
// handling.
bool IsFullScreen(int unit) { return unit >= SdkBoxAdmobMgr::AD_MAP && unit <= SdkBoxAdmobMgr::AD_REWARDED; }

// Runs `fn` on the main thread with the ad manager, when there still is one then.
void OnMain(std::function<void(SdkBoxAdmobMgr*)> fn) {
    // The manager pointer is read when the queued function runs, not when it is posted, so a
    // callback that is still waiting when the manager is released is dropped.
    engine::runOnMainThread([fn] {
        if (SdkBoxAdmobMgr* mgr = SdkBoxAdmobMgr::s_pSdkBoxAdmobMgr) fn(mgr);
    });
}

}  // namespace

SdkBoxAdmobMgr::SdkBoxAdmobMgr() {
    engine::Application* app = engine::Application::getInstance();
    const bool ipad = app && static_cast<int>(app->getTargetPlatform()) == kIpadPlatform;
    homeBannerUnit = ipad ? kHomeIpad : kUnitNames[AD_HOME];
    // Every unit starts as already requested, so LoadUnit asks for nothing until OnLoadFailed
    // clears that unit's flag.
    for (bool& requested : cacheRequested) requested = true;
}

SdkBoxAdmobMgr::~SdkBoxAdmobMgr() {
    // The cap timer's lambda captures this, so it must not outlive the manager.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void SdkBoxAdmobMgr::sInitSdkBoxAdmobMgr() {
    if (s_pSdkBoxAdmobMgr) return;
    s_pSdkBoxAdmobMgr = new SdkBoxAdmobMgr();
    s_pMyAdMobListener = new MyAdMobListener();
    sdk::AdPlugin* ads = sdk::registry().ads();
    // Set before init so that callbacks raised during init already find a listener.
    ads->setListener(s_pMyAdMobListener);
    ads->init();
}

void SdkBoxAdmobMgr::sReleaseSdkBoxAdmobMgr() {
    if (!s_pSdkBoxAdmobMgr) return;
    // The plug-in must not call a deleted listener.
    sdk::registry().ads()->setListener(nullptr);
    delete s_pMyAdMobListener;
    s_pMyAdMobListener = nullptr;
    delete s_pSdkBoxAdmobMgr;
    s_pSdkBoxAdmobMgr = nullptr;
}

const std::string& SdkBoxAdmobMgr::UnitName(int unit) const {
    // Slot 0 stays empty because the home name depends on the platform and comes from
    // homeBannerUnit. The array is static because the function returns a reference into it.
    static const std::string names[AD_UNIT_COUNT] = {
        "", kUnitNames[1], kUnitNames[2], kUnitNames[3], kUnitNames[4], kUnitNames[5]};
    if (unit == AD_HOME) return homeBannerUnit;
    return unit > AD_HOME && unit < AD_UNIT_COUNT ? names[unit] : kNoUnit;
}

int SdkBoxAdmobMgr::UnitIndex(const std::string& name) const {
    // Home matches only the name chosen in the constructor: on an iPad "home_ipad" gives AD_HOME
    // and plain "home" gives -1.
    if (name == homeBannerUnit) return AD_HOME;
    for (int unit = AD_QUIT; unit < AD_UNIT_COUNT; ++unit) {
        if (name == kUnitNames[unit]) return unit;
    }
    return -1;
}

bool SdkBoxAdmobMgr::IsAvailable(int unit) const {
    return sdk::registry().ads()->isAvailable(UnitName(unit));
}

void SdkBoxAdmobMgr::LoadUnit(int unit) {
    if (unit < 0 || unit >= AD_UNIT_COUNT || cacheRequested[unit] || IsAvailable(unit)) return;
    cacheRequested[unit] = true;
    sdk::registry().ads()->cache(UnitName(unit));
}

void SdkBoxAdmobMgr::ShowBanner(int unit) {
    if (IsAvailable(unit)) {
        sdk::registry().ads()->show(UnitName(unit));
    } else {
        LoadUnit(unit);
    }
}

void SdkBoxAdmobMgr::HideBanner(int unit) { sdk::registry().ads()->hide(UnitName(unit)); }

bool SdkBoxAdmobMgr::ShowFullScreen(int unit, bool loadOnMiss) {
    if (!IsAvailable(unit)) {
        if (loadOnMiss) LoadUnit(unit);
        return false;
    }
    if (ZoScene* scene = ZoScene::s_pNowScene) scene->ShowLoadingImg();
    ZoSound::sCkSuspend(kAdSoundSource);
    // A flag left true by an earlier capped ad would make the close of this one be ignored.
    m_bCapClosed = false;
    const std::string name = UnitName(unit);
    // Fires once, after kAdCloseSeconds, so an ad that never reports its end still gives back the
    // screen and the sound. The name is captured by value because the timer runs after this call
    // has returned.
    engine::Director::getInstance()->getScheduler()->schedule([this, name](float) { CapClose(name); }, this,
                                                              0.0f, 0, timecaps::kAdCloseSeconds, false,
                                                              kCloseCapKey);
    sdk::registry().ads()->show(name);
    return true;
}

void SdkBoxAdmobMgr::CloseStep(const std::string& unit) {
    // Units outside the full-screen range, and unknown names with index -1, stop here: they
    // suspended no sound and started no timer.
    if (!IsFullScreen(UnitIndex(unit))) return;
    // Cancelled so that the cap cannot close the ad a second time.
    engine::Director::getInstance()->getScheduler()->unschedule(kCloseCapKey, this);
    if (ZoScene* scene = ZoScene::s_pNowScene) scene->HideLoadingImg();
    ZoSound::sCkResume(kAdSoundSource);
}

// The coins of a rewarded video start on whatever scene is current 0.2 s after the close.
static void StartCoinsSoon() {
    ZoScene* scene = ZoScene::s_pNowScene;
    if (!scene) return;
    scene->runAction(
        engine::Sequence::create(engine::DelayTime::create(kCoinDelaySeconds), engine::CallFunc::create([] {
                                     if (ZoScene* now = ZoScene::s_pNowScene) now->StartBezierCoin();
                                 })));
}

// Serves both an ad about to close and one that failed to present, so a failed show also gives
// back the screen and the sound. No coins start from here.
void SdkBoxAdmobMgr::OnClosing(const std::string& unit) {
    // After the cap the ad counts as closed: its late close changes nothing.
    if (!m_bCapClosed) CloseStep(unit);
}

// CloseStep runs here even if OnClosing already ran it for the same ad, so a step added there must
// bear being repeated.
void SdkBoxAdmobMgr::OnDismissed(const std::string& unit) {
    if (m_bCapClosed) return;
    CloseStep(unit);
    if (UnitIndex(unit) == AD_REWARDED) StartCoinsSoon();
}

void SdkBoxAdmobMgr::CapClose(const std::string& unit) {
    CloseStep(unit);
    m_bCapClosed = true;
    // The coins have to start here too, because OnDismissed ignores the dismissal that may still
    // follow.
    if (UnitIndex(unit) == AD_REWARDED) StartCoinsSoon();
}

void SdkBoxAdmobMgr::OnLoadFailed(const std::string& unit) {
    const int index = UnitIndex(unit);
    // Only reopens the way for a later LoadUnit; nothing is retried here.
    if (index >= 0) cacheRequested[index] = false;
}

// ---- The listener ----

void MyAdMobListener::adViewDidReceiveAd(const std::string& unit) {
    // The unit name is copied into the lambda, since the reference may no longer be valid when the
    // queued call runs.
    OnMain([unit](SdkBoxAdmobMgr* mgr) {
        ZoScene* scene = ZoScene::s_pNowScene;
        if (!scene) return;
        if (unit == mgr->homeBannerUnit) {
            scene->ReadyHomeBanner();
        } else if (unit == mgr->UnitName(SdkBoxAdmobMgr::AD_REWARDED)) {
            scene->ReadyVideo();
        }
    });
}

void MyAdMobListener::adViewDidFailToReceiveAdWithError(const std::string& unit, const std::string&) {
    OnMain([unit](SdkBoxAdmobMgr* mgr) { mgr->OnLoadFailed(unit); });
}

void MyAdMobListener::adViewWillPresentScreen(const std::string&) {}

void MyAdMobListener::adViewDidDismissScreen(const std::string& unit) {
    OnMain([unit](SdkBoxAdmobMgr* mgr) { mgr->OnDismissed(unit); });
}

void MyAdMobListener::adViewWillDismissScreen(const std::string& unit) {
    OnMain([unit](SdkBoxAdmobMgr* mgr) { mgr->OnClosing(unit); });
}

void MyAdMobListener::adViewWillLeaveApplication(const std::string&) {}

void MyAdMobListener::reward(const std::string&, const std::string&, double) {
    // The reward reaches the scene here, apart from the coin animation, which waits for the close.
    OnMain([](SdkBoxAdmobMgr*) {
        if (ZoScene* scene = ZoScene::s_pNowScene) scene->OnRewardVideo();
    });
}

void MyAdMobListener::adViewDidFailToPresentWithError(const std::string& unit, const std::string&) {
    OnMain([unit](SdkBoxAdmobMgr* mgr) { mgr->OnClosing(unit); });
}
