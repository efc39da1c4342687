#pragma once
// An Env whose files live in memory, for tests that must not touch the disk.
//
// - Files are kept by exact path; directories need not exist first (createDir is recorded, and
//   syncDir always succeeds). A written file shows its appended bytes at once.
// - overlayAssets(folder) lets reads under assetRoot() fall through to a real folder, read-only:
//   a file put in memory at the same path shadows it, and nothing is ever written to the folder.
// - The clocks are a ManualClock (clock()), the seed is settable, writeError lines are captured
//   (errors()), threads are real, and the key-value store is a MemKeyValueStore owned here.
//
// Thread-safe, like every Env, except the key-value store (main thread only). Files handed out
// must not outlive the MemEnv. Its destruction waits for every thread started through it,
// detached ones too: the game's save writers are detached and hold the Env they were given, so a
// test ending while one still writes must not free that Env under it.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/os/Env.h"
#include "support/FakeClock.h"
#include "support/MemKeyValueStore.h"

namespace ptest {

class MemEnv : public engine::Env {
public:
    explicit MemEnv(std::string assetRoot = "/assets", std::string writableDir = "/writable");
    ~MemEnv() override;

    // Reads under assetRoot() that memory cannot answer go to `realFolder` (absolute or relative to
    // the working directory); "" turns the overlay off.
    void overlayAssets(const std::string& realFolder);
    // The overlay's file at `path` (under assetRoot()) reads as missing, as if it were not packaged.
    void hideOverlayFile(const std::string& path);

    // Test access to the in-memory files (the overlay is not consulted).
    void putFile(const std::string& path, const std::string& bytes);
    std::optional<std::string> getFile(const std::string& path) const;
    // In-memory paths starting with `prefix`, sorted.
    std::vector<std::string> listFiles(const std::string& prefix = "") const;

    ManualClock& clock() { return clock_; }
    void setRandomSeed(uint32_t s) { seed_ = s; }
    MemKeyValueStore& store() { return store_; }
    // Every writeError text, in order.
    std::vector<std::string> errors() const;
    void clearErrors();

    // Env
    engine::Status readFile(const std::string& path, std::string* bytes) override;
    bool fileExists(const std::string& path) override;
    engine::Status newWritableFile(const std::string& path,
                                   std::unique_ptr<engine::WritableFile>* out) override;
    engine::Status renameFile(const std::string& from, const std::string& to) override;
    engine::Status removeFile(const std::string& path) override;
    engine::Status createDir(const std::string& path) override;
    engine::Status syncDir(const std::string& path) override;
    std::string writableDir() override { return writableDir_; }
    std::string assetRoot() override { return assetRoot_; }
    int64_t unixSeconds() override { return clock_.unixSeconds(); }
    int64_t unixMicros() override { return clock_.unixMicros(); }
    int64_t monotonicMicros() override { return clock_.monotonicMicros(); }
    // Really sleeps; the fake time does not move.
    void sleepMicros(int64_t micros) override;
    bool startThread(std::function<void()> body, bool detached = true) override;
    void joinThreads() override;
    engine::KeyValueStore* keyValueStore() override { return &store_; }
    void writeError(const std::string& text) override;
    uint32_t randomSeed() override { return seed_; }

private:
    class File;
    // The real path behind an asset path, or "" when there is no overlay for it.
    std::string OverlayPath(const std::string& path) const;

    const std::string assetRoot_;
    const std::string writableDir_;
    std::unique_ptr<engine::Env> posix_;  // overlay reads and threads
    std::mutex threadsMutex_;
    std::condition_variable threadsDone_;
    int runningThreads_ = 0;  // guarded by threadsMutex_: bodies started here and not yet returned
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<std::string>> files_;
    std::set<std::string> dirs_;
    std::string overlay_;
    std::set<std::string> hidden_;  // overlay files that read as missing
    std::vector<std::string> errors_;
    ManualClock clock_;
    std::atomic<uint32_t> seed_{5489};
    MemKeyValueStore store_;
};

}  // namespace ptest
