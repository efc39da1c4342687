// TaskPool with real worker threads (threaded and manual modes), and the main queue fed from
// several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine_os/TaskPoolFixture.h"

namespace {

using Mode = engine::TaskPool::Mode;

class ThreadedPoolTest : public TaskPoolFixture {};

// The number travels in the pointer itself, so nothing is allocated and the pointer must not be
// dereferenced.
void* AsParam(intptr_t i) { return reinterpret_cast<void*>(i); }
intptr_t FromParam(void* p) { return reinterpret_cast<intptr_t>(p); }

TEST_F(ThreadedPoolTest, EachKindRunsSeriallyInQueueOrderOnItsOwnThread) {
    constexpr int kTasks = 200;
    // These need no lock as long as the rule under test holds: one thread per kind. The main
    // thread reads them only after waitIdle has returned.
    std::vector<int> ran[engine::TaskPool::kKinds];  // each written only by its kind's thread
    std::set<std::thread::id> threads[engine::TaskPool::kKinds];
    std::atomic<int> active[engine::TaskPool::kKinds] = {};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < kTasks; ++i) {
        for (int k = 0; k < engine::TaskPool::kKinds; ++k) {
            // The indices are copied because the loops move on before the task runs; the shared
            // arrays are captured by reference.
            pool_->enqueue(static_cast<engine::TaskPool::Kind>(k), [&, i, k] {
                // fetch_add returns the count before the addition, so anything but 0 means that
                // another task of this kind is still running.
                if (active[k].fetch_add(1) != 0) overlapped = true;
                ran[k].push_back(i);
                threads[k].insert(std::this_thread::get_id());
                active[k].fetch_sub(1);
            });
        }
    }
    pool_->waitIdle();
    EXPECT_EQ(pool_->pending(), 0u);
    EXPECT_FALSE(overlapped);
    for (int k = 0; k < engine::TaskPool::kKinds; ++k) {
        ASSERT_EQ(ran[k].size(), size_t(kTasks));
        for (int i = 0; i < kTasks; ++i) ASSERT_EQ(ran[k][i], i);
        ASSERT_EQ(threads[k].size(), 1u);
        EXPECT_NE(*threads[k].begin(), mainId_);
    }
    EXPECT_NE(*threads[0].begin(), *threads[1].begin());
}

TEST_F(ThreadedPoolTest, CompletionsRunOnTheMainQueueInTaskOrderWithTheirParam) {
    constexpr int kTasks = 100;
    std::vector<intptr_t> io, general;
    bool allOnMain = true;
    for (int i = 0; i < kTasks; ++i) {
        pool_->enqueue(
            IO, [] {},
            [&](void* p) {
                // A plain bool is enough, because completions run one after another on the thread
                // that drains the queue.
                allOnMain = allOnMain && std::this_thread::get_id() == mainId_;
                io.push_back(FromParam(p));
            },
            AsParam(i));
        // The offset of 1000 sets these parameters apart from the IO ones, so a completion given
        // the wrong kind's parameter would show.
        pool_->enqueue(
            GENERAL, [] {}, [&](void* p) { general.push_back(FromParam(p)); }, AsParam(1000 + i));
    }
    pool_->waitIdle();
    EXPECT_TRUE(io.empty()) << "completions wait for the drain";
    EXPECT_EQ(engine::pendingMainQueue(), size_t(2 * kTasks));
    engine::drainMainQueue();
    ASSERT_EQ(io.size(), size_t(kTasks));
    ASSERT_EQ(general.size(), size_t(kTasks));
    // Order is checked within each kind only; how the two kinds interleave is left open.
    for (int i = 0; i < kTasks; ++i) {
        EXPECT_EQ(io[i], i);
        EXPECT_EQ(general[i], 1000 + i);
    }
    EXPECT_TRUE(allOnMain);
}

// Each task queues the next before it ends: threaded, the pool is never idle in between; manual,
// runAll takes what was queued meanwhile.
TEST_F(ThreadedPoolTest, TasksQueuedByTasksRunInThreadedAndManualMode) {
    for (Mode mode : {Mode::Threaded, Mode::Manual}) {
        pool_->setMode(mode);
        // The nested tasks refer to this local, so the loop body must not end before waitIdle has
        // seen the last of them finish.
        std::atomic<int> ran{0};
        pool_->enqueue(IO, [&] {
            ++ran;
            pool_->enqueue(GENERAL, [&] {
                ++ran;
                pool_->enqueue(IO, [&] { ++ran; });
            });
        });
        // In manual mode waitIdle runs nothing, so the tasks have to be driven first.
        if (mode == Mode::Manual) pool_->runAll();
        pool_->waitIdle();
        EXPECT_EQ(ran.load(), 3) << (mode == Mode::Manual ? "manual" : "threaded");
        EXPECT_EQ(pool_->pending(), 0u);
    }
}

TEST_F(ThreadedPoolTest, ShutdownFinishesQueuedTasksAndDropsTheirCompletions) {
    pool_->setMode(Mode::Manual);  // holds the tasks, so none finishes before the shutdown
    std::atomic<int> ran{0};
    int completions = 0;
    for (int i = 0; i < 5; ++i) {
        pool_->enqueue(
            i % 2 ? IO : GENERAL,
            [&] {
                // Just one task sees the old value 0, so exactly one extra task is queued while
                // the shutdown is running. That makes 5 + 1 = 6 runs.
                if (ran.fetch_add(1) == 0)
                    pool_->enqueue(
                        IO, [&] { ++ran; }, [&](void*) { ++completions; });
            },
            [&](void*) { ++completions; });
    }
    EXPECT_EQ(pool_->pending(), 5u);
    pool_->shutdown();
    EXPECT_EQ(ran.load(), 6);
    EXPECT_EQ(pool_->pending(), 0u);
    // The completions are dropped, not merely delayed: nothing reached the main queue.
    EXPECT_EQ(engine::drainMainQueue(), 0u);
    EXPECT_EQ(completions, 0);

    // The pool comes back for the next user.
    pool_->setMode(Mode::Threaded);
    pool_->enqueue(
        IO, [&] { ++ran; }, [&](void*) { ++completions; });
    pool_->waitIdle();
    engine::drainMainQueue();
    // Six runs before the shutdown and one after it; only the last task's completion ran.
    EXPECT_EQ(ran.load(), 7);
    EXPECT_EQ(completions, 1);
}

TEST_F(ThreadedPoolTest, ManualModeRunsOneTaskOnTheKindsThreadWhileTheCallerWaits) {
    pool_->setMode(Mode::Manual);
    std::vector<int> ran;  // written by workers while the caller waits in runNext
    std::mutex m;
    std::thread::id ioThread, generalThread;
    // Builds a task that notes its number and its thread. The two arguments are copied, since they
    // are gone once this returns; the vector and the mutex outlive the tasks and are captured by
    // reference.
    auto record = [&](int v, std::thread::id* who) {
        return [&, v, who] {
            std::lock_guard<std::mutex> lock(m);
            ran.push_back(v);
            *who = std::this_thread::get_id();
        };
    };
    pool_->enqueue(IO, record(1, &ioThread), [&](void*) { ran.push_back(-1); });
    pool_->enqueue(IO, record(2, &ioThread));
    pool_->enqueue(GENERAL, record(10, &generalThread));
    EXPECT_EQ(pool_->pending(), 3u);
    pool_->waitIdle();  // nothing runs in manual mode, so nothing to wait for

    // runNext returns only when the task has finished, so its results can be read straight away
    // without the lock.
    ASSERT_TRUE(pool_->runNext(GENERAL));
    EXPECT_EQ(ran, std::vector<int>{10});
    ASSERT_TRUE(pool_->runNext(IO));
    EXPECT_EQ(ran, (std::vector<int>{10, 1}));
    EXPECT_EQ(pool_->pending(), 1u);
    EXPECT_NE(ioThread, mainId_);
    EXPECT_NE(generalThread, mainId_);
    EXPECT_NE(ioThread, generalThread);

    // Two tasks have run, but only the first IO task was given a completion, which adds the -1
    // here on the main thread.
    EXPECT_EQ(engine::drainMainQueue(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{10, 1, -1}));
    ASSERT_TRUE(pool_->runNext(IO));
    // With its queue empty, runNext reports false instead of waiting for work.
    EXPECT_FALSE(pool_->runNext(IO));
    EXPECT_FALSE(pool_->runNext(GENERAL));
}

TEST_F(ThreadedPoolTest, SwitchingToThreadedRunsWhatManualModeHeld) {
    pool_->setMode(Mode::Manual);
    std::atomic<int> ran{0};
    for (int i = 0; i < 4; ++i) pool_->enqueue(IO, [&] { ++ran; });
    // The switch alone must start the held tasks; no further enqueue wakes the worker.
    pool_->setMode(Mode::Threaded);
    pool_->waitIdle();
    EXPECT_EQ(ran.load(), 4);
}

TEST_F(ThreadedPoolTest, EnqueueFromManyThreadsKeepsEachThreadsOrder) {
    constexpr int kThreads = 6, kPerThread = 100;
    std::vector<std::pair<int, int>> ran;  // IO thread only
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) pool_->enqueue(IO, [&ran, t, i] { ran.emplace_back(t, i); });
        });
    }
    // The producers must be done before waitIdle is called, or it could return in a quiet moment
    // while more tasks are still to come.
    for (auto& p : producers) p.join();
    pool_->waitIdle();
    ASSERT_EQ(ran.size(), size_t(kThreads * kPerThread));
    std::vector<int> next(kThreads, 0);
    // Each producer's numbers must rise by one from 0, whatever the mix: (2,0), (0,0), (2,1)
    // passes, while (2,1) before (2,0) fails.
    for (auto [t, i] : ran) ASSERT_EQ(i, next[t]++);
}

TEST(MainQueueThreaded, FedFromSeveralThreadsKeepsEachThreadsOrder) {
    engine::setMainThreadHere();
    engine::clearMainQueue();
    constexpr int kThreads = 8, kPerThread = 500;
    std::vector<std::pair<int, int>> ran;  // main thread only
    bool allOnMain = true;
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // The posted function runs on the main thread, so the vector and the flag need no
                // lock, although several threads do the posting.
                engine::runOnMainThread([&, t, i] {
                    allOnMain = allOnMain && std::this_thread::get_id() == main;
                    ran.emplace_back(t, i);
                });
            }
            EXPECT_FALSE(engine::isMainThread());
        });
    }
    // Drain while they post; a bounded number of frames after they are done.
    size_t drained = 0;
    // The limit on frames turns a lost entry into a failed count below rather than an endless
    // loop.
    for (int frame = 0; frame < 100000 && drained < size_t(kThreads * kPerThread); ++frame) {
        drained += engine::drainMainQueue();
        std::this_thread::yield();
    }
    for (auto& p : posters) p.join();
    // The loop can run out of frames while threads are still posting. After the joins nothing new
    // can arrive, so this last drain completes the count of 8 * 500 = 4000.
    drained += engine::drainMainQueue();
    ASSERT_EQ(drained, size_t(kThreads * kPerThread));
    EXPECT_TRUE(allOnMain);
    std::vector<int> next(kThreads, 0);
    for (auto [t, i] : ran) ASSERT_EQ(i, next[t]++);
}

}  // namespace
