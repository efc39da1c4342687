/*
 * Plays the host by turning each bridge call into a record and, for command 3, into answers posted
 * to the host thread. The script setters choose those answers beforehand; callArg0 reads the
 * script and schedules them, and each one reaches the game through deliverArgInt1. One
 * non-recursive mutex guards script and records together, so a method that holds it must not call
 * Record or calls(), which lock it themselves.
 */
#include "host/StandInHost.h"

#include "engine/core/Application.h"
#include "engine/os/Env.h"
#include "host/NativeEntries.h"

namespace host {
namespace {

HostCall MakeCall(HostCall::Kind kind) {
    HostCall c;
    c.kind = kind;
    return c;
}

}  // namespace

StandInHost::StandInHost() = default;

// ---- Script ----

void StandInHost::answerCommand3(int value, double delaySeconds) {
    // A one-element list; the spacing keeps its default, since no second answer follows.
    answerCommand3Repeatedly({value}, delaySeconds);
}

void StandInHost::answerCommand3Repeatedly(const std::vector<int>& values, double delaySeconds,
                                           double spacingSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    answerValues_ = values;
    answerDelay_ = delaySeconds;
    answerSpacing_ = spacingSeconds;
    // Scripting an answer also ends an earlier neverAnswerCommand3.
    answerNever_ = false;
}

void StandInHost::neverAnswerCommand3() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The scripted values stay, and answers already posted still come; only later requests go
    // unanswered.
    answerNever_ = true;
}

void StandInHost::injectArgInt1(int command, int value) {
    // Skips the script and the delay clock, and leaves no record in calls_.
    thread_.runNow([command, value] { deliverArgInt1(command, value); });
}

// ---- Lifecycle ----

void StandInHost::enterBackground() {
    // Does nothing when no application instance exists.
    if (engine::Application* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
}

void StandInHost::enterForeground() {
    if (engine::Application* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
}

// ---- Records ----

void StandInHost::setLocale(const std::string& locale) {
    std::lock_guard<std::mutex> lock(mutex_);
    locale_ = locale;
}

void StandInHost::Record(HostCall call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<HostCall> StandInHost::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<HostCall> StandInHost::calls(HostCall::Kind kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<HostCall> out;
    for (const HostCall& c : calls_) {
        if (c.kind == kind) out.push_back(c);
    }
    return out;
}

std::vector<int> StandInHost::commands() const {
    std::vector<int> out;
    // The filtered calls() locks and returns a copy, so this loop runs without the mutex.
    for (const HostCall& c : calls(HostCall::Kind::CallArg0)) out.push_back(c.command);
    return out;
}

std::vector<std::string> StandInHost::urls() const {
    std::vector<std::string> out;
    for (const HostCall& c : calls(HostCall::Kind::OpenUrl)) out.push_back(c.text);
    return out;
}

std::map<int, PendingNotification> StandInHost::pendingNotifications() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

void StandInHost::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Script, locale and posted answers are left as they are.
    calls_.clear();
    pending_.clear();
}

// ---- HostBridge ----

void StandInHost::callArg0(int command) {
    HostCall c = MakeCall(HostCall::Kind::CallArg0);
    c.command = command;
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(c));
    // The request is recorded before this test, so commands() lists it even when no answer
    // follows.
    if (command != kCommandConsentStatus || answerNever_) return;
    // Delays count from the request: values {2, 1} with delay 0.5 and spacing 1 are posted at 0.5
    // and 1.5 seconds. An empty list posts nothing.
    double delay = answerDelay_;
    for (int value : answerValues_) {
        // Captures the value alone, so a later script change does not alter an answer already
        // posted.
        thread_.post(delay, [value] { deliverArgInt1(kCommandConsentStatus, value); });
        delay += answerSpacing_;
    }
}

void StandInHost::showLocalNotification(const std::string& text, int delaySeconds, int id) {
    const int64_t now = engine::env()->unixSeconds();
    HostCall c = MakeCall(HostCall::Kind::ShowNotification);
    c.text = text;
    c.delaySeconds = delaySeconds;
    c.id = id;
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(c));
    // Showing an id again overwrites its entry, while calls_ keeps both shows. With now at 1000
    // and a delay of 60, the due time is 1060. Entries stay past that time until cancelled or
    // cleared.
    pending_[id] = PendingNotification{text, delaySeconds, now + delaySeconds};
}

void StandInHost::cancelLocalNotification(int id) {
    HostCall c = MakeCall(HostCall::Kind::CancelNotification);
    c.id = id;
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(c));
    // An id that is not pending erases nothing, yet the cancel is still recorded.
    pending_.erase(id);
}

void StandInHost::openUrl(const std::string& url) {
    HostCall c = MakeCall(HostCall::Kind::OpenUrl);
    c.text = url;
    Record(std::move(c));
}

std::string StandInHost::deviceLocale() {
    // Must come before the lock below: Record takes the same mutex and would deadlock under it.
    Record(MakeCall(HostCall::Kind::DeviceLocale));
    std::lock_guard<std::mutex> lock(mutex_);
    return locale_;
}

void StandInHost::logDebug(const std::string& tag, const std::string& text) {
    HostCall c = MakeCall(HostCall::Kind::LogDebug);
    c.tag = tag;
    c.text = text;
    Record(std::move(c));
}

}  // namespace host
