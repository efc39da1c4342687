#pragma once
// The services manager (analytics, ads, game services). It exists only once the player's consent
// allows the services; every caller skips its service call while s_pSdkBoxMgr is null.
//
// Main thread only.
#include <map>
#include <string>

class SdkBoxMgr {
public:
    virtual ~SdkBoxMgr() = default;

    // Hands an analytics event to the analytics plug-in unchanged.
    void FirebaseLogEvent(const std::string& name, const std::map<std::string, std::string>& parameters);
    // A rewarded video is loaded and may be shown; false without the ad manager.
    bool IsReadyRewardedVideoAd();

    static SdkBoxMgr* s_pSdkBoxMgr;  // null until the services start
};
