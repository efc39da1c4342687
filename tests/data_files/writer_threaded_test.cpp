// The writer on real threads: overlapping writes of one path, concurrent hand-offs, the count.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/ScrambleParams.h"
#include "data/ZoDataSaveLoadEncrypt.h"
#include "data_files/JournalEnv.h"

namespace {

using journal::JournalEnv;

// Unscrambles in place on a copy: source and target are the same pointer, and the caller's bytes
// stay as they were read.
std::string Unscrambled(const std::string& bytes) {
    std::string out = bytes;
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    scramble::Unscramble(scramble::kSaveSet, p, p, out.size());
    return out;
}

// Bounded by iterations, not by a clock reading: about 10 s at most.
bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 10000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more check after the last sleep, so a condition that came true during it still counts.
    return done();
}

// Runs the writer over an in-memory journal whose opens can be held. The pending count is static
// and outlives each test, so every test has to drain it before the next one starts.
class WriterThreadedTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pOld = engine::env();
        engine::setEnv(&m_env);
    }
    void TearDown() override {
        // A test that stopped at a failed ASSERT may leave writers parked at a held open; without
        // this release the wait below would run to its bound. The wait in turn comes before the
        // old environment is put back, since m_env dies with the fixture and a late writer could
        // still be using it.
        m_env.Release();
        EXPECT_TRUE(WaitFor([] { return ZoDataSaveLoadEncrypt::WaitSaveDone(); }));
        engine::setEnv(m_pOld);
    }

    // The writer object dies when this returns, often before its file is written, so each test
    // that calls this also relies on the text outliving the object.
    static void Write(const std::string& text, const std::string& path) {
        ZoDataSaveLoadEncrypt writer;
        writer.m_strText = text;
        writer.WriteDone(true, path);
    }

    JournalEnv m_env;
    engine::Env* m_pOld = nullptr;
};

TEST_F(WriterThreadedTest, WaitSaveDoneIsFalseWhileAWriterIsHeld) {
    // Has to come before the writes, or one could finish before the hold is in place. The two
    // paths differ, so both writers reach their open and the held count gets to 2.
    m_env.HoldOpens(".tmp");
    Write("{\"d\":1}", "/w/data.jenc");
    Write("{\"s\":1}", "/w/setting.jenc");
    ASSERT_TRUE(WaitFor([&] { return m_env.HeldCount() == 2; }));
    EXPECT_FALSE(ZoDataSaveLoadEncrypt::WaitSaveDone());
    EXPECT_EQ(ZoDataSaveLoadEncrypt::PendingWriteCount(), 2);
    m_env.Release();
    ASSERT_TRUE(WaitFor([] { return ZoDataSaveLoadEncrypt::WaitSaveDone(); }));
    EXPECT_EQ(Unscrambled(m_env.Read("/w/data.jenc")), "{\"d\":1}");
    EXPECT_EQ(Unscrambled(m_env.Read("/w/setting.jenc")), "{\"s\":1}");
}

TEST_F(WriterThreadedTest, OverlappingWritesOfOnePathEndWithTheNewest) {
    const std::string path = "/w/data.jenc";
    m_env.HoldOpens(".tmp");
    std::string last;
    for (int v = 1; v <= 12; ++v) {
        last = "{\"level_state\":{\"play\":" + std::to_string(v) + ",\"unlock\":" + std::to_string(v) + "}}";
        Write(last, path);
    }
    // One writer holds the file lock and waits at its open; the others queue behind it.
    ASSERT_TRUE(WaitFor([&] { return m_env.HeldCount() == 1; }));
    // All twelve count, though only one has reached its open: a write is pending from its
    // hand-off, not from its turn at the file.
    EXPECT_EQ(ZoDataSaveLoadEncrypt::PendingWriteCount(), 12);
    m_env.Release();
    ASSERT_TRUE(WaitFor([] { return ZoDataSaveLoadEncrypt::WaitSaveDone(); }));
    // The newest is the last one handed off, here play 12 and unlock 12, in whatever order the
    // threads get the lock.
    EXPECT_EQ(Unscrambled(m_env.Read(path)), last);
    EXPECT_EQ(Unscrambled(m_env.CrashImage(path, true).bytes), last);
    EXPECT_FALSE(m_env.Has(path + ".tmp"));
    EXPECT_TRUE(m_env.Errors().empty());
}

TEST_F(WriterThreadedTest, HandOffsFromSeveralThreadsAllFinish) {
    constexpr int kThreads = 4;
    constexpr int kWrites = 25;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop changes it while earlier workers are still
        // running.
        workers.emplace_back([t] {
            const std::string path = "/w/file" + std::to_string(t) + ".jenc";
            for (int v = 1; v <= kWrites; ++v) Write("{\"v\":" + std::to_string(v) + "}", path);
        });
    }
    // Joined before the wait: while a worker still has writes to hand off, the count can touch
    // zero between two of them and end the wait too early.
    for (auto& w : workers) w.join();
    ASSERT_TRUE(WaitFor([] { return ZoDataSaveLoadEncrypt::WaitSaveDone(); }));
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(Unscrambled(m_env.Read("/w/file" + std::to_string(t) + ".jenc")),
                  "{\"v\":" + std::to_string(kWrites) + "}");
    }
}

TEST_F(WriterThreadedTest, ObjectMayDieRightAfterTheHandOff) {
    // The hold keeps the file unwritten until after the delete, so the text that lands cannot come
    // from the live object.
    m_env.HoldOpens(".tmp");
    {
        auto* writer = new ZoDataSaveLoadEncrypt;
        writer->m_strText = "{\"gone\":true}";
        writer->WriteDone(true, "/w/time.jenc");
        delete writer;
    }
    ASSERT_TRUE(WaitFor([&] { return m_env.HeldCount() == 1; }));
    m_env.Release();
    ASSERT_TRUE(WaitFor([] { return ZoDataSaveLoadEncrypt::WaitSaveDone(); }));
    EXPECT_EQ(Unscrambled(m_env.Read("/w/time.jenc")), "{\"gone\":true}");
}

// The same save on the real file system, in a folder of its own.
class PosixSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, since mkdtemp puts the chosen name over the X characters in place.
        char dirTemplate[] = "/tmp/tov_save_XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        m_dir = dirTemplate;
        m_posix = engine::newPosixEnv(TOV_ASSET_DIR, m_dir);
        m_pOld = engine::env();
        engine::setEnv(m_posix.get());
    }
    void TearDown() override {
        // Writers must be finished before the files go, or a late one could put a file back and
        // keep rmdir from removing the folder, which works only on an empty one.
        EXPECT_TRUE(WaitFor([] { return ZoDataSaveLoadEncrypt::WaitSaveDone(); }));
        // TearDown runs even when SetUp stopped at its ASSERT, and then there is neither an
        // environment nor a folder.
        if (m_posix) {
            m_posix->removeFile(m_dir + "/data.jenc");
            m_posix->removeFile(m_dir + "/data.jenc.tmp");
        }
        if (!m_dir.empty()) rmdir(m_dir.c_str());
        engine::setEnv(m_pOld);
    }
    std::string m_dir;
    std::unique_ptr<engine::Env> m_posix;
    engine::Env* m_pOld = nullptr;
};

TEST_F(PosixSaveTest, SaveInstallsTheFileAndLeavesNoTemp) {
    const std::string path = m_dir + "/data.jenc";
    // No wait between the two saves, so they may overlap on one path; the second must still win.
    for (const char* text : {"{\"v\":1}", "{\"v\":2,\"longer\":true}"}) {
        ZoDataSaveLoadEncrypt writer;
        writer.m_strText = text;
        writer.WriteDone(true, path);
    }
    ASSERT_TRUE(WaitFor([] { return ZoDataSaveLoadEncrypt::WaitSaveDone(); }));
    ZoDataSaveLoadEncrypt reader;
    ASSERT_TRUE(reader.LoadJson(true, path));
    EXPECT_EQ(reader.m_strText, "{\"v\":2,\"longer\":true}");
    EXPECT_FALSE(m_posix->fileExists(path + ".tmp"));
}

}  // namespace
