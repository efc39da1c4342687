#pragma once
// The analytics SDK as the game sees it: an init and one event call. Events are fire-and-forget:
// nothing calls back.
//
// Thread rules: main thread only.
#include <map>
#include <string>

namespace sdk {

class AnalyticsPlugin {
public:
    virtual ~AnalyticsPlugin() = default;
    virtual void init() = 0;
    // Every parameter value is a string.
    virtual void logEvent(const std::string& name, const std::map<std::string, std::string>& parameters) = 0;
};

}  // namespace sdk
