// The worker pool seen from the frame loop: completions come back on the main thread in phase 1,
// in each kind's task order; the end sequence lets queued tasks finish before the application ends
// and drops their completions.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TaskPool.h"
#include "support/EngineTest.h"

namespace {

using engine::Director;
using engine::TaskPool;

// Tasks run on worker threads, and their completions go back through the main queue, so they are
// seen only while the test ticks. Atomics carry what the workers touch, while plain variables
// belong to the completions. Two tests hold tasks back with an atomic flag, which makes the moment
// they finish certain and not a matter of timing.
class WorkerQueue : public ptest::EngineTest {
protected:
    TaskPool* pool() { return TaskPool::getInstance(); }
};

// Carries a number through the task's void* argument; the completion casts it back and it is never
// dereferenced.
void* asParam(intptr_t i) { return reinterpret_cast<void*>(i); }

TEST_F(WorkerQueue, CompletionsArriveInPhaseOneInTaskOrderPerKind) {
    constexpr int kTasks = 60;
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<intptr_t> io, general;
    std::atomic<int> ranOffMain{0};
    bool allInPhaseOne = true, allOnMain = true;
    auto completion = [&](std::vector<intptr_t>* into) {
        // into is captured by value because it is a parameter of the outer lambda and a reference
        // to it would dangle once that returns. The rest refers to the test's locals.
        return [&, into](void* p) {
            allInPhaseOne = allInPhaseOne && director()->getPhase() == Director::Phase::MAIN_QUEUE;
            allOnMain = allOnMain && std::this_thread::get_id() == mainId;
            into->push_back(reinterpret_cast<intptr_t>(p));
        };
    };
    for (int i = 0; i < kTasks; ++i) {
        auto task = [&] {
            if (std::this_thread::get_id() != mainId) ++ranOffMain;
        };
        pool()->enqueue(TaskPool::Kind::IO, task, completion(&io), asParam(i));
        pool()->enqueue(TaskPool::Kind::GENERAL, task, completion(&general), asParam(i));
    }
    EXPECT_TRUE(io.empty());  // nothing runs outside a tick
    ASSERT_TRUE(step.runUntil([&] { return io.size() == kTasks && general.size() == kTasks; }, 100000,
                              "every completion"));
    EXPECT_EQ(ranOffMain.load(), 2 * kTasks);
    EXPECT_TRUE(allInPhaseOne);
    EXPECT_TRUE(allOnMain);
    for (int i = 0; i < kTasks; ++i) {
        ASSERT_EQ(io[i], i);
        ASSERT_EQ(general[i], i);
    }
    EXPECT_TRUE(ptest::isIdle());
}

TEST_F(WorkerQueue, IdleWaitsForWorkerTasksAndTheirCompletions) {
    std::atomic<bool> release{false};
    bool completed = false;
    pool()->enqueue(
        TaskPool::Kind::IO,
        [&] {
            while (!release.load()) std::this_thread::yield();
        },
        [&](void*) { completed = true; });
    // The task spins until release is set, so it is certainly unfinished after these ticks and the
    // engine may not count as idle.
    step.ticks(3);
    EXPECT_FALSE(ptest::isIdle());
    release = true;
    ASSERT_TRUE(step.runUntilIdle(100000));
    EXPECT_TRUE(completed);
}

class EndApp : public engine::Application {
public:
    explicit EndApp(std::atomic<int>* done) : done_(done) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationWillEnd() override { doneAtWillEnd = done_->load(); }
    // Stays -1 if applicationWillEnd never runs, which no task count could match.
    int doneAtWillEnd = -1;

private:
    std::atomic<int>* done_;
};

TEST_F(WorkerQueue, TheEndSequenceFinishesQueuedTasksAndDropsTheirCompletions) {
    constexpr int kTasks = 10;
    std::atomic<bool> gate{false};
    std::atomic<int> done{0};
    int completions = 0;
    EndApp app(&done);
    for (int i = 0; i < kTasks; ++i) {
        pool()->enqueue(
            TaskPool::Kind::IO,
            [&] {
                while (!gate.load()) std::this_thread::yield();
                ++done;
            },
            [&](void*) { ++completions; });
    }
    // The tasks may only go on once the end tick is past its main-queue phase.
    int key = 0;
    // Fires once, within the end tick. If the gate opened earlier, completions could reach the
    // main queue in time to run; if it never opened, the tasks would spin on while the end
    // sequence waits for them.
    director()->getScheduler()->schedule([&](float) { gate = true; }, &key, 0, 0, 0, false, "open");
    director()->end();
    step.tick();
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(app.doneAtWillEnd, kTasks);
    // Further ticks would run any completion left in the queue, so the zero count and the empty
    // queue together show that they were dropped and not merely delayed.
    step.ticks(3);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(engine::pendingMainQueue(), 0u);
}

}  // namespace
