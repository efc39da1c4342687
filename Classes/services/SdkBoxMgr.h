#pragma once
// The services manager: analytics, ads, and the game services (sign-in, achievements,
// leaderboards, cloud snapshots). It exists only once the player's consent allows the services;
// every caller skips its service call while s_pSdkBoxMgr is null.
//
// Start-up order: analytics, the two minute timers, the game services, then the ad manager.
// Data use needs consent on record (agreed, or outside the consent region): without it events,
// timer bodies, ad loads, shows and banners do nothing, so a withdrawal stops them at once and a
// later agree lets them go on; the SDKs stay started.
//
// The SDKs call back on threads of their own: every callback hands its work to the main thread,
// where it looks up the manager, the ad manager and the current scene as it runs, so work that
// comes after the release or after a scene change finds nothing and does nothing. Callbacks that
// may never come are capped (TimeCaps.h).
//
// Main thread only, except where a member says otherwise.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace json98 {
class Json;
}
namespace sdk {
class GameServices;
}

class SdkBoxMgr {
public:
    virtual ~SdkBoxMgr();

    // ---- Start-up and analytics ----
    // Sends the host the consent notice (command 2) on every call; on the first, makes the manager
    // and starts the services. The argument has no effect.
    static void sInitSdkBox(bool atLaunch);
    // Stops the timers, releases the ad manager, the cloud document and the manager; nothing when
    // there is none. Safe to call again.
    static void sReleaseSdkBox();
    // Data may be used: consent on record (agreed, or no consent needed).
    static bool sDataUseAllowed();

    // Hands an analytics event to the analytics plug-in unchanged.
    void FirebaseLogEvent(const std::string& name, const std::map<std::string, std::string>& parameters);
    // "time_count" with the run's minute counter, which then counts on.
    void SendTimeFirebaseLogEvent();
    // "ntime" with a new user's minutes (up to 60), which the data manager stores and counts on.
    void SendNewUserTimeFirebaseLogEvent();

    // ---- Advertising (each does nothing, or answers false, without the ad manager) ----
    void ShowHomeBannerAd();
    void HideHomeBannerAd();
    void ShowQuitBannerAd();
    void HideQuitBannerAd();
    void LoadMapInterstitialAd();
    // True when the ad is shown (the loading image and the sound suspension hold until it closes).
    bool ShowMapInterstitialAd();
    void LoadClearInterstitialAd();
    bool ShowClearInterstitialAd();
    // True only while startAdPending is set and unit "start" is loaded.
    bool IsReadyStartInterstitialAd();
    bool ShowStartInterstitialAd();
    // True when a rewarded video is loaded; otherwise asks for one when it may.
    bool IsReadyRewardedVideoAd();
    void ShowRewardedVideoAd();

    // ---- Game services ----
    // Once: hooks the sign-in reports, builds the service object, reports a sign-in found at once.
    void InitGpg();
    // Re-reads the sign-in state and reports it to the current scene. Any thread.
    void updateConnectionStatus();
    // Signs out when signed in, else starts the sign-in screen (its result is reported; one that
    // never comes is reported as signed out after the sign-in cap). Needs the service object.
    void GpgSignIn();
    bool IsSign() const { return signedIn; }
    // These need the service object and a signed-in account; otherwise they do nothing.
    void achShowAllUI();
    void ldbShowAllUI();
    void UnlockAchievement(const char* id);
    void ldbSubmitScore(const char* id, int score);
    void achFetchAll();

    // ---- Cloud snapshots (signed in only; otherwise nothing, and no hook is called) ----
    // Saves the current progress as snapshot "GameSaveCPP".
    void createSaveCloud();
    void createSave(const std::string& name, const std::string& description, const std::string& text,
                    int policy);
    // Reads the snapshot into s_pJsonData, then LoadCloud; LoadCloudFail(true) on a failure or
    // when no result comes within the cloud cap (a later result is then dropped).
    void loadSave(const std::string& name);
    // Reports the last-modified time of the game's snapshots.
    void onSaveList();

    // ---- State ----
    bool gpgStarted = false;
    bool signedIn = false;  // as last reported on the main thread
    int64_t lastCloudSaveTime = 0;
    bool startAdPending = false;

    static SdkBoxMgr* s_pSdkBoxMgr;              // null until the services start
    static sdk::GameServices* s_pGame_services;  // not owned (StateManager owns it)
    // The document of the last successful cloud read, or null; owned here.
    static json98::Json* s_pJsonData;

private:
    SdkBoxMgr() = default;
    // The sign-in state on the main thread.
    void ApplyConnectionStatus();
    // Ends the cloud request `token` with its fail hook unless it has ended already.
    void FailCloudRequest(uint64_t token, bool load);
    uint64_t StartCloudRequest(bool load);
    bool EndCloudRequest(uint64_t token);

    uint64_t m_uNextCloudToken = 1;
    std::vector<uint64_t> m_vOpenCloudRequests;
};

// The bytes of a string, and the string of bytes, byte for byte.
std::vector<unsigned char> str_to_vector(const std::string& text);
std::string vec_to_string(const std::vector<unsigned char>& bytes);
