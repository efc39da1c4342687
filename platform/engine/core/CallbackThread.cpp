/*
 * Runs delayed jobs on a worker thread while the caller waits. post puts a job in posted_ under
 * mutex_, deliverNow takes out those that are due, and Run hands them to ThreadMain through queue_
 * under threadMutex_. The worker starts with the first Run. A job must not call runNow, since the
 * worker would wait for itself.
 */
#include "engine/core/CallbackThread.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/os/Env.h"

namespace engine {

CallbackThread::CallbackThread(std::string name) : name_(std::move(name)) {}

CallbackThread::~CallbackThread() {
    detach();
    {
        std::lock_guard<std::mutex> lock(threadMutex_);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep. A job already running is finished before join returns.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CallbackThread::setClock(std::function<int64_t()> micros) { clock_ = std::move(micros); }

int64_t CallbackThread::Now() const { return clock_ ? clock_() : env()->monotonicMicros(); }

void CallbackThread::post(double delaySeconds, std::function<void()> fn) {
    // 0.5 s becomes 500000; a zero or negative delay is due at once.
    const int64_t delay = delaySeconds > 0 ? static_cast<int64_t>(std::llround(delaySeconds * 1e6)) : 0;
    const int64_t due = Now() + delay;
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(Job{due, nextOrder_++, std::move(fn)});
}

void CallbackThread::attach() {
    if (hookId_ != 0) return;
    hookId_ = Director::getInstance()->addFrameHook([this] { deliverNow(); });
}

void CallbackThread::detach() {
    if (hookId_ == 0) return;
    Director::getInstance()->removeFrameHook(hookId_);
    hookId_ = 0;
}

size_t CallbackThread::deliverNow() {
    std::vector<Job> due;
    {
        const int64_t now = Now();
        std::lock_guard<std::mutex> lock(mutex_);
        // Jobs not yet due move to the front and stay. With now at 100, due times 50, 150, 100
        // leave 150 behind and deliver 50 and 100.
        auto split = std::stable_partition(posted_.begin(), posted_.end(),
                                           [now](const Job& j) { return j.dueMicros > now; });
        std::move(split, posted_.end(), std::back_inserter(due));
        posted_.erase(split, posted_.end());
    }
    if (due.empty()) return 0;
    // Equal due times run in the order of posting. mutex_ is free by now, so a job may post again.
    std::sort(due.begin(), due.end(), [](const Job& a, const Job& b) {
        return a.dueMicros != b.dueMicros ? a.dueMicros < b.dueMicros : a.order < b.order;
    });
    std::vector<std::function<void()>> jobs;
    for (Job& j : due) jobs.push_back(std::move(j.fn));
    const size_t n = jobs.size();
    Run(std::move(jobs));
    return n;
}

void CallbackThread::runNow(std::function<void()> fn) {
    std::vector<std::function<void()>> jobs;
    jobs.push_back(std::move(fn));
    Run(std::move(jobs));
}

size_t CallbackThread::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return posted_.size();
}

void CallbackThread::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.clear();
}

bool CallbackThread::isCurrent() const { return std::this_thread::get_id() == threadId_; }

void CallbackThread::Run(std::vector<std::function<void()>> jobs) {
    std::unique_lock<std::mutex> lock(threadMutex_);
    if (stopping_) return;
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { ThreadMain(); });
        threadId_ = thread_.get_id();
    }
    for (auto& job : jobs) queue_.push_back(std::move(job));
    queued_ += jobs.size();
    // With 5 jobs queued before and 3 added, this caller waits until finished_ reaches 8. An empty
    // queue would not do as a sign, because the last job is taken out before it runs.
    const uint64_t target = queued_;
    wake_.notify_all();
    done_.wait(lock, [&] { return finished_ >= target || stopping_; });
}

void CallbackThread::ThreadMain() {
    std::unique_lock<std::mutex> lock(threadMutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::function<void()> job = std::move(queue_.front());
        queue_.pop_front();
        // Unlocked while the job runs, so other callers can queue theirs meanwhile.
        lock.unlock();
        job();
        lock.lock();
        ++finished_;
        done_.notify_all();
    }
}

}  // namespace engine
