#pragma once
// The world a data manager lives in during a test: in-memory files over the packaged assets, a
// wall clock that only moves when the test moves it, a recording host, the key-value store, and an
// IO worker that runs only when the test asks. One per test; everything is undone on destruction.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/DataMgr.h"

namespace engine {
class Env;
class KeyValueStore;
}  // namespace engine

namespace datatest {

// A record of a fixed-width table, built field by field (little-endian integers, texts).
class Record {
public:
    explicit Record(int width) : m_bytes(static_cast<size_t>(width), '\0') {}
    Record& Int(int offset, int32_t value);
    Record& Text(int offset, const std::string& text);
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

struct Notification {
    std::string text;
    int delaySeconds;
    int id;
};

class DataWorld {
public:
    static constexpr int64_t kStartTime = 1800000000;  // the wall clock at the start of every test

    DataWorld();
    ~DataWorld();
    DataWorld(const DataWorld&) = delete;
    DataWorld& operator=(const DataWorld&) = delete;

    // A new data manager (the earlier one, if any, is settled and deleted first).
    DataMgr& Start();
    // Settles and deletes the data manager.
    void Stop();
    DataMgr& Dm() { return *m_pDm; }

    // Runs one queued IO task and waits for the file writes it handed off; false when none was queued.
    bool RunIoTask();
    // Runs the completions waiting on the main queue.
    void DrainMain();
    // IO tasks, writer threads and completions until nothing is left (bounded; fails the test if
    // work is still outstanding at the bound).
    void Settle();
    size_t QueuedIoTasks() const;

    // Save files in the writable directory, by name ("/data.jenc"): scrambled like the game's.
    void PutSaveFile(const std::string& name, const std::string& text);
    void PutRawFile(const std::string& name, const std::string& bytes);
    // The unscrambled text; "" when the file is missing.
    std::string ReadSaveFile(const std::string& name) const;
    bool HasSaveFile(const std::string& name) const;
    std::string ReadRawFile(const std::string& name) const;

    // Packaged assets, overlaid on the real ones.
    void PutAsset(const std::string& path, const std::string& bytes);
    // A packaged table: the records, two trailing bytes, scrambled with the table set.
    void PutTable(const std::string& path, const std::vector<Record>& records);

    void SetNow(int64_t unixSeconds);
    void Advance(int64_t seconds);
    int64_t Now() const;

    void SetLocale(const std::string& locale);
    // Commands the game sent to the host ("Arg0").
    std::vector<int> HostCommands() const;
    // Local notifications shown and not cancelled, and how many cancels were asked for.
    std::vector<Notification> PendingNotifications() const;
    int CancelledNotifications() const;

    engine::KeyValueStore& Kv();
    int KvFlushes() const;
    std::string ErrorOutput() const;

    engine::Env* Env();

    struct Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
    std::unique_ptr<DataMgr> m_pDm;
};

}  // namespace datatest
