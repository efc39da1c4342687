/*
 * Turns each analytics call into one log record, with the event name as argument and its
 * parameters unchanged.
 */
#include "sdk/StandInAnalytics.h"

namespace sdk {

void StandInAnalytics::init() { log_.record(SdkCall{"analytics", "init", {}, {}, 0}); }

void StandInAnalytics::logEvent(const std::string& name,
                                const std::map<std::string, std::string>& parameters) {
    log_.record(SdkCall{"analytics", "logEvent", {name}, parameters, 0});
}

}  // namespace sdk
