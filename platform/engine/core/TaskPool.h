#pragma once
// Worker pool of named serial queues. Each kind runs its tasks one at a time, in the order they
// were queued, on a thread of its own; a task's completion is posted to the main-thread queue with
// its param.
//
// Modes: Threaded (default), Manual (tasks wait until runNext/runAll, which run them on the kind's
// thread while the caller waits) and Inline (tasks run on the calling thread at once and their
// completions are posted to the main queue).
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

    // Manual mode: run the next task of a kind; false when none is queued.
    bool runNext(Kind kind);
    // Manual mode: run every queued task of every kind (including ones queued meanwhile).
    void runAll();

    // Blocks until every queued and running task of every kind has finished (threaded mode).
    // Completions may still be waiting in the main queue afterwards.
    void waitIdle();

    // Tasks queued or running, over all kinds.
    size_t pending() const;

    // Finishes queued tasks, drops their completions, stops the threads (the engine's end sequence).
    void shutdown();

private:
    TaskPool();
    ~TaskPool();
    struct Impl;
    Impl* impl_;
};

}  // namespace engine
