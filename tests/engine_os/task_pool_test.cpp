// TaskPool in inline mode, and the main queue on one thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine_os/TaskPoolFixture.h"

namespace {

using Mode = engine::TaskPool::Mode;

class InlinePoolTest : public TaskPoolFixture {};

TEST_F(InlinePoolTest, TaskRunsAtOnceCompletionWaitsForTheDrain) {
    pool_->setMode(Mode::Inline);
    EXPECT_EQ(pool_->mode(), Mode::Inline);
    std::vector<std::string> log;
    // The completion receives this very pointer, so the variable must live until the queue is
    // drained.
    int token = 7;
    pool_->enqueue(
        IO,
        [&] {
            log.push_back("task on " + std::string(std::this_thread::get_id() == mainId_ ? "main" : "other"));
        },
        [&](void* p) { log.push_back("done " + std::to_string(*static_cast<int*>(p))); }, &token);
    // The task has finished by the time enqueue returns, while its completion is only posted.
    EXPECT_EQ(log, std::vector<std::string>{"task on main"});
    EXPECT_EQ(pool_->pending(), 0u);
    EXPECT_EQ(engine::pendingMainQueue(), 1u);
    EXPECT_EQ(engine::drainMainQueue(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"task on main", "done 7"}));
}

TEST_F(InlinePoolTest, CompletionsKeepQueueOrderAcrossKinds) {
    pool_->setMode(Mode::Inline);
    std::vector<intptr_t> order;
    // The pointers carry small integers and are never dereferenced.
    auto done = [&](void* p) { order.push_back(reinterpret_cast<intptr_t>(p)); };
    // A null task is allowed: there is nothing to run, but its completion is still posted in turn.
    pool_->enqueue(IO, nullptr, done, reinterpret_cast<void*>(1));
    pool_->enqueue(
        GENERAL, [] {}, done, reinterpret_cast<void*>(2));
    pool_->enqueue(
        IO, [] {}, nullptr);  // no completion: nothing posted
    pool_->enqueue(
        IO, [] {}, done, reinterpret_cast<void*>(3));
    engine::drainMainQueue();
    EXPECT_EQ(order, (std::vector<intptr_t>{1, 2, 3}));
}

TEST_F(InlinePoolTest, ManualCallsDoNothingOutsideManualMode) {
    pool_->setMode(Mode::Inline);
    // Inline mode leaves nothing queued to step through. The two calls after this one must simply
    // return.
    EXPECT_FALSE(pool_->runNext(IO));
    pool_->runAll();
    pool_->waitIdle();
}

TEST(MainQueue, PostedDuringTheDrainWaitsForTheNextOne) {
    // There is no fixture here, so the test claims the main thread itself and throws away anything
    // an earlier test left queued.
    engine::setMainThreadHere();
    engine::clearMainQueue();
    std::vector<int> ran;
    engine::runOnMainThread([&] {
        ran.push_back(1);
        engine::runOnMainThread([&] { ran.push_back(3); });
    });
    engine::runOnMainThread([&] { ran.push_back(2); });
    // The drain runs just the two entries present when it began. If it also took new ones, a task
    // that keeps posting itself would never let it end.
    EXPECT_EQ(engine::drainMainQueue(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(engine::pendingMainQueue(), 1u);
    EXPECT_EQ(engine::drainMainQueue(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(engine::isMainThread());
}

}  // namespace
