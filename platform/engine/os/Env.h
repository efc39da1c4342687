#pragma once
// Env: the one door to the OS (files, writable directory, clocks, threads, key-value store, error
// stream, start seed). The game and the engine layer never call the OS directly, so tests can swap
// in an in-memory, failing or crashing Env and a stepped clock.
//
// Thread rules: every Env call may be made from any thread; implementations are thread-safe.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/os/Status.h"

namespace engine {

class KeyValueStore;

// An exclusive lock held by this process for the life of the object (Env::lockFile).
class FileLock {
public:
    virtual ~FileLock() = default;
};

// A file open for writing. Created (or truncated) by Env::newWritableFile. Nothing is durable
// until sync() returns OK. close() is implied by destruction.
class WritableFile {
public:
    virtual ~WritableFile() = default;
    virtual Status append(std::string_view data) = 0;
    virtual Status flush() = 0;
    virtual Status sync() = 0;
    virtual Status close() = 0;
};

class Env {
public:
    virtual ~Env() = default;

    // Files. Paths are absolute or relative to the process's working directory.
    // readFile: NotFound when the file is missing; *bytes is cleared first.
    virtual Status readFile(const std::string& path, std::string* bytes) = 0;
    // Reads a regular file of at most maxBytes. NotFound when it is missing; Damaged when it is no
    // regular file (a folder, FIFO or device) or holds more than maxBytes, so nothing outside can
    // hang a read or exhaust memory; IOError when it is there but could not be read. *bytes is
    // cleared first and stays empty on any error. The default reads through readFile (test Envs
    // that serve files by overriding readFile keep working) and checks the size afterwards.
    virtual Status readFileBounded(const std::string& path, std::string* bytes, uint64_t maxBytes);
    // True for a file; false for a directory or nothing.
    virtual bool fileExists(const std::string& path) = 0;
    virtual Status newWritableFile(const std::string& path, std::unique_ptr<WritableFile>* out) = 0;
    // Replaces `to` atomically if it exists.
    virtual Status renameFile(const std::string& from, const std::string& to) = 0;
    virtual Status removeFile(const std::string& path) = 0;
    // Creates the directory and its missing parents; OK when it already exists.
    virtual Status createDir(const std::string& path) = 0;
    // Makes the directory entries (a rename) durable.
    virtual Status syncDir(const std::string& path) = 0;
    // Takes an exclusive lock on `path` (created when missing) that other processes see; it is
    // released when *lock is destroyed. An error naming the path when another process holds it.
    // The default (in-memory Envs) always succeeds.
    virtual Status lockFile(const std::string& path, std::unique_ptr<FileLock>* lock);

    // Absolute, without a trailing separator.
    virtual std::string writableDir() = 0;
    // Root of the packaged assets, without a trailing separator.
    virtual std::string assetRoot() = 0;

    // Clocks. The monotonic clock never goes back.
    virtual int64_t unixSeconds() = 0;
    virtual int64_t unixMicros() = 0;
    virtual int64_t monotonicMicros() = 0;
    virtual void sleepMicros(int64_t micros) = 0;

    // Starts `body` on a new thread. Returns false when no thread could be started (body not run).
    // A thread started with detached = false is joined by joinThreads().
    virtual bool startThread(std::function<void()> body, bool detached = true) = 0;
    virtual void joinThreads() = 0;

    // The engine's key-value store (main thread only, see KeyValueStore.h). Owned by the Env; it
    // writes through the Env that made it (a wrapper forwards to its target's store).
    virtual KeyValueStore* keyValueStore() = 0;

    // The error stream (stderr for the real Env). Whole lines, never interleaved; a missing final
    // newline is added.
    virtual void writeError(const std::string& text) = 0;

    // Seed for the random sources at start.
    virtual uint32_t randomSeed() = 0;

    // This process's id (0 for in-memory Envs): part of every temporary file name, so writers in
    // two processes never share one.
    virtual uint64_t processId() { return 0; }
};

// Forwards everything to a target Env; test Envs override only what they change.
class EnvWrapper : public Env {
public:
    explicit EnvWrapper(Env* target) : target_(target) {}
    Env* target() const { return target_; }

    Status readFile(const std::string& p, std::string* b) override { return target_->readFile(p, b); }
    bool fileExists(const std::string& p) override { return target_->fileExists(p); }
    Status newWritableFile(const std::string& p, std::unique_ptr<WritableFile>* out) override {
        return target_->newWritableFile(p, out);
    }
    Status renameFile(const std::string& f, const std::string& t) override {
        return target_->renameFile(f, t);
    }
    Status removeFile(const std::string& p) override { return target_->removeFile(p); }
    Status createDir(const std::string& p) override { return target_->createDir(p); }
    Status syncDir(const std::string& p) override { return target_->syncDir(p); }
    // readFileBounded is not forwarded: the base form reads through this wrapper's readFile.
    Status lockFile(const std::string& p, std::unique_ptr<FileLock>* lock) override {
        return target_->lockFile(p, lock);
    }
    std::string writableDir() override { return target_->writableDir(); }
    std::string assetRoot() override { return target_->assetRoot(); }
    int64_t unixSeconds() override { return target_->unixSeconds(); }
    int64_t unixMicros() override { return target_->unixMicros(); }
    int64_t monotonicMicros() override { return target_->monotonicMicros(); }
    void sleepMicros(int64_t m) override { target_->sleepMicros(m); }
    bool startThread(std::function<void()> body, bool detached = true) override {
        return target_->startThread(std::move(body), detached);
    }
    void joinThreads() override { target_->joinThreads(); }
    KeyValueStore* keyValueStore() override { return target_->keyValueStore(); }
    void writeError(const std::string& t) override { target_->writeError(t); }
    uint32_t randomSeed() override { return target_->randomSeed(); }
    uint64_t processId() override { return target_->processId(); }

private:
    Env* target_;
};

// The POSIX Env. assetRoot and writableDir are set before use (the desktop host and tests do); both
// are made absolute against the working directory. Its key-value store is newFileKeyValueStore's.
std::unique_ptr<Env> newPosixEnv(const std::string& assetRoot, const std::string& writableDir);

// The process-wide Env the engine and the game use. Never null: a POSIX Env rooted at the
// working directory until one is installed. setEnv does not take ownership; setEnv(nullptr) brings
// the default back. Install before other threads use env(), and keep the installed Env alive while
// anything may still call it.
Env* env();
void setEnv(Env* e);

}  // namespace engine
