#pragma once
// The ad manager (an ad listener of the plug-in's interface that overrides no handler): two banners, three
// interstitials and one rewarded video, each by the name of an ad unit. It decides when to show a unit and
// when to ask the ad plug-in to load one; the listener hears the plug-in's events and tells the current scene
// that a banner or a video is ready, that a reward was earned and that a full-screen ad closed.
//
// Units by index: 0 "home" ("home_ipad" on the iPad platform, banner), 1 "quit" (banner), 2 "map",
// 3 "clear", 4 "start" (interstitials), 5 "rewarded" (rewarded video). Every unit starts as
// requested, because the plug-in loads every unit by itself after its init; a load failure opens
// the unit for one more request.
//
// A full-screen ad holds the loading image and the ad sound suspension from its show to its close.
// A close that never comes is made up once after the ad cap (TimeCaps.h); the real close after it
// then changes nothing.
//
// Main thread only; the listener's handlers run on the plug-in's thread and hand their work to the
// main thread, where it looks up the ad manager and the current scene as it runs.
#include <string>

#include "sdk/Ads.h"

class SdkBoxAdmobMgr : public sdk::AdListener {
public:
    enum eAD_UNIT { AD_HOME = 0, AD_QUIT, AD_MAP, AD_CLEAR, AD_START, AD_REWARDED, AD_UNIT_COUNT };
    static constexpr int kIpadPlatform = 5;

    // Makes the manager and its listener and starts the plug-in; a second call does nothing.
    static void sInitSdkBoxAdmobMgr();
    // Stops the plug-in's events, then deletes the listener and the manager; nothing without one.
    static void sReleaseSdkBoxAdmobMgr();

    // The unit's name ("home" or "home_ipad" for the home banner); "" outside the table.
    const std::string& UnitName(int unit) const;
    // The unit's index, or -1 for a name outside the table.
    int UnitIndex(const std::string& name) const;

    void ShowBanner(int unit);
    void HideBanner(int unit);
    // The load rule: asks the plug-in for the unit when it is open for a request and not loaded.
    void LoadUnit(int unit);
    // Shows a loaded full-screen unit (loading image, sound suspended, close cap); otherwise the
    // load rule when `loadOnMiss`. True when shown.
    bool ShowFullScreen(int unit, bool loadOnMiss);
    bool IsAvailable(int unit) const;

    // The close step of a full-screen unit: loading image off, ad sound back. Harmless again.
    void CloseStep(const std::string& unit);
    // A will-dismiss or a failure to present: the close step, unless the cap closed the ad.
    void OnClosing(const std::string& unit);
    // A did-dismiss: the close step, and for the rewarded video the coin flight 0.2 s later.
    void OnDismissed(const std::string& unit);
    void OnLoadFailed(const std::string& unit);

    ~SdkBoxAdmobMgr() override;

    std::string homeBannerUnit;
    bool cacheRequested[AD_UNIT_COUNT];

    static SdkBoxAdmobMgr* s_pSdkBoxAdmobMgr;
    static sdk::AdListener* s_pMyAdMobListener;

private:
    SdkBoxAdmobMgr();
    // The made-up close of a full-screen ad whose close never came.
    void CapClose(const std::string& unit);

    bool m_bCapClosed = false;  // the shown ad was closed by the cap
};

// The plug-in's events, handed to the ad manager on the main thread.
class MyAdMobListener : public sdk::AdListener {
public:
    void adViewDidReceiveAd(const std::string& unit) override;
    void adViewDidFailToReceiveAdWithError(const std::string& unit, const std::string& error) override;
    void adViewWillPresentScreen(const std::string& unit) override;
    void adViewDidDismissScreen(const std::string& unit) override;
    void adViewWillDismissScreen(const std::string& unit) override;
    void adViewWillLeaveApplication(const std::string& unit) override;
    void reward(const std::string& unit, const std::string& currency, double amount) override;
    void adViewDidFailToPresentWithError(const std::string& unit, const std::string& error) override;
};
