// Env threads and the error stream, and the test Envs under concurrent use.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/os/Env.h"
#include "support/ErrorEnv.h"
#include "support/MemEnv.h"
#include "support/TempDir.h"

namespace {

using Op = ptest::ErrorEnv::Op;

// Starts threads through the Envs under test and checks what they leave behind once joined. The
// fixture's tests run over a POSIX Env rooted in a temporary folder: they cover joinable and
// detached threads, whole lines on the error stream and file installs in parallel. The ErrorEnv
// tests park writers at a gate and let them go in a known order, and the MemEnv tests use one
// in-memory Env from many threads. Results are read after a join or another wait, because the
// thread bodies capture locals by reference. The folder is declared before the Env, which needs
// its path.
class EnvThreadsTest : public ::testing::Test {
protected:
    ptest::TempDir dir_;
    std::unique_ptr<engine::Env> env_ = engine::newPosixEnv(dir_.path(), dir_.path());
};

TEST_F(EnvThreadsTest, JoinThreadsJoinsJoinableOnesIncludingThoseTheyStart) {
    std::atomic<int> ran{0};
    for (int i = 0; i < 8; ++i) {
        // The last argument chooses the kind of thread: false makes it joinable, true detaches it.
        // The body starts a second joinable thread, so new threads can appear while joinThreads is
        // already at work.
        ASSERT_TRUE(env_->startThread(
            [&] {
                ++ran;
                env_->startThread([&] { ++ran; }, false);
            },
            false));
    }
    // Must also wait for threads started during the join. 8 outer bodies and 8 inner ones give 16,
    // and a join that took a snapshot of its list could return with a lower count.
    env_->joinThreads();
    EXPECT_EQ(ran.load(), 16);
    env_->joinThreads();  // nothing left
}

TEST_F(EnvThreadsTest, DetachedThreadRunsOnItsOwn) {
    std::promise<std::thread::id> started;
    auto future = started.get_future();
    ASSERT_TRUE(env_->startThread([&] { started.set_value(std::this_thread::get_id()); }, true));
    // The wait ends as soon as the thread sets its id. The 60 seconds only bound a failing run,
    // which would otherwise hang.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_NE(future.get(), std::this_thread::get_id());
    EXPECT_FALSE(env_->startThread(nullptr, true)) << "no body, no thread";
}

TEST_F(EnvThreadsTest, ErrorLinesFromManyThreadsNeverInterleave) {
    constexpr int kThreads = 8, kLines = 50;
    // Makes each line over 300 characters long, so that a write split into pieces has room to mix
    // with another thread's.
    const std::string filler(300, 'x');
    ::testing::internal::CaptureStderr();
    for (int t = 0; t < kThreads; ++t) {
        env_->startThread(
            [&, t] {
                for (int i = 0; i < kLines; ++i) {
                    std::string line = "[T" + std::to_string(t) + "] " + filler + " " + std::to_string(i);
                    // Even i goes out bare and odd i with its newline, so both forms must end up
                    // as exactly one line each.
                    env_->writeError(i % 2 ? line + "\n" : line);  // a missing newline is added
                }
            },
            false);
    }
    // The threads must be done before the capture ends, or late lines would be missing from the
    // text.
    env_->joinThreads();
    std::string out = ::testing::internal::GetCapturedStderr();
    std::istringstream lines(out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // A splice of two lines breaks the prefix, the unbroken filler or the final count of 8 *
        // 50 = 400. A doubled newline would give an empty line, which fails here.
        ASSERT_EQ(line.compare(0, 2, "[T"), 0) << line;
        ASSERT_NE(line.find("] " + filler + " "), std::string::npos) << line;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(EnvThreadsTest, ConcurrentWritersOfDistinctFiles) {
    constexpr int kThreads = 8;
    for (int t = 0; t < kThreads; ++t) {
        env_->startThread(
            [&, t] {
                std::unique_ptr<engine::WritableFile> f;
                const std::string path = dir_.file("f" + std::to_string(t));
                // A failure inside a thread is not asserted on the spot. It shows later, when the
                // main thread cannot read the final file.
                if (!env_->newWritableFile(path + ".tmp", &f).ok()) return;
                f->append(std::string(10000, char('a' + t)));
                f->sync();
                f->close();
                // The data is renamed into place after sync and close, so the final name stands
                // for a complete file: 10000 times 'a' for thread 0, up to 'h' for thread 7.
                env_->renameFile(path + ".tmp", path);
            },
            false);
    }
    env_->joinThreads();
    for (int t = 0; t < kThreads; ++t) {
        std::string bytes;
        ASSERT_TRUE(env_->readFile(dir_.file("f" + std::to_string(t)), &bytes).ok());
        EXPECT_EQ(bytes, std::string(10000, char('a' + t)));
    }
}

// Waits, a bounded number of times, until `n` writers are held.
bool WaitHeld(const ptest::ErrorEnv& env, size_t n) {
    // Polls with a yield between looks and gives up with false, so a writer that never arrives
    // fails the caller's assertion.
    for (int i = 0; i < 200000; ++i) {
        if (env.heldAtGate().size() >= n) return true;
        std::this_thread::yield();
    }
    return false;
}

TEST(ErrorEnvGate, HoldsWritersAndReleasesThemInArrivalOrder) {
    ptest::MemEnv mem;
    ptest::ErrorEnv env(&mem);
    env.closeGate(Op::Rename);
    std::vector<std::string> installed;  // written under the MemEnv's order of renames
    std::mutex m;
    auto writer = [&](const std::string& name) {
        // The name is copied into the inner lambda because the reference parameter dies when
        // writer returns, before the thread is done with it.
        return [&, name] {
            mem.putFile("/w/" + name, name);
            if (env.renameFile("/w/" + name, "/w/save").ok()) {
                std::lock_guard<std::mutex> lock(m);
                installed.push_back(name);
            }
        };
    };
    std::thread a(writer("a"));
    // Waiting for a to be held before b starts is what fixes the arrival order.
    ASSERT_TRUE(WaitHeld(env, 1));
    std::thread b(writer("b"));
    ASSERT_TRUE(WaitHeld(env, 2));
    // A held rename is listed under its target, so both writers show the same path although their
    // sources differ.
    EXPECT_EQ(env.heldAtGate(), (std::vector<std::string>{"/w/save", "/w/save"}));
    EXPECT_FALSE(mem.getFile("/w/save"));

    env.releaseOne();
    // This join returns only if the released writer was a. Had b been let through first, a would
    // still be parked at the gate.
    a.join();
    EXPECT_EQ(*mem.getFile("/w/save"), "a");
    EXPECT_EQ(env.heldAtGate().size(), 1u);
    env.openGate();
    b.join();
    EXPECT_EQ(*mem.getFile("/w/save"), "b");
    // Read without the mutex, as both writers have been joined.
    EXPECT_EQ(installed, (std::vector<std::string>{"a", "b"}));
}

TEST(ErrorEnvGate, DefaultGateHoldsAppendsAndReportsThePath) {
    ptest::MemEnv mem;
    ptest::ErrorEnv env(&mem);
    // With no argument the gate holds appends, while opening a file still goes through.
    env.closeGate();
    std::unique_ptr<engine::WritableFile> f;
    ASSERT_TRUE(env.newWritableFile("/w/held", &f).ok()) << "opening is not held";
    std::thread t([&] { f->append("late"); });
    ASSERT_TRUE(WaitHeld(env, 1));
    EXPECT_EQ(env.heldAtGate(), std::vector<std::string>{"/w/held"});
    // The open has already created the file, but the held append has not reached it, so it exists
    // and is empty.
    EXPECT_EQ(*mem.getFile("/w/held"), "");
    env.openGate();
    t.join();
    EXPECT_EQ(*mem.getFile("/w/held"), "late");
}

// A detached save writer may still be installing its file when the test that started it ends.
TEST(MemEnvThreaded, DestructionWaitsForADetachedThreadStillUsingIt) {
    auto mem = std::make_unique<ptest::MemEnv>();
    // The thread needs a plain pointer, since the owner is reset while the body is still running.
    ptest::MemEnv* env = mem.get();
    std::promise<void> started;
    std::atomic<bool> wrote{false};
    ASSERT_TRUE(mem->startThread(
        [env, &started, &wrote] {
            started.set_value();
            env->sleepMicros(20000);
            env->putFile("/w/late.tmp", "data");
            env->renameFile("/w/late.tmp", "/w/late");
            wrote = true;
        },
        true));
    // Makes sure the body has begun, so that the reset below meets a thread in progress.
    started.get_future().wait();
    // The destructor has to block until the detached body ends. The flag is set after the body's
    // last use of the Env, so it is true here only if that wait took place.
    mem.reset();
    EXPECT_TRUE(wrote.load());
}

TEST(MemEnvThreaded, ManyThreadsWriteReadAndRename) {
    ptest::MemEnv mem;
    constexpr int kThreads = 8;
    for (int t = 0; t < kThreads; ++t) {
        mem.startThread(
            [&, t] {
                for (int i = 0; i < 50; ++i) {
                    const std::string path = "/w/" + std::to_string(t) + "-" + std::to_string(i);
                    std::unique_ptr<engine::WritableFile> f;
                    mem.newWritableFile(path + ".tmp", &f);
                    f->append("data");
                    f->sync();
                    mem.renameFile(path + ".tmp", path);
                    std::string bytes;
                    mem.readFile(path, &bytes);
                    // Mismatches are collected in the Env's own error list, which the main thread
                    // checks after the join.
                    if (bytes != "data") mem.writeError("mismatch at " + path);
                }
            },
            false);
    }
    mem.joinThreads();
    EXPECT_TRUE(mem.errors().empty());
    // 8 threads with 50 files give 400 entries. A temporary file left by a failed rename would
    // push the count above that or stand in for a missing one.
    EXPECT_EQ(mem.listFiles("/w/").size(), size_t(kThreads * 50));
}

}  // namespace
