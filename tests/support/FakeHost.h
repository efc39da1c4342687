#pragma once
// A host bridge that records every call and answers the locale it is given. It keeps the local
// notifications still pending, each with its due time on the wall clock of engine::env() at the
// moment it was shown. Thread-safe.
//
// Install with host::setBridge(&fake); uninstall before it goes.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/HostBridge.h"

namespace ptest {

struct HostCall {
    enum class Kind { CallArg0, ShowNotification, CancelNotification, OpenUrl, DeviceLocale, LogDebug };
    Kind kind = Kind::CallArg0;
    int command = 0;   // CallArg0
    int id = 0;        // notifications
    int delaySeconds = 0;
    std::string text;  // notification text, url, or log text
    std::string tag;   // LogDebug
};

struct PendingNotification {
    std::string text;
    int delaySeconds = 0;
    int64_t dueUnixSeconds = 0;
};

class FakeHost : public host::HostBridge {
public:
    void setLocale(const std::string& locale);

    std::vector<HostCall> calls() const;
    std::vector<HostCall> calls(HostCall::Kind kind) const;
    // The commands passed to callArg0, in order.
    std::vector<int> commands() const;
    std::vector<std::string> urls() const;
    // By id.
    std::map<int, PendingNotification> pendingNotifications() const;
    void clear();

    // HostBridge
    void callArg0(int command) override;
    void showLocalNotification(const std::string& text, int delaySeconds, int id) override;
    void cancelLocalNotification(int id) override;
    void openUrl(const std::string& url) override;
    std::string deviceLocale() override;
    void logDebug(const std::string& tag, const std::string& text) override;

private:
    void Record(HostCall call);

    mutable std::mutex mutex_;
    std::vector<HostCall> calls_;
    std::map<int, PendingNotification> pending_;
    std::string locale_ = "en";
};

}  // namespace ptest
