#pragma once
// StandInAnalytics: the analytics SDK as our headless platform plays it: it records each init and
// event (name, parameters, frame) and sends nothing anywhere.
//
// Thread rules: any thread.
#include "sdk/Analytics.h"
#include "sdk/CallLog.h"

namespace sdk {

class StandInAnalytics : public AnalyticsPlugin {
public:
    void init() override;
    void logEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override;

    // The events logged, in order (call name "logEvent"; args[0] is the event name).
    std::vector<SdkCall> events() const { return log_.calls("logEvent"); }
    int initCount() const { return static_cast<int>(log_.calls("init").size()); }
    CallLog& log() { return log_; }

private:
    CallLog log_;
};

}  // namespace sdk
