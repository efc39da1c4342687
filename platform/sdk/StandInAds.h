#pragma once
// StandInAds: the ad SDK as our headless platform plays it. Every call is recorded; events go to
// the listener on the thread "ads" (a CallbackThread) after scripted stepped-clock delays.
//
// Per unit it keeps whether the unit is loaded and two scripts:
// - what a load request (cache) brings: a receive event (the unit becomes available), a fail event,
//   or nothing, after a delay;
// - what a show brings: Dismissed (will-present, then after the ad's length will-dismiss and
//   did-dismiss), Rewarded (will-present, then reward, will-dismiss, did-dismiss), RewardAfterDismiss
//   (as Rewarded, but the reward comes `rewardLag` seconds after the did-dismiss), NoDismiss
//   (will-present only) or FailToPresent (a fail-to-present event). Showing a unit that is not
//   loaded always fails to present.
// A shown unit is no longer loaded unless keepAvailable is set for it. Hiding sends nothing.
//
// Thread rules: the AdPlugin calls, the scripts and the records may be used from any thread; the
// listener is called only on "ads".
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/CallbackThread.h"
#include "sdk/Ads.h"
#include "sdk/CallLog.h"

namespace sdk {

class StandInAds : public AdPlugin {
public:
    enum class CacheResult { Receive, Fail, Silent };
    enum class ShowResult { Dismissed, Rewarded, RewardAfterDismiss, NoDismiss, FailToPresent };
    enum class Event {
        Receive,
        FailToReceive,
        WillPresent,
        DidDismiss,
        WillDismiss,
        WillLeave,
        Reward,
        FailToPresent,
    };

    StandInAds();
    ~StandInAds() override;

    // ---- Script ----
    void setAvailable(const std::string& unit, bool available);
    // The plug-in's own loading: after init each of these units is loaded and reports a receive.
    void loadAtInit(const std::vector<std::string>& units);
    // Default for units without a script of their own: Silent.
    void onCache(const std::string& unit, CacheResult result, double delaySeconds = 0);
    void onCacheAny(CacheResult result, double delaySeconds = 0);
    // Default: Dismissed with an ad of 0 s. adSeconds is the time from will-present to the close.
    void onShow(const std::string& unit, ShowResult result, double adSeconds = 0, double rewardLag = 0);
    void onShowAny(ShowResult result, double adSeconds = 0, double rewardLag = 0);
    void keepAvailable(const std::string& unit, bool keep);
    // Sends any event for the unit, after the delay.
    void fire(Event event, const std::string& unit, double delaySeconds = 0);

    // ---- Delivery (see CallbackThread) ----
    engine::CallbackThread& thread() { return thread_; }

    // ---- Records ----
    CallLog& log() { return log_; }
    std::vector<std::string> cached() const { return Units("cache"); }
    std::vector<std::string> shown() const { return Units("show"); }
    std::vector<std::string> hidden() const { return Units("hide"); }
    std::vector<std::string> availabilityQueries() const { return Units("isAvailable"); }

    // ---- AdPlugin ----
    void init() override;
    void setListener(AdListener* listener) override;
    bool isAvailable(const std::string& unit) override;
    void cache(const std::string& unit) override;
    void show(const std::string& unit) override;
    void hide(const std::string& unit) override;

private:
    struct CacheScript {
        CacheResult result = CacheResult::Silent;
        double delay = 0;
    };
    struct ShowScript {
        ShowResult result = ShowResult::Dismissed;
        double adSeconds = 0;
        double rewardLag = 0;
    };

    std::vector<std::string> Units(const std::string& call) const;
    void Send(Event event, const std::string& unit);
    void Post(double delay, Event event, const std::string& unit);

    mutable std::mutex mutex_;  // the script and state below
    std::set<std::string> available_;
    std::set<std::string> keep_;
    std::vector<std::string> loadAtInit_;
    std::map<std::string, CacheScript> cacheScripts_;
    CacheScript cacheDefault_;
    std::map<std::string, ShowScript> showScripts_;
    ShowScript showDefault_;

    // Held while a handler runs, so setListener waits for the handler in progress to end.
    std::mutex listenerMutex_;
    AdListener* listener_ = nullptr;

    CallLog log_;
    engine::CallbackThread thread_{"ads"};
};

}  // namespace sdk
