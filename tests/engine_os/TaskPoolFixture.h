#pragma once
// Leaves the process-wide pool and main queue as a fresh engine has them, around each test.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/MainQueue.h"
#include "engine/core/TaskPool.h"

class TaskPoolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setMainThreadHere();
        engine::clearMainQueue();
        pool_->setMode(engine::TaskPool::Mode::Threaded);
    }
    void TearDown() override {
        pool_->shutdown();
        pool_->setMode(engine::TaskPool::Mode::Threaded);
        engine::clearMainQueue();
    }

    engine::TaskPool* pool_ = engine::TaskPool::getInstance();
    const std::thread::id mainId_ = std::this_thread::get_id();
    static constexpr engine::TaskPool::Kind IO = engine::TaskPool::Kind::IO;
    static constexpr engine::TaskPool::Kind GENERAL = engine::TaskPool::Kind::GENERAL;
};
