// The run-on-main-thread queue fed from other threads: every closure runs once, on the main
// thread, in phase 1, in each thread's posting order; closures find their nodes through handles.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MainQueue.h"
#include "support/EngineTest.h"

namespace {

using engine::Node;

// Extra threads post closures while the test thread steps the engine, so the posting and the
// draining sides overlap. The closures write to the test's own locals by reference, and results
// are checked after the posting threads are joined and the queue has been drained. The last test
// compiles only with checks on and calls the engine from a worker directly, without the queue.
class MainQueueThreads : public ptest::EngineTest {};

TEST_F(MainQueueThreads, ClosuresFromManyThreadsRunOnTheMainThreadInPostingOrder) {
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    // A plain int is enough: the closures and the runUntil condition that reads it both run on the
    // main thread. offMain is atomic because it would count increments made elsewhere.
    int ran = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                engine::runOnMainThread([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    seen[t].push_back(i);
                    ++ran;
                });
            }
        });
    }
    // Drain while they post.
    ASSERT_TRUE(step.runUntil([&] { return ran == kThreads * kEach; }, 100000, "every closure"));
    for (auto& p : posters) p.join();
    EXPECT_EQ(offMain.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST_F(MainQueueThreads, AClosureFindsItsNodeThroughAHandleWhenItRuns) {
    Node* alive = Node::create();
    Node* doomed = Node::create();
    scene()->addChild(alive);
    scene()->addChild(doomed);
    step.tick();  // the pool lets go of the creation references
    const engine::Handle<Node> ha(alive), hd(doomed);
    int found = 0, missing = 0;
    // The handles are copied into the closures and resolved only when these run. Removal comes
    // after posting but before the tick that drains the queue, so hd is empty by then and ha still
    // finds its node.
    std::thread poster([&, ha, hd] {
        for (engine::Handle<Node> h : {ha, hd}) {
            engine::runOnMainThread([&, h] { (h.get() ? found : missing)++; });
        }
    });
    poster.join();
    doomed->removeFromParent();
    step.tick();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(missing, 1);
}

#if TOV_CHECKS
TEST_F(MainQueueThreads, CheckedBuildsReportEngineCallsOffTheMainThread) {
    std::thread worker([] { engine::Node::create(); });
    worker.join();
    expectMisuse("autorelease off the main thread");
    step.tick();
}
#endif

}  // namespace
