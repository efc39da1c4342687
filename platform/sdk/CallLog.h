#pragma once
// CallLog: the record a stand-in SDK keeps of every call the game made, with the frame it came in,
// and an observer that hears each one as it is made (the desktop host prints them). A long run
// keeps only the latest kMaxCalls.
//
// Thread rules: any thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sdk {

struct SdkCall {
    std::string service;  // "analytics", "ads" or "services"
    std::string name;     // the call, e.g. "logEvent", "show"
    std::vector<std::string> args;
    std::map<std::string, std::string> parameters;  // analytics events
    uint64_t frame = 0;

    // One line: service, call, arguments and parameters.
    std::string describe() const;
};

class CallLog {
public:
    using Observer = std::function<void(const SdkCall&)>;
    static constexpr size_t kMaxCalls = 1u << 16;

    // Records the call with the director's frame number and tells the observer, outside the lock.
    void record(SdkCall call);
    std::vector<SdkCall> calls() const;
    // The calls of that name, in order.
    std::vector<SdkCall> calls(const std::string& name) const;
    void clear();
    // The observer is called on the calling thread; null removes it.
    static void setObserver(Observer observer);

private:
    mutable std::mutex mutex_;
    std::deque<SdkCall> calls_;
};

}  // namespace sdk
