#pragma once
// The world a data manager lives in during a test: in-memory files over the packaged assets, a
// wall clock that only moves when the test moves it, a recording host, the key-value store, and an
// IO worker that runs only when the test asks. The file system can fail chosen operations
// (Errors()) and lose power (Fault()->crash()). One per test; everything is undone on destruction.
//
// Header only: both the plain and the threaded test programs of this folder use it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/DataMgr.h"
#include "data/SaveHandOff.h"
#include "data/ScrambleParams.h"
#include "data/ZoDataSaveLoadEncrypt.h"
#include "engine/core/FileUtils.h"
#include "engine/core/MainQueue.h"
#include "engine/core/TaskPool.h"
#include "engine/os/AtomicFile.h"
#include "frame/IntroScene.h"
#include "frame/ZoSound.h"
#include "host/HostBridge.h"
#include "support/ErrorEnv.h"
#include "support/FakeHost.h"
#include "support/FaultEnv.h"
#include "support/MemEnv.h"

namespace datatest {

inline std::string Scrambled(const scramble::ScrambleParams& set, std::string bytes) {
    scramble::Scramble(set, reinterpret_cast<const uint8_t*>(bytes.data()),
                       reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    return bytes;
}

inline std::string Unscrambled(const scramble::ScrambleParams& set, std::string bytes) {
    scramble::Unscramble(set, reinterpret_cast<const uint8_t*>(bytes.data()),
                         reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    return bytes;
}

// A record of a fixed-width table, built field by field (little-endian integers, texts).
class Record {
public:
    explicit Record(int width) : m_bytes(static_cast<size_t>(width), '\0') {}
    Record& Int(int offset, int32_t value) {
        WriteLE32(reinterpret_cast<unsigned char*>(&m_bytes[static_cast<size_t>(offset)]), value);
        return *this;
    }
    Record& Text(int offset, const std::string& text) {
        m_bytes.replace(static_cast<size_t>(offset), text.size(), text);
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

class DataWorld {
public:
    static constexpr int64_t kStartTime = 1800000000;  // the wall clock at the start of every test
    static constexpr int kMaxRounds = 1000;            // bound of every wait

    // `manualTasks` false: the IO worker runs on its own thread (threaded tests).
    explicit DataWorld(bool manualTasks = true)
        : m_fault(&m_mem), m_errors(&m_fault), m_bManualTasks(manualTasks) {
        m_mem.overlayAssets(TOV_ASSET_DIR);
        m_mem.clock().setUnixSeconds(kStartTime);
        engine::setEnv(&m_errors);
        engine::FileUtils::getInstance()->reset();
        host::setBridge(&m_host);
        engine::setMainThreadHere();
        engine::clearMainQueue();
        engine::TaskPool::getInstance()->setMode(manualTasks ? engine::TaskPool::Mode::Manual
                                                             : engine::TaskPool::Mode::Threaded);
        IntroScene::s_bResultCitizen = false;
        IntroScene::s_bWait = false;
        ZoSound::sResetPauseState();
        // The writer's guards and failures are process-wide; each test starts without any.
        ZoDataSaveLoadEncrypt::sForgetGuards();
        engine::clearUnwrittenFiles();
    }

    ~DataWorld() {
        Stop();
        // A writer holds the wrapping Envs, which go before the MemEnv waits for its threads.
        WaitForWriters();
        engine::TaskPool::getInstance()->setMode(engine::TaskPool::Mode::Threaded);
        engine::clearMainQueue();
        host::setBridge(nullptr);
        engine::setEnv(nullptr);
        engine::FileUtils::getInstance()->reset();
    }

    DataWorld(const DataWorld&) = delete;
    DataWorld& operator=(const DataWorld&) = delete;

    // A new data manager (the earlier one, if any, is settled and deleted first).
    DataMgr& Start() {
        Stop();
        m_pDm = std::make_unique<DataMgr>();
        return *m_pDm;
    }
    // Settles and deletes the data manager.
    void Stop() {
        if (!m_pDm) return;
        Settle();
        m_pDm.reset();
    }
    // Deletes the data manager at once, leaving its saves where they are (a teardown that did not
    // wait for them).
    void Drop() { m_pDm.reset(); }
    DataMgr& Dm() { return *m_pDm; }

    // Runs one queued IO task and waits for the file writes it handed off; false when none was
    // queued.
    bool RunIoTask() {
        const bool ran = engine::TaskPool::getInstance()->runNext(engine::TaskPool::Kind::IO);
        WaitForWriters();
        return ran;
    }
    // Runs the completions waiting on the main queue.
    void DrainMain() { engine::drainMainQueue(); }
    // IO tasks, writer threads and completions until nothing is left.
    void Settle() {
        engine::TaskPool* pool = engine::TaskPool::getInstance();
        for (int round = 0; round < kMaxRounds; ++round) {
            if (m_bManualTasks) {
                pool->runAll();
            } else {
                pool->waitIdle();
            }
            WaitForWriters();
            DrainMain();
            if (pool->pending() == 0 && engine::pendingMainQueue() == 0 && SaveHandOff::sOutstanding() == 0 &&
                ZoDataSaveLoadEncrypt::WaitSaveDone())
                return;
        }
        ADD_FAILURE() << "saves still outstanding after " << kMaxRounds << " rounds";
    }
    size_t QueuedIoTasks() const { return engine::TaskPool::getInstance()->pending(); }

    // Writer threads are real: wait, in a bounded loop, until every handed-off write has finished.
    void WaitForWriters() {
        for (int i = 0; i < 100 * kMaxRounds && !ZoDataSaveLoadEncrypt::WaitSaveDone(); ++i)
            m_mem.sleepMicros(100);
        if (!ZoDataSaveLoadEncrypt::WaitSaveDone()) ADD_FAILURE() << "a file write never finished";
    }

    // Save files in the writable directory, by name ("/data.jenc"), scrambled like the game's.
    void PutSaveFile(const std::string& name, const std::string& text) {
        m_mem.putFile(WritablePath(name), Scrambled(scramble::kSaveSet, text));
    }
    void PutRawFile(const std::string& name, const std::string& bytes) {
        m_mem.putFile(WritablePath(name), bytes);
    }
    // The unscrambled text; "" when the file is missing.
    std::string ReadSaveFile(const std::string& name) const {
        return Unscrambled(scramble::kSaveSet, ReadRawFile(name));
    }
    bool HasSaveFile(const std::string& name) const { return m_mem.getFile(WritablePath(name)).has_value(); }
    std::string ReadRawFile(const std::string& name) const {
        return m_mem.getFile(WritablePath(name)).value_or(std::string());
    }
    // Every file in the writable directory, temp files included.
    std::vector<std::string> WritableFiles() const { return m_mem.listFiles(m_sWritable + "/"); }

    // Packaged assets, shadowing the real ones.
    void PutAsset(const std::string& path, const std::string& bytes) {
        m_mem.putFile(m_mem.assetRoot() + "/" + path, bytes);
    }
    // A packaged table: the records, two trailing bytes, scrambled with the table set.
    void PutTable(const std::string& path, const std::vector<Record>& records) {
        std::string bytes;
        for (const Record& record : records) bytes += record.Bytes();
        bytes += std::string(2, '\0');
        PutAsset(path, Scrambled(scramble::kTableSet, bytes));
    }

    void SetNow(int64_t unixSeconds) { m_mem.clock().setUnixSeconds(unixSeconds); }
    void Advance(int64_t seconds) { m_mem.clock().advanceMicros(seconds * 1000000); }
    int64_t Now() { return m_mem.unixSeconds(); }
    ptest::ManualClock& Clock() { return m_mem.clock(); }

    void SetLocale(const std::string& locale) { m_host.setLocale(locale); }
    ptest::FakeHost& Host() { return m_host; }
    std::vector<int> HostCommands() const { return m_host.commands(); }
    struct Notification {
        std::string text;
        int delaySeconds;
        int id;
    };
    // Local notifications shown and not cancelled, and how many cancels were asked for.
    std::vector<Notification> PendingNotifications() const {
        std::vector<Notification> out;
        for (const auto& [id, n] : m_host.pendingNotifications()) out.push_back({n.text, n.delaySeconds, id});
        return out;
    }
    int CancelledNotifications() const {
        return static_cast<int>(m_host.calls(ptest::HostCall::Kind::CancelNotification).size());
    }

    ptest::MemKeyValueStore& Kv() { return m_mem.store(); }
    int KvFlushes() { return m_mem.store().flushCount(); }
    std::vector<std::string> Errors() const { return m_mem.errors(); }

    ptest::MemEnv& Mem() { return m_mem; }
    ptest::FaultEnv& Fault() { return m_fault; }
    ptest::ErrorEnv& Failing() { return m_errors; }

private:
    std::string WritablePath(const std::string& name) const { return m_sWritable + name; }

    ptest::MemEnv m_mem;
    const std::string m_sWritable = m_mem.writableDir();
    ptest::FaultEnv m_fault;
    ptest::ErrorEnv m_errors;
    ptest::FakeHost m_host;
    bool m_bManualTasks;
    std::unique_ptr<DataMgr> m_pDm;
};

}  // namespace datatest
