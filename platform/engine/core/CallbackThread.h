#pragma once
// CallbackThread: the thread of its own on which a stand-in (the host, an SDK) delivers its
// callbacks. Each
// callback is posted with a delay on engine::env()'s monotonic clock (0: the next delivery). Due
// callbacks are delivered in phase 0 of each tick while the thread is attached to the director, or
// by deliverNow between ticks; either way the caller waits until the thread has run them, so runs
// stay repeatable. A callback posted while another is delivered waits for the next delivery.
//
// Thread rules: post, pending and clear may be called from any thread; attach, detach and
// deliverNow on the main thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class CallbackThread {
public:
    explicit CallbackThread(std::string name);
    // Detaches and stops the thread; callbacks not yet delivered are dropped.
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    const std::string& name() const { return name_; }
    // The clock the delays count on, in microseconds; null brings engine::env()'s monotonic clock
    // back. Set it before anything is posted.
    void setClock(std::function<int64_t()> micros);

    void post(double delaySeconds, std::function<void()> fn);
    // Runs `fn` on the thread at once, between ticks, and waits for it.
    void runNow(std::function<void()> fn);
    void attach();
    void detach();
    bool isAttached() const { return hookId_ != 0; }
    // Delivers the callbacks that are due now; returns how many.
    size_t deliverNow();
    // Posted and not yet delivered.
    size_t pending() const;
    // Drops the callbacks not yet delivered.
    void clear();
    // True on this thread, while it runs a callback.
    bool isCurrent() const;

private:
    struct Job {
        int64_t dueMicros;
        uint64_t order;
        std::function<void()> fn;
    };

    int64_t Now() const;
    void Run(std::vector<std::function<void()>> jobs);
    void ThreadMain();

    std::string name_;
    std::function<int64_t()> clock_;
    mutable std::mutex mutex_;  // the posted jobs
    std::vector<Job> posted_;
    uint64_t nextOrder_ = 0;

    std::mutex threadMutex_;  // the thread's queue
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> queue_;
    uint64_t queued_ = 0;
    uint64_t finished_ = 0;
    bool stopping_ = false;
    std::thread thread_;
    std::thread::id threadId_;

    int hookId_ = 0;
};

}  // namespace engine
