/*
 * Stamps each SDK call with a frame number, shows it to the observer and then appends it to a
 * bounded queue. Each log has its own records and mutex, but the observer and its mutex are shared
 * by every log in the process.
 */
#include "sdk/CallLog.h"

#include "engine/core/Director.h"
#include "engine/core/MainQueue.h"

namespace sdk {
namespace {

std::mutex g_observerMutex;
CallLog::Observer g_observer;

}  // namespace

std::string SdkCall::describe() const {
    std::string line = service + " " + name;
    // Arguments are quoted and parameters follow in key order, for example: ads show "unit1".
    for (const std::string& a : args) line += " \"" + a + "\"";
    for (const auto& [key, value] : parameters) line += " " + key + "=" + value;
    return line;
}

void CallLog::record(SdkCall call) {
    // The frame counter is the main thread's; a call from elsewhere records 0.
    call.frame = engine::isMainThread() ? engine::Director::getInstance()->getTotalFrames() : 0;
    Observer observer;
    {
        std::lock_guard<std::mutex> lock(g_observerMutex);
        // Calling a copy lets the observer replace itself through setObserver or read this log
        // without deadlocking.
        observer = g_observer;
    }
    if (observer) observer(call);
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
    // Each record adds one entry, so dropping one is enough: the 65537th call pushes out the
    // first.
    if (calls_.size() > kMaxCalls) calls_.pop_front();
}

std::vector<SdkCall> CallLog::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<SdkCall>(calls_.begin(), calls_.end());
}

std::vector<SdkCall> CallLog::calls(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<SdkCall> out;
    for (const SdkCall& c : calls_) {
        if (c.name == name) out.push_back(c);
    }
    return out;
}

void CallLog::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

void CallLog::setObserver(Observer observer) {
    std::lock_guard<std::mutex> lock(g_observerMutex);
    g_observer = std::move(observer);
}

}  // namespace sdk
