#pragma once
// The ad SDK as the game sees it: ad units addressed by name, loaded (cached) and shown on request,
// and a listener that hears what became of them.
//
// Thread rules: the plug-in's calls are made on the main thread; the listener is called on a thread
// of the plug-in's own, never on the main thread, so a handler hands its work to the main thread.
#include <string>

namespace sdk {

// The handlers, in the listener interface's slot order; each does nothing unless overridden.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void adViewDidReceiveAd(const std::string& /*unit*/) {}
    virtual void adViewDidFailToReceiveAdWithError(const std::string& /*unit*/,
                                                   const std::string& /*error*/) {}
    virtual void adViewWillPresentScreen(const std::string& /*unit*/) {}
    virtual void adViewDidDismissScreen(const std::string& /*unit*/) {}
    virtual void adViewWillDismissScreen(const std::string& /*unit*/) {}
    virtual void adViewWillLeaveApplication(const std::string& /*unit*/) {}
    virtual void reward(const std::string& /*unit*/, const std::string& /*currency*/, double /*amount*/) {}
    virtual void adViewDidFailToPresentWithError(const std::string& /*unit*/, const std::string& /*error*/) {}
};

class AdPlugin {
public:
    virtual ~AdPlugin() = default;
    virtual void init() = 0;
    // Not owned. Null stops every event; once this returns no handler of the old listener runs or
    // is about to run, so the caller may delete it.
    virtual void setListener(AdListener* listener) = 0;
    // The unit is loaded and may be shown.
    virtual bool isAvailable(const std::string& unit) = 0;
    // Asks for a load; the answer is a receive or a fail event.
    virtual void cache(const std::string& unit) = 0;
    virtual void show(const std::string& unit) = 0;
    virtual void hide(const std::string& unit) = 0;
};

}  // namespace sdk
