#include "engine/core/TaskPool.h"

#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/MainQueue.h"
#include "engine/os/Env.h"

namespace engine {

namespace {

struct Task {
    std::function<void()> body;
    std::function<void(void*)> completion;
    void* param = nullptr;
    uint64_t seq = 0;
};

}  // namespace

struct TaskPool::Impl {
    struct Lane {
        std::deque<Task> queue;
        std::thread worker;
        bool started = false;
        int running = 0;
        // Manual mode: how many queued tasks the worker may take.
        int permits = 0;
        uint64_t nextSeq = 1;
        uint64_t doneCount = 0;
        std::condition_variable wake;
    };

    mutable std::mutex mutex;
    std::condition_variable progress;  // a task finished
    Lane lanes[kKinds];
    Mode mode = Mode::Threaded;
    bool stopping = false;  // shutdown: every queued task runs, whatever the mode
    bool quit = false;      // shutdown: all done, workers leave
    bool dropCompletions = false;

    // Runs the task with the lock released, then posts its completion (or drops it) with the lock
    // held, before the caller counts it done: a waitIdle that returns has the completion queued.
    // Captures die with the lock released, so their destructors may use the pool.
    void Run(Task& t, std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        t.body();
        t.body = nullptr;
        lock.lock();
        std::function<void(void*)> completion = std::move(t.completion);
        if (completion && !dropCompletions) {
            void* param = t.param;
            runOnMainThread([completion = std::move(completion), param] { completion(param); });
        } else if (completion) {
            lock.unlock();
            completion = nullptr;
            lock.lock();
        }
    }

    bool MayTake(const Lane& lane) const {
        if (lane.queue.empty()) return false;
        return stopping || mode != Mode::Manual || lane.permits > 0;
    }

    void WorkerLoop(int k) {
        Lane& lane = lanes[k];
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            lane.wake.wait(lock, [&] { return MayTake(lane) || quit; });
            if (quit) return;
            Task t = std::move(lane.queue.front());
            lane.queue.pop_front();
            if (lane.permits > 0) --lane.permits;
            ++lane.running;
            Run(t, lock);
            --lane.running;
            ++lane.doneCount;
            progress.notify_all();
        }
    }

    // Called with the lock held. False when no thread could be started.
    bool EnsureWorker(int k) {
        Lane& lane = lanes[k];
        if (lane.started) return true;
        try {
            lane.worker = std::thread([this, k] { WorkerLoop(k); });
        } catch (const std::system_error&) {
            return false;
        }
        lane.started = true;
        return true;
    }

    bool AllDone() const {
        for (const Lane& lane : lanes) {
            if (lane.running > 0 || !lane.queue.empty()) return false;
        }
        return true;
    }

    bool Idle() const {
        for (const Lane& lane : lanes) {
            if (lane.running > 0) return false;
            if (mode != Mode::Manual && !lane.queue.empty()) return false;
        }
        return true;
    }
};

TaskPool* TaskPool::getInstance() {
    // A function-local static: built on first use, so it is destroyed (and its threads joined)
    // before the main queue's globals go.
    static TaskPool s_pool;
    return &s_pool;
}

TaskPool::TaskPool() : impl_(new Impl) {}

TaskPool::~TaskPool() {
    shutdown();
    delete impl_;
}

void TaskPool::enqueue(Kind kind, std::function<void()> task, std::function<void(void*)> completion,
                       void* param) {
    const int k = static_cast<int>(kind);
    assert(k >= 0 && k < kKinds);
    if (k < 0 || k >= kKinds) return;
    Task t{std::move(task), std::move(completion), param, 0};
    if (!t.body) t.body = [] {};

    std::unique_lock<std::mutex> lock(impl_->mutex);
    Impl::Lane& lane = impl_->lanes[k];
    bool runHere = impl_->mode == Mode::Inline;
    const bool needWorker = impl_->mode == Mode::Threaded || impl_->stopping;
    if (!runHere && needWorker && !impl_->EnsureWorker(k)) {
        // No thread to be had: better late on this thread than never.
        env()->writeError("[ERROR] TaskPool: no worker thread, task runs inline");
        runHere = true;
    }
    if (runHere) {
        ++lane.running;
        impl_->Run(t, lock);
        --lane.running;
        impl_->progress.notify_all();
        return;
    }
    t.seq = lane.nextSeq++;
    lane.queue.push_back(std::move(t));
    lane.wake.notify_one();
}

void TaskPool::setMode(Mode m) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->mode = m;
    for (int k = 0; k < kKinds; ++k) {
        Impl::Lane& lane = impl_->lanes[k];
        lane.permits = 0;
        // Leftovers queued under another mode still run (Threaded or Inline).
        if (m != Mode::Manual && !lane.queue.empty()) impl_->EnsureWorker(k);
        lane.wake.notify_all();
    }
    impl_->progress.notify_all();
}

TaskPool::Mode TaskPool::mode() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->mode;
}

bool TaskPool::runNext(Kind kind) {
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= kKinds) return false;
    std::unique_lock<std::mutex> lock(impl_->mutex);
    Impl::Lane& lane = impl_->lanes[k];
    if (impl_->mode != Mode::Manual || lane.queue.empty()) return false;
    if (!impl_->EnsureWorker(k)) return false;
    // Tasks of a kind finish in queue order, so the front task is done once doneCount reaches it.
    const uint64_t target = lane.queue.front().seq;
    ++lane.permits;
    lane.wake.notify_one();
    impl_->progress.wait(lock, [&] { return lane.doneCount >= target || impl_->mode != Mode::Manual; });
    return true;
}

void TaskPool::runAll() {
    bool ranAny = true;
    while (ranAny) {
        ranAny = false;
        for (int k = 0; k < kKinds; ++k) {
            while (runNext(static_cast<Kind>(k))) ranAny = true;
        }
    }
}

void TaskPool::waitIdle() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->progress.wait(lock, [&] { return impl_->Idle(); });
}

size_t TaskPool::pending() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    size_t n = 0;
    for (const Impl::Lane& lane : impl_->lanes) n += lane.queue.size() + static_cast<size_t>(lane.running);
    return n;
}

void TaskPool::shutdown() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    for (const Impl::Lane& lane : impl_->lanes) {
        if (lane.started && lane.worker.get_id() == std::this_thread::get_id()) {
            assert(!"TaskPool::shutdown from one of its own tasks");
            return;
        }
    }
    impl_->stopping = true;
    impl_->dropCompletions = true;
    for (int k = 0; k < kKinds; ++k) {
        Impl::Lane& lane = impl_->lanes[k];
        // A kind that never got a thread still owes its queued tasks a run.
        if (!lane.queue.empty() && !impl_->EnsureWorker(k)) lane.queue.clear();
        lane.wake.notify_all();
    }
    // Tasks may queue more tasks of any kind; all of them run before the threads go.
    impl_->progress.wait(lock, [&] { return impl_->AllDone(); });
    impl_->quit = true;
    std::thread workers[kKinds];
    for (int k = 0; k < kKinds; ++k) {
        impl_->lanes[k].wake.notify_all();
        workers[k] = std::move(impl_->lanes[k].worker);
    }
    lock.unlock();
    for (auto& w : workers) {
        if (w.joinable()) w.join();
    }
    // Back to a fresh pool (the mode stays): a later enqueue starts new threads.
    lock.lock();
    for (Impl::Lane& lane : impl_->lanes) {
        lane.started = false;
        lane.permits = 0;
        lane.queue.clear();  // only what other threads queued after the pool went quiet
    }
    impl_->stopping = false;
    impl_->quit = false;
    impl_->dropCompletions = false;
}

}  // namespace engine
