// ErrorEnv: each kind of operation fails when and how it is told to.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "support/ErrorEnv.h"
#include "support/MemEnv.h"

namespace {

using engine::Status;
using Op = ptest::ErrorEnv::Op;
using Fault = ptest::ErrorEnv::Fault;

// Tells an ErrorEnv over a MemEnv which calls to fail, then performs operations and compares the
// pattern of results. Do carries out one operation of a given kind with its setup, and Outcomes
// strings several together as dots and crosses, so a rule such as failing the second of four reads
// \".X..\". The tests cover rules by number and rules for all calls, healing, and what a failed
// operation leaves in the MemEnv beneath. Rules and counters live in the shared env_, so loops
// over the kinds heal it between rounds.
class ErrorEnvTest : public ::testing::Test {
protected:
    ptest::MemEnv mem_;
    ptest::ErrorEnv env_{&mem_};
    std::atomic<int> ran_{0};

    // One operation of the kind, with whatever setup it needs (setup ops of other kinds pass).
    Status Do(Op op) {
        // A fresh path for each operation keeps files left by earlier ones out of the way.
        const std::string path = "/w/f" + std::to_string(serial_++);
        if (op == Op::ThreadStart) {
            bool started = env_.startThread([this] { ++ran_; }, false);
            // Joined at once, so the body has finished with ran_ before the result is returned.
            env_.joinThreads();
            return started ? Status::OK() : Status::IOError("thread", "not started");
        }
        if (op == Op::Rename || op == Op::Remove || op == Op::SyncDir) {
            // The file is put straight into the MemEnv, so this setup never passes through the
            // ErrorEnv's rules or counters.
            mem_.putFile(path, "x");
            if (op == Op::Rename) return env_.renameFile(path, path + ".moved");
            if (op == Op::Remove) return env_.removeFile(path);
            return env_.syncDir("/w");
        }
        std::unique_ptr<engine::WritableFile> f;
        // The writing kinds open through the ErrorEnv, so each of them also counts as an Open call
        // and meets any Open rule first.
        Status s = env_.newWritableFile(path, &f);
        if (op == Op::Open) return s;
        if (!s.ok()) return s;
        if (op == Op::Append) return f->append("data");
        if (op == Op::Flush) return f->flush();
        if (op == Op::Sync) return f->sync();
        return f->close();
    }

    std::string Outcomes(Op op, int n) {
        std::string out;
        // One mark for each call in order, '.' for success and 'X' for failure.
        for (int i = 0; i < n; ++i) out += Do(op).ok() ? '.' : 'X';
        return out;
    }

    int serial_ = 0;
};

// Open stands first, so a test that walks this table reads the Open count before the writing kinds
// add opens of their own.
const Op kAllOps[] = {Op::Open,   Op::Append, Op::Flush,   Op::Sync,       Op::Close,
                      Op::Rename, Op::Remove, Op::SyncDir, Op::ThreadStart};

TEST_F(ErrorEnvTest, FailsTheNthCallOfItsKind) {
    for (Op op : kAllOps) {
        // Drops the rule of the previous round, which could otherwise still affect this one.
        env_.heal();
        env_.failNth(op, 2);
        EXPECT_EQ(Outcomes(op, 4), ".X..") << ptest::ErrorEnv::opName(op);
        EXPECT_EQ(env_.calls(op), 4);
        EXPECT_EQ(env_.failures(op), 1);
    }
}

TEST_F(ErrorEnvTest, OtherKindsPass) {
    for (Op op : kAllOps) {
        env_.heal();
        env_.failEvery(op);
        for (Op other : kAllOps) {
            // Writing ops open their file first.
            bool needsOpen =
                other == Op::Append || other == Op::Flush || other == Op::Sync || other == Op::Close;
            // A failing Open stops the writing kinds before they reach their own operation, so
            // those pairs say nothing about separation and are skipped.
            if (other == op || (op == Op::Open && needsOpen)) continue;
            EXPECT_EQ(Outcomes(other, 2), "..") << ptest::ErrorEnv::opName(op) << " fails, "
                                                << ptest::ErrorEnv::opName(other) << " should not";
        }
    }
}

TEST_F(ErrorEnvTest, FailsEveryCallUntilHealed) {
    for (Op op : kAllOps) {
        env_.failEvery(op);
        EXPECT_EQ(Outcomes(op, 3), "XXX") << ptest::ErrorEnv::opName(op);
        env_.heal();
        EXPECT_EQ(Outcomes(op, 2), "..") << ptest::ErrorEnv::opName(op);
    }
}

TEST_F(ErrorEnvTest, CountsFromTheTimeOfTheRule) {
    EXPECT_EQ(Outcomes(Op::Sync, 2), "..");
    // Numbers count from the moment the rule is set. The two syncs above are ignored, and both
    // rules hold side by side, so calls 1 and 3 of the next four fail.
    env_.failNth(Op::Sync, 1);
    env_.failNth(Op::Sync, 3);
    EXPECT_EQ(Outcomes(Op::Sync, 4), "X.X.");
}

TEST_F(ErrorEnvTest, FailedThreadStartRunsNothing) {
    env_.failEvery(Op::ThreadStart);
    EXPECT_FALSE(env_.startThread([this] { ++ran_; }, true));
    EXPECT_FALSE(env_.startThread([this] { ++ran_; }, false));
    // Gives a joinable body that was started by mistake the time to finish and show up in ran_.
    env_.joinThreads();
    EXPECT_EQ(ran_.load(), 0);
}

TEST_F(ErrorEnvTest, FailedOpenHandsOutNoFileAndFailedRenameMovesNothing) {
    env_.failNth(Op::Open, 1);
    std::unique_ptr<engine::WritableFile> f;
    EXPECT_FALSE(env_.newWritableFile("/w/a", &f).ok());
    // The caller's pointer stays null and no empty file is created, so a failed open leaves no
    // trace.
    EXPECT_EQ(f, nullptr);
    EXPECT_FALSE(mem_.getFile("/w/a"));

    mem_.putFile("/w/tmp", "new");
    mem_.putFile("/w/save", "old");
    env_.failNth(Op::Rename, 1);
    EXPECT_FALSE(env_.renameFile("/w/tmp", "/w/save").ok());
    // A failed rename leaves both names with their old content, so the caller can try again.
    EXPECT_EQ(*mem_.getFile("/w/save"), "old");
    EXPECT_EQ(*mem_.getFile("/w/tmp"), "new");
}

TEST_F(ErrorEnvTest, NoSpaceAndShortWrites) {
    std::unique_ptr<engine::WritableFile> f;
    ASSERT_TRUE(env_.newWritableFile("/w/f", &f).ok());
    env_.failNth(Op::Append, 1, Fault::NoSpace);
    Status s = f->append("abcd");
    EXPECT_EQ(s.code(), Status::Code::NoSpace);
    EXPECT_EQ(s.path(), "/w/f");
    EXPECT_EQ(*mem_.getFile("/w/f"), "");

    // Half of the 6 bytes arrive before the error, so the file holds \"abc\" although the append
    // reports failure.
    env_.failNth(Op::Append, 1, Fault::ShortWrite);
    s = f->append("abcdef");
    EXPECT_EQ(s.code(), Status::Code::IOError);
    EXPECT_EQ(*mem_.getFile("/w/f"), "abc") << "half the data reached the file";

    env_.failNth(Op::Sync, 1, Fault::NoSpace);
    EXPECT_EQ(f->sync().code(), Status::Code::NoSpace);
    // The injected errors do not kill the file: the next append lands right after the partial data
    // and gives \"abcg\".
    EXPECT_TRUE(f->append("g").ok());
    EXPECT_EQ(*mem_.getFile("/w/f"), "abcg");
}

TEST_F(ErrorEnvTest, EverythingElseForwards) {
    mem_.putFile("/w/r", "read me");
    std::string bytes;
    EXPECT_TRUE(env_.readFile("/w/r", &bytes).ok());
    EXPECT_EQ(bytes, "read me");
    EXPECT_TRUE(env_.fileExists("/w/r"));
    EXPECT_EQ(env_.writableDir(), "/writable");
    // Compares addresses, so the wrapper has to hand out the target's own store and not a second
    // one.
    EXPECT_EQ(env_.keyValueStore(), &mem_.store());
    env_.writeError("line");
    EXPECT_EQ(mem_.errors(), std::vector<std::string>{"line"});
}

}  // namespace
