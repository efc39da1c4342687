#pragma once
// The services manager (analytics, ads, game services). It exists only once the player's consent
// allows the services; every caller skips its service call while s_pSdkBoxMgr is null.
//
// It starts and releases the manager (with the host's consent notice), holds the cloud document,
// and takes the ad calls the frame makes, which do nothing while there is no ad manager.
//
// Main thread only.
#include <map>
#include <string>

namespace json98 {
class Json;
}

class SdkBoxMgr {
public:
    virtual ~SdkBoxMgr();

    // Sends the host the consent notice (command 2) on every call; makes the manager on the first.
    // The argument has no effect.
    static void sInitSdkBox(bool atLaunch);
    // Deletes the cloud document and the manager; nothing when there is none. Safe to call again.
    static void sReleaseSdkBox();

    // Hands an analytics event to the analytics plug-in unchanged.
    void FirebaseLogEvent(const std::string& name, const std::map<std::string, std::string>& parameters);
    // A rewarded video is loaded and may be shown; false without the ad manager.
    bool IsReadyRewardedVideoAd();
    // Ad calls: each does nothing without the ad manager.
    void ShowRewardedVideoAd();
    void ShowHomeBannerAd();
    void HideHomeBannerAd();
    void ShowQuitBannerAd();
    void HideQuitBannerAd();
    void LoadMapInterstitialAd();
    void LoadClearInterstitialAd();
    // The level-end interstitial; true when it was shown (false without the ad manager).
    bool ShowClearInterstitialAd();
    // The start interstitial is loaded and may be shown; false without the ad manager.
    bool IsReadyStartInterstitialAd();
    void ShowStartInterstitialAd();
    void ShowMapInterstitialAd();
    // The Play Games account is signed in, as last reported on the main thread.
    bool IsSign() const { return signedIn; }

    bool signedIn = false;
    // The start interstitial may still be shown in this run; the map clears it when it shows the
    // start ad or leaves.
    bool startAdPending = true;

    static SdkBoxMgr* s_pSdkBoxMgr;  // null until the services start
    // The document of the last successful cloud read, or null; owned here.
    static json98::Json* s_pJsonData;

private:
    SdkBoxMgr() = default;
};
