// The ad forwarders: each needs the ad manager and the player's consent to use data.
#include "services/SdkBoxAdmobMgr.h"
#include "services/SdkBoxMgr.h"

namespace {

// The ad manager while ads may be loaded and shown, else null.
SdkBoxAdmobMgr* Ads() { return SdkBoxMgr::sDataUseAllowed() ? SdkBoxAdmobMgr::s_pSdkBoxAdmobMgr : nullptr; }

}  // namespace

void SdkBoxMgr::ShowHomeBannerAd() {
    if (SdkBoxAdmobMgr* ads = Ads()) ads->ShowBanner(SdkBoxAdmobMgr::AD_HOME);
}

// Hiding is allowed without consent: a withdrawal hides the banner it stops.
void SdkBoxMgr::HideHomeBannerAd() {
    if (SdkBoxAdmobMgr* ads = SdkBoxAdmobMgr::s_pSdkBoxAdmobMgr) ads->HideBanner(SdkBoxAdmobMgr::AD_HOME);
}

void SdkBoxMgr::ShowQuitBannerAd() {
    if (SdkBoxAdmobMgr* ads = Ads()) ads->ShowBanner(SdkBoxAdmobMgr::AD_QUIT);
}

void SdkBoxMgr::HideQuitBannerAd() {
    if (SdkBoxAdmobMgr* ads = SdkBoxAdmobMgr::s_pSdkBoxAdmobMgr) ads->HideBanner(SdkBoxAdmobMgr::AD_QUIT);
}

void SdkBoxMgr::LoadMapInterstitialAd() {
    if (SdkBoxAdmobMgr* ads = Ads()) ads->LoadUnit(SdkBoxAdmobMgr::AD_MAP);
}

bool SdkBoxMgr::ShowMapInterstitialAd() {
    SdkBoxAdmobMgr* ads = Ads();
    return ads && ads->ShowFullScreen(SdkBoxAdmobMgr::AD_MAP, true);
}

void SdkBoxMgr::LoadClearInterstitialAd() {
    if (SdkBoxAdmobMgr* ads = Ads()) ads->LoadUnit(SdkBoxAdmobMgr::AD_CLEAR);
}

bool SdkBoxMgr::ShowClearInterstitialAd() {
    SdkBoxAdmobMgr* ads = Ads();
    return ads && ads->ShowFullScreen(SdkBoxAdmobMgr::AD_CLEAR, true);
}

bool SdkBoxMgr::IsReadyStartInterstitialAd() {
    SdkBoxAdmobMgr* ads = Ads();
    return ads && startAdPending && ads->IsAvailable(SdkBoxAdmobMgr::AD_START);
}

// The game never asks for the start unit: a miss only answers false.
bool SdkBoxMgr::ShowStartInterstitialAd() {
    SdkBoxAdmobMgr* ads = Ads();
    return ads && ads->ShowFullScreen(SdkBoxAdmobMgr::AD_START, false);
}

bool SdkBoxMgr::IsReadyRewardedVideoAd() {
    SdkBoxAdmobMgr* ads = Ads();
    if (!ads) return false;
    if (ads->IsAvailable(SdkBoxAdmobMgr::AD_REWARDED)) return true;
    ads->LoadUnit(SdkBoxAdmobMgr::AD_REWARDED);
    return false;
}

void SdkBoxMgr::ShowRewardedVideoAd() {
    if (SdkBoxAdmobMgr* ads = Ads()) ads->ShowFullScreen(SdkBoxAdmobMgr::AD_REWARDED, true);
}
