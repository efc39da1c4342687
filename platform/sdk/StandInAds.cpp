/*
 * Turns scripted outcomes into timed ad events. A cache or show call is logged, its script is
 * copied under mutex_, and the resulting events go through Post to the callback thread, where Send
 * updates availability and then calls the listener. The script is read at the moment of the call,
 * so changing it later does not alter events already queued. mutex_ is released before anything is
 * posted.
 */
#include "sdk/StandInAds.h"

namespace sdk {
namespace {

constexpr const char* kNoFill = "No fill";
constexpr const char* kNotLoaded = "Ad not loaded";

}  // namespace

StandInAds::StandInAds() = default;

StandInAds::~StandInAds() {
    // Queued tasks capture this, so the thread is dealt with here, before the members those tasks
    // use are destroyed.
    thread_.detach();
    thread_.clear();
}

// ---- Script ----

void StandInAds::setAvailable(const std::string& unit, bool available) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (available) {
        available_.insert(unit);
    } else {
        available_.erase(unit);
    }
}

// Each call replaces the whole list. Only init reads it, so a list set after init waits for
// another init.
void StandInAds::loadAtInit(const std::vector<std::string>& units) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadAtInit_ = units;
}

void StandInAds::onCache(const std::string& unit, CacheResult result, double delaySeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A script stays in force for every later cache of the unit until another one replaces it.
    cacheScripts_[unit] = CacheScript{result, delaySeconds};
}

void StandInAds::onCacheAny(CacheResult result, double delaySeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    cacheDefault_ = CacheScript{result, delaySeconds};
}

void StandInAds::onShow(const std::string& unit, ShowResult result, double adSeconds, double rewardLag) {
    std::lock_guard<std::mutex> lock(mutex_);
    showScripts_[unit] = ShowScript{result, adSeconds, rewardLag};
}

void StandInAds::onShowAny(ShowResult result, double adSeconds, double rewardLag) {
    std::lock_guard<std::mutex> lock(mutex_);
    showDefault_ = ShowScript{result, adSeconds, rewardLag};
}

void StandInAds::keepAvailable(const std::string& unit, bool keep) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (keep) {
        keep_.insert(unit);
    } else {
        keep_.erase(unit);
    }
}

void StandInAds::fire(Event event, const std::string& unit, double delaySeconds) {
    Post(delaySeconds, event, unit);
}

// ---- Delivery ----

void StandInAds::Post(double delay, Event event, const std::string& unit) {
    // The unit is captured by value, because the caller's string may be gone when the delay ends.
    thread_.post(delay, [this, event, unit] { Send(event, unit); });
}

void StandInAds::Send(Event event, const std::string& unit) {
    // Availability changes before the listener is called, so a handler that asks isAvailable can
    // already find the unit loaded. It changes even when no listener is set.
    if (event == Event::Receive) setAvailable(unit, true);
    // Held through the handler, so a handler must not call setListener, which locks the same
    // non-recursive mutex.
    std::lock_guard<std::mutex> lock(listenerMutex_);
    AdListener* l = listener_;
    if (!l) return;
    switch (event) {
        case Event::Receive:
            l->adViewDidReceiveAd(unit);
            break;
        case Event::FailToReceive:
            l->adViewDidFailToReceiveAdWithError(unit, kNoFill);
            break;
        case Event::WillPresent:
            l->adViewWillPresentScreen(unit);
            break;
        case Event::DidDismiss:
            l->adViewDidDismissScreen(unit);
            break;
        case Event::WillDismiss:
            l->adViewWillDismissScreen(unit);
            break;
        case Event::WillLeave:
            l->adViewWillLeaveApplication(unit);
            break;
        case Event::Reward:
            l->reward(unit, "coin", 1);
            break;
        case Event::FailToPresent:
            l->adViewDidFailToPresentWithError(unit, kNotLoaded);
            break;
    }
}

// ---- Records ----

std::vector<std::string> StandInAds::Units(const std::string& call) const {
    std::vector<std::string> out;
    // A call logged without arguments gives an empty string, which keeps one entry per call.
    for (const SdkCall& c : log_.calls(call)) out.push_back(c.args.empty() ? std::string() : c.args[0]);
    return out;
}

// ---- AdPlugin ----

void StandInAds::init() {
    log_.record(SdkCall{"ads", "init", {}, {}, 0});
    std::vector<std::string> units;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        units = loadAtInit_;
    }
    // A unit becomes available when its event is delivered, not when init returns.
    for (const std::string& unit : units) Post(0, Event::Receive, unit);
}

void StandInAds::setListener(AdListener* listener) {
    log_.record(SdkCall{"ads", "setListener", {listener ? "listener" : "none"}, {}, 0});
    std::lock_guard<std::mutex> lock(listenerMutex_);
    listener_ = listener;
}

bool StandInAds::isAvailable(const std::string& unit) {
    log_.record(SdkCall{"ads", "isAvailable", {unit}, {}, 0});
    std::lock_guard<std::mutex> lock(mutex_);
    return available_.count(unit) != 0;
}

void StandInAds::cache(const std::string& unit) {
    log_.record(SdkCall{"ads", "cache", {unit}, {}, 0});
    CacheScript script;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = cacheScripts_.find(unit);
        // A unit's own script wins as a whole, delay included; nothing is merged from the default.
        script = found != cacheScripts_.end() ? found->second : cacheDefault_;
    }
    // Silent matches neither test, so nothing is posted.
    if (script.result == CacheResult::Receive) Post(script.delay, Event::Receive, unit);
    if (script.result == CacheResult::Fail) Post(script.delay, Event::FailToReceive, unit);
}

void StandInAds::show(const std::string& unit) {
    log_.record(SdkCall{"ads", "show", {unit}, {}, 0});
    ShowScript script;
    bool loaded = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = showScripts_.find(unit);
        script = found != showScripts_.end() ? found->second : showDefault_;
        loaded = available_.count(unit) != 0;
        // The load is used up at the call, not at the dismissal. Test and erase share one lock, so
        // two threads cannot both use the same load.
        if (loaded && !keep_.count(unit)) available_.erase(unit);
    }
    // The erase above has already run, so a loaded unit scripted to FailToPresent is used up as
    // well.
    if (!loaded || script.result == ShowResult::FailToPresent) {
        Post(0, Event::FailToPresent, unit);
        return;
    }
    Post(0, Event::WillPresent, unit);
    const double close = script.adSeconds;
    switch (script.result) {
        case ShowResult::Rewarded:
            // Posted ahead of the two dismiss events because all three have the same delay.
            Post(close, Event::Reward, unit);
            [[fallthrough]];
        case ShowResult::Dismissed:
            Post(close, Event::WillDismiss, unit);
            Post(close, Event::DidDismiss, unit);
            break;
        case ShowResult::RewardAfterDismiss:
            Post(close, Event::WillDismiss, unit);
            Post(close, Event::DidDismiss, unit);
            // With adSeconds 30 and rewardLag 2, both dismiss events are due at 30 s and the
            // reward at 32 s.
            Post(close + script.rewardLag, Event::Reward, unit);
            break;
        case ShowResult::NoDismiss:
        case ShowResult::FailToPresent:
            break;
    }
}

void StandInAds::hide(const std::string& unit) { log_.record(SdkCall{"ads", "hide", {unit}, {}, 0}); }

}  // namespace sdk
