#include "services/SdkBoxMgr.h"

#include "data/json98.h"
#include "host/HostBridge.h"

SdkBoxMgr* SdkBoxMgr::s_pSdkBoxMgr = nullptr;
json98::Json* SdkBoxMgr::s_pJsonData = nullptr;

namespace {
constexpr int kCommandConsentGiven = 2;
}

SdkBoxMgr::~SdkBoxMgr() = default;

void SdkBoxMgr::sInitSdkBox(bool) {
    host::bridge()->callArg0(kCommandConsentGiven);
    if (s_pSdkBoxMgr) return;
    s_pSdkBoxMgr = new SdkBoxMgr();
}

void SdkBoxMgr::sReleaseSdkBox() {
    if (!s_pSdkBoxMgr) return;
    delete s_pJsonData;
    s_pJsonData = nullptr;
    delete s_pSdkBoxMgr;
    s_pSdkBoxMgr = nullptr;
}

// No analytics plug-in is started yet, so an event has nowhere to go.
void SdkBoxMgr::FirebaseLogEvent(const std::string&, const std::map<std::string, std::string>&) {}

// No ad manager is started yet.
bool SdkBoxMgr::IsReadyRewardedVideoAd() { return false; }
void SdkBoxMgr::ShowRewardedVideoAd() {}
void SdkBoxMgr::ShowHomeBannerAd() {}
void SdkBoxMgr::HideHomeBannerAd() {}
void SdkBoxMgr::ShowQuitBannerAd() {}
void SdkBoxMgr::HideQuitBannerAd() {}
void SdkBoxMgr::LoadMapInterstitialAd() {}
void SdkBoxMgr::LoadClearInterstitialAd() {}
bool SdkBoxMgr::ShowClearInterstitialAd() { return false; }
bool SdkBoxMgr::IsReadyStartInterstitialAd() { return false; }
void SdkBoxMgr::ShowStartInterstitialAd() {}
void SdkBoxMgr::ShowMapInterstitialAd() {}
