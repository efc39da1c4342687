#pragma once
// Worker pool of named serial queues. Each kind runs its tasks one at a time, in the order they
// were queued, on a thread of its own; a task's completion is posted to the main-thread queue with
// its param.
//
// Modes: Threaded (default), Manual (tasks wait until runNext/runAll, which run them on the kind's
// thread while the caller waits) and Inline (tasks run on the calling thread at once and their
// completions are posted to the main queue; for single-threaded tests).
//
// Thread rules: every call may come from any thread. Completions always run on the main thread,
// through the main queue, in the order their kind's tasks finished. runNext/runAll/waitIdle must
// not be called from a task of the pool. A task that cannot get a thread runs on the caller's
// thread (one error line).
#include <cstddef>
#include <functional>

namespace engine {

class TaskPool {
public:
    enum class Kind { IO = 0, GENERAL = 1 };
    enum class Mode { Threaded, Manual, Inline };
    static constexpr int kKinds = 2;

    static TaskPool* getInstance();

    void enqueue(Kind kind, std::function<void()> task, std::function<void(void*)> completion = nullptr,
                 void* param = nullptr);

    void setMode(Mode m);
    Mode mode() const;

    // Manual mode: run the next task of a kind and wait for it; false when none is queued or the
    // pool is not in manual mode.
    bool runNext(Kind kind);
    // Manual mode: run every queued task of every kind (including ones queued meanwhile).
    void runAll();

    // Blocks until every queued and running task of every kind has finished (threaded mode; in
    // manual mode only the running ones are waited for). Completions of those tasks are already in
    // the main queue when it returns, still waiting to be drained.
    void waitIdle();

    // Tasks queued or running, over all kinds.
    size_t pending() const;

    // Finishes queued tasks, drops their completions, stops the threads (the engine's end sequence).
    // The running task's completion is dropped too. Afterwards the pool is fresh and a later enqueue
    // starts new threads; the mode is kept. REQUIRES: not called from a task of the pool.
    void shutdown();

private:
    TaskPool();
    ~TaskPool();
    struct Impl;
    Impl* impl_;
};

}  // namespace engine
