// Services start-up, release and analytics.
#include "services/SdkBoxMgr.h"

#include <cstdio>

#include "data/DataMgr.h"
#include "data/json98.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "host/HostBridge.h"
#include "sdk/Analytics.h"
#include "sdk/GameServices.h"
#include "sdk/Registry.h"
#include "services/SdkBoxAdmobMgr.h"

// Set before any service starts and cleared last in the release, so work posted from an SDK thread
// finds either a whole manager or null.
SdkBoxMgr* SdkBoxMgr::s_pSdkBoxMgr = nullptr;
sdk::GameServices* SdkBoxMgr::s_pGame_services = nullptr;
json98::Json* SdkBoxMgr::s_pJsonData = nullptr;

// Kept outside the manager, so sInitSdkBox must reset it for a manager made after a release.
static int s_iTimeCount = 0;

namespace {

constexpr int kCommandConsentGiven = 2;
constexpr float kMinuteSeconds = 60.0f;
// 60 firings in all: one an hour's every minute.
constexpr unsigned kMinuteRepeats = 59;
// A new user's "ntime" events cover the first hour of play.
constexpr int kNewUserLastMinute = 60;

// Pads to two digits: 7 gives "time_07" and 60 gives "time_60"; a number of three digits is
// written in full.
std::string TimeValue(int minutes) {
    char text[32];
    std::snprintf(text, sizeof text, "time_%02d", minutes);
    return text;
}

engine::Scheduler* TheScheduler() { return engine::Director::getInstance()->getScheduler(); }

}  // namespace

// The timer bodies hold a raw pointer to the manager, so none may outlive it, whichever way it is
// deleted.
SdkBoxMgr::~SdkBoxMgr() { TheScheduler()->unscheduleAllForTarget(this); }

bool SdkBoxMgr::sDataUseAllowed() { return g_pDataMgr && g_pDataMgr->IsSdkboxInitGameApplication(); }

void SdkBoxMgr::sInitSdkBox(bool) {
    host::bridge()->callArg0(kCommandConsentGiven);
    if (s_pSdkBoxMgr) return;
    SdkBoxMgr* mgr = new SdkBoxMgr();
    s_pSdkBoxMgr = mgr;
    s_iTimeCount = 0;  // a run counts its own minutes

    sdk::registry().analytics()->init();

    // Step 5, the run's minute events:
    TheScheduler()->schedule([mgr](float) { mgr->SendTimeFirebaseLogEvent(); }, mgr, kMinuteSeconds,
                             kMinuteRepeats, 0.0f, false, "firebase");
    // The timer's first firing comes a minute later, so this call sends "time_00"; with consent
    // throughout, the 60 firings then send "time_01" to "time_60".
    mgr->SendTimeFirebaseLogEvent();

    // Step 6, a new user's minutes:
    if (g_pDataMgr && g_pDataMgr->newUser) {
        TheScheduler()->schedule([mgr](float) { mgr->SendNewUserTimeFirebaseLogEvent(); }, mgr,
                                 kMinuteSeconds, kMinuteRepeats, 0.0f, false, "new_user");
        // Only a user with no stored minute gets the event at once. After a restart at minute 5,
        // say, the next one waits for the timer, so restarts do not use up minutes.
        if (g_pDataMgr->newUserMinutes == 0) mgr->SendNewUserTimeFirebaseLogEvent();
    }

    // Step 7, the game services:
    sdk::registry().gameServices()->init();
    mgr->InitGpg();

    mgr->startAdPending = true;
    SdkBoxAdmobMgr::sInitSdkBoxAdmobMgr();
}

void SdkBoxMgr::sReleaseSdkBox() {
    if (!s_pSdkBoxMgr) return;
    // Timers with the manager as target must go before it does.
    TheScheduler()->unscheduleAllForTarget(s_pSdkBoxMgr);
    // Only the pointer is dropped: StateManager owns the object, and an SDK callback may still be
    // using it.
    s_pGame_services = nullptr;
    SdkBoxAdmobMgr::sReleaseSdkBoxAdmobMgr();
    delete s_pJsonData;
    s_pJsonData = nullptr;
    delete s_pSdkBoxMgr;
    s_pSdkBoxMgr = nullptr;
}

void SdkBoxMgr::FirebaseLogEvent(const std::string& name,
                                 const std::map<std::string, std::string>& parameters) {
    if (!sDataUseAllowed()) return;
    sdk::registry().analytics()->logEvent(name, parameters);
}

void SdkBoxMgr::SendTimeFirebaseLogEvent() {
    // FirebaseLogEvent checks consent too, but without this check the counter would move on for an
    // event that was not sent.
    if (!sDataUseAllowed()) return;
    FirebaseLogEvent("time_count", {{"time_value", TimeValue(s_iTimeCount)}});
    ++s_iTimeCount;
}

void SdkBoxMgr::SendNewUserTimeFirebaseLogEvent() {
    // The consent check comes first because it also proves that g_pDataMgr is not null. Minute 60
    // is still sent, 61 is not.
    if (!sDataUseAllowed() || !g_pDataMgr->newUser || g_pDataMgr->newUserMinutes > kNewUserLastMinute) return;
    FirebaseLogEvent("ntime", {{"time_value", TimeValue(g_pDataMgr->newUserMinutes)}});
    // Saved after the event, so the event carries the minute before it counts on.
    g_pDataMgr->SaveNewUserTimeFile();
}

// Copies by length, so zero bytes inside the text survive.
std::vector<unsigned char> str_to_vector(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string vec_to_string(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}
