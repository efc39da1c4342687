#pragma once
// StandInHost: the app's host side as our headless platform plays it. It records every call the
// game makes, keeps the local notifications still pending, and answers the game's consent status
// requests (command 3) on a thread of its own, "host", through the native entry nativeArgInt1, as
// the phone's host does.
//
// Answers are scripted: each request is answered after a delay on engine::env()'s monotonic clock
// (default: 2, "outside the region", at delay 0), answered several times, or never. They are
// delivered as an engine::CallbackThread delivers: in phase 0 of each tick while the stand-in is
// attached to the director (attach), or by deliverNow between ticks; either way the caller waits
// until the host thread has delivered them, so runs stay repeatable. A delay of 0 means the next
// tick.
//
// Thread rules: the HostBridge calls and the record readers may come from any thread; the script,
// attach, detach, deliverNow and the lifecycle calls are made on the main thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/CallbackThread.h"
#include "host/HostBridge.h"

namespace host {

struct HostCall {
    enum class Kind { CallArg0, ShowNotification, CancelNotification, OpenUrl, DeviceLocale, LogDebug };
    Kind kind = Kind::CallArg0;
    int command = 0;  // CallArg0
    int id = 0;       // notifications
    int delaySeconds = 0;
    std::string text;  // notification text, url, or log text
    std::string tag;   // LogDebug
};

struct PendingNotification {
    std::string text;
    int delaySeconds = 0;
    int64_t dueUnixSeconds = 0;
};

class StandInHost : public HostBridge {
public:
    // Commands of the bridge.
    static constexpr int kCommandConsentGiven = 2;
    static constexpr int kCommandConsentStatus = 3;
    // Answers to command 3.
    static constexpr int kStatusInsideRegion = 1;
    static constexpr int kStatusOutsideRegion = 2;

    StandInHost();
    // Detaches and stops the host thread; answers not yet delivered are dropped.
    ~StandInHost() override = default;
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    // ---- Consent answers; each applies to requests made from then on ----
    void answerCommand3(int value, double delaySeconds = 0);
    // Every value in turn for each request, `spacingSeconds` apart.
    void answerCommand3Repeatedly(const std::vector<int>& values, double delaySeconds = 0,
                                  double spacingSeconds = 0);
    void neverAnswerCommand3();
    // nativeArgInt1(command, value) from the host thread at once; waits until it was delivered.
    // Allowed at any time, also before the game's library entry ran (the command is then dropped).
    void injectArgInt1(int command, int value);

    // ---- Delivery ----
    void attach() { thread_.attach(); }
    void detach() { thread_.detach(); }
    bool isAttached() const { return thread_.isAttached(); }
    // Delivers the answers that are due now; returns how many.
    size_t deliverNow() { return thread_.deliverNow(); }
    // Answers scheduled and not yet delivered.
    size_t pendingAnswers() const { return thread_.pending(); }

    // ---- Lifecycle: the application's hooks, between ticks ----
    void enterBackground();
    void enterForeground();

    // ---- Records ----
    void setLocale(const std::string& locale);
    std::vector<HostCall> calls() const;
    std::vector<HostCall> calls(HostCall::Kind kind) const;
    // The commands passed to callArg0, in order.
    std::vector<int> commands() const;
    std::vector<std::string> urls() const;
    // By id.
    std::map<int, PendingNotification> pendingNotifications() const;
    // Forgets the records (not the script or the answers still to come).
    void clear();

    // ---- HostBridge ----
    void callArg0(int command) override;
    void showLocalNotification(const std::string& text, int delaySeconds, int id) override;
    void cancelLocalNotification(int id) override;
    void openUrl(const std::string& url) override;
    std::string deviceLocale() override;
    void logDebug(const std::string& tag, const std::string& text) override;

private:
    void Record(HostCall call);

    mutable std::mutex mutex_;  // records and script
    std::vector<HostCall> calls_;
    std::map<int, PendingNotification> pending_;
    std::string locale_ = "en";
    std::vector<int> answerValues_{kStatusOutsideRegion};
    double answerDelay_ = 0;
    double answerSpacing_ = 0;
    bool answerNever_ = false;

    engine::CallbackThread thread_{"host"};
};

}  // namespace host
