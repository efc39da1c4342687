#include "host/StandInHost.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/os/Env.h"
#include "host/NativeEntries.h"

namespace host {
namespace {

HostCall MakeCall(HostCall::Kind kind) {
    HostCall c;
    c.kind = kind;
    return c;
}

int64_t MicrosOf(double seconds) {
    return seconds > 0 ? static_cast<int64_t>(std::llround(seconds * 1e6)) : 0;
}

}  // namespace

StandInHost::StandInHost() = default;

StandInHost::~StandInHost() {
    detach();
    {
        std::lock_guard<std::mutex> lock(threadMutex_);
        stopping_ = true;
    }
    threadWake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

// ---- Script ----

void StandInHost::answerCommand3(int value, double delaySeconds) {
    answerCommand3Repeatedly({value}, delaySeconds);
}

void StandInHost::answerCommand3Repeatedly(const std::vector<int>& values, double delaySeconds,
                                           double spacingSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    answerValues_ = values;
    answerDelay_ = delaySeconds;
    answerSpacing_ = spacingSeconds;
    answerNever_ = false;
}

void StandInHost::neverAnswerCommand3() {
    std::lock_guard<std::mutex> lock(mutex_);
    answerNever_ = true;
}

void StandInHost::injectArgInt1(int command, int value) {
    RunOnHostThread({[command, value] { deliverArgInt1(command, value); }});
}

// ---- Delivery ----

void StandInHost::attach() {
    if (hookId_ != 0) return;
    hookId_ = engine::Director::getInstance()->addFrameHook([this] { deliverNow(); });
}

void StandInHost::detach() {
    if (hookId_ == 0) return;
    engine::Director::getInstance()->removeFrameHook(hookId_);
    hookId_ = 0;
}

size_t StandInHost::deliverNow() {
    std::vector<Answer> due;
    {
        const int64_t now = engine::env()->monotonicMicros();
        std::lock_guard<std::mutex> lock(mutex_);
        auto split = std::stable_partition(answers_.begin(), answers_.end(),
                                           [now](const Answer& a) { return a.dueMicros > now; });
        due.assign(split, answers_.end());
        answers_.erase(split, answers_.end());
    }
    if (due.empty()) return 0;
    std::sort(due.begin(), due.end(), [](const Answer& a, const Answer& b) {
        return a.dueMicros != b.dueMicros ? a.dueMicros < b.dueMicros : a.order < b.order;
    });
    std::vector<std::function<void()>> jobs;
    for (const Answer& a : due) jobs.push_back([a] { deliverArgInt1(a.command, a.value); });
    RunOnHostThread(std::move(jobs));
    return due.size();
}

size_t StandInHost::pendingAnswers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return answers_.size();
}

void StandInHost::RunOnHostThread(std::vector<std::function<void()>> jobs) {
    std::unique_lock<std::mutex> lock(threadMutex_);
    if (stopping_) return;
    if (!thread_.joinable()) thread_ = std::thread([this] { HostThreadMain(); });
    for (auto& job : jobs) jobs_.push_back(std::move(job));
    jobsQueued_ += jobs.size();
    const uint64_t target = jobsQueued_;
    threadWake_.notify_all();
    threadDone_.wait(lock, [&] { return jobsDone_ >= target || stopping_; });
}

void StandInHost::HostThreadMain() {
    std::unique_lock<std::mutex> lock(threadMutex_);
    for (;;) {
        threadWake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty() && stopping_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
        ++jobsDone_;
        threadDone_.notify_all();
    }
}

// ---- Lifecycle ----

void StandInHost::enterBackground() {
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
    calls_.clear();
    pending_.clear();
}

// ---- HostBridge ----

void StandInHost::callArg0(int command) {
    HostCall c = MakeCall(HostCall::Kind::CallArg0);
    c.command = command;
    const int64_t now = engine::env()->monotonicMicros();
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(c));
    if (command != kCommandConsentStatus || answerNever_) return;
    int64_t due = now + MicrosOf(answerDelay_);
    for (int value : answerValues_) {
        answers_.push_back(Answer{due, nextOrder_++, kCommandConsentStatus, value});
        due += MicrosOf(answerSpacing_);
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
    pending_[id] = PendingNotification{text, delaySeconds, now + delaySeconds};
}

void StandInHost::cancelLocalNotification(int id) {
    HostCall c = MakeCall(HostCall::Kind::CancelNotification);
    c.id = id;
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(c));
    pending_.erase(id);
}

void StandInHost::openUrl(const std::string& url) {
    HostCall c = MakeCall(HostCall::Kind::OpenUrl);
    c.text = url;
    Record(std::move(c));
}

std::string StandInHost::deviceLocale() {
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
