// Two processes that save one path over and over, killed at random moments: the file is always
// one whole document of one of them, never a mix, since no two writes share a temporary file.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <random>
#include <string>

#include "data/ScrambleParams.h"
#include "data/ZoDataSaveLoadEncrypt.h"
#include "engine/os/Env.h"
#include "support/TempDir.h"

namespace {

// Lengths differ, so a torn file (the start of one over the end of the other) shows.
const std::string kShort = R"({"gold":{"enc":1,"ori":1},"level_state":{"play":1,"unlock":1}})";
const std::string kLong = R"({"gold":{"enc":99999,"ori":99999},"level_state":{"play":77,"unlock":78},)"
                          R"("like":{"enc64":"123456789","ori64":"123456789"},"version":1})";

// Saves the two documents in turn, each once the one before has landed, until killed. The first
// landed save is told on `landed` with one byte.
[[noreturn]] void WriteForever(const std::string& dir, const std::string& path, bool shortFirst, int landed) {
    std::unique_ptr<engine::Env> env = engine::newPosixEnv(dir, dir);
    engine::setEnv(env.get());
    for (unsigned i = 0;; ++i) {
        ZoDataSaveLoadEncrypt writer;
        writer.m_strText = (i % 2 == 0) == shortFirst ? kShort : kLong;
        writer.WriteDone(true, path);
        while (!ZoDataSaveLoadEncrypt::WaitSaveDone()) env->sleepMicros(20);
        if (i == 0) {
            const char byte = 1;
            if (::write(landed, &byte, 1) != 1) ::_exit(2);
            ::close(landed);
        }
    }
}

pid_t StartWriter(const std::string& dir, const std::string& path, bool shortFirst, int landed) {
    const pid_t pid = ::fork();
    if (pid == 0) WriteForever(dir, path, shortFirst, landed);
    return pid;
}

// Waits until both writers have landed a save. A save syncs to disk, which a busy machine (or a
// sanitizer build) can make take seconds, so the bound is wide; false when it is reached or a
// writer died first.
bool BothLanded(int landed) {
    int told = 0;
    while (told < 2) {
        pollfd p{landed, POLLIN, 0};
        const int ready = ::poll(&p, 1, 60 * 1000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready != 1) return false;
        char bytes[2];
        const ssize_t n = ::read(landed, bytes, sizeof bytes);
        if (n <= 0) return false;
        told += static_cast<int>(n);
    }
    return true;
}

// Kills and reaps the writers whatever way the round ends.
struct Writers {
    pid_t pids[2] = {-1, -1};
    ~Writers() {
        for (pid_t pid : pids) {
            if (pid <= 0) continue;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

std::string ReadDocument(engine::Env* env, const std::string& path) {
    std::string bytes;
    env->readFile(path, &bytes);
    scramble::Unscramble(scramble::kSaveSet, reinterpret_cast<const uint8_t*>(bytes.data()),
                         reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    return bytes;
}

TEST(TwoWriterProcesses, KilledAtRandomMomentsLeaveAWholeDocument) {
    ptest::TempDir dir;
    const std::string path = dir.file("data.jenc");
    std::unique_ptr<engine::Env> env = engine::newPosixEnv(dir.path(), dir.path());
    std::mt19937 random(20261227);
    int reads = 0;
    for (int round = 0; round < 8; ++round) {
        int landed[2];
        ASSERT_EQ(::pipe(landed), 0);
        Writers writers;
        const pid_t a = writers.pids[0] = StartWriter(dir.path(), path, true, landed[1]);
        const pid_t b = writers.pids[1] = StartWriter(dir.path(), path, false, landed[1]);
        ::close(landed[1]);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        // The kills fall in the writers' save loop, not in their start: a round whose writers are
        // killed before their first save proves nothing and leaves no file to check.
        const bool bothLanded = BothLanded(landed[0]);
        ::close(landed[0]);
        ASSERT_TRUE(bothLanded) << "round " << round << ": a writer never landed a save";
        const int killA = 20 + static_cast<int>(random() % 100);  // milliseconds
        const int killB = 20 + static_cast<int>(random() % 100);
        for (int ms = 0; ms <= std::max(killA, killB); ++ms) {
            if (ms == killA) ::kill(a, SIGKILL);
            if (ms == killB) ::kill(b, SIGKILL);
            // Never missing either: a rename replaces the file in one step.
            const std::string doc = ReadDocument(env.get(), path);
            ++reads;
            ASSERT_TRUE(doc == kShort || doc == kLong) << "round " << round << ": " << doc;
            env->sleepMicros(1000);
        }
        ASSERT_EQ(::waitpid(a, nullptr, 0), a);
        ASSERT_EQ(::waitpid(b, nullptr, 0), b);
        writers.pids[0] = writers.pids[1] = -1;
        const std::string last = ReadDocument(env.get(), path);
        ASSERT_TRUE(last == kShort || last == kLong) << "round " << round << ": " << last;
    }
    EXPECT_GT(reads, 8 * 20);
}

}  // namespace
