/*
 * Simulates the file side of engine::Env so that tests can break or interrupt a write at a chosen
 * step. Opening a path binds a File to an inode number, and the File's calls come back through
 * FileOp, which runs the hook, counts the operation, may fail it, and otherwise changes the inode.
 * Renames and removals touch only the current name table, and syncDir copies that table to the
 * durable one; a crash image joins one of the tables with the synced bytes. One mutex guards
 * files, counters and queues, and hooks run without it so that they can query the Env. Hook and
 * thread settings are not guarded, so set them before other threads run. The Env must outlive its
 * Files and threads.
 */
#pragma once
// An in-memory Env that knows what a power cut would leave: every file is an inode with its current
// and its synced bytes, and the folder has a current and a durable name table. Each file operation
// can be made to fail, and before and after each one a hook may look at the crash image.
//
// Threads: startThread either runs real detached threads, or (manual mode) keeps the bodies for the
// test to run in an order of its choosing.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/os/Env.h"

namespace journal {

// Count is the size of the per-operation arrays and has to stay last. The order must match the
// names in OpName.
enum class Op { Open, Append, Flush, Sync, Close, Rename, Remove, SyncDir, Count };

// Indexes the table directly, so Op::Count, which has no name, must not be passed.
inline const char* OpName(Op op) {
    static const char* const kNames[] = {"open",  "append", "flush",  "sync",
                                         "close", "rename", "remove", "syncDir"};
    return kNames[static_cast<int>(op)];
}

// What a crash at some moment leaves at a path: nothing, or bytes.
struct Image {
    bool exists = false;
    std::string bytes;
    // An existing empty file differs from a missing one, which matters after a truncation.
    bool operator==(const Image& o) const { return exists == o.exists && bytes == o.bytes; }
};

class JournalEnv : public engine::Env {
public:
    enum class Threads { Real, Manual };

    explicit JournalEnv(std::string writable = "/w", std::string assets = "/a")
        : m_writable(std::move(writable)), m_assets(std::move(assets)) {}
    ~JournalEnv() override = default;

    // ---- set-up and inspection (test thread) -------------------------------------------------

    // A file as if written long ago: its bytes and its name are durable.
    void Put(const std::string& path, const std::string& bytes) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Takes a new inode even if the path exists, so a File still open on the old one no longer
        // writes to what this path names.
        const int ino = NewInode();
        m_inodes[ino].current = m_inodes[ino].synced = bytes;
        m_names[path] = m_durableNames[path] = ino;
    }

    bool Has(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_names.count(path) != 0;
    }

    std::string Read(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_names.find(path);
        // A missing file and an empty one both read as an empty string; Has() tells them apart.
        return it == m_names.end() ? std::string() : m_inodes[it->second].current;
    }

    // What a crash now would leave at `path`. With `renameNeedsDirSync` a rename (or a new name)
    // survives only once the folder has been synced; without it names are durable at once.
    Image CrashImage(const std::string& path, bool renameNeedsDirSync) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return CrashImageLocked(path, renameNeedsDirSync);
    }

    // The n-th (1-based) operation of this kind from now on fails; 0 turns it off.
    void FailNth(Op op, int n) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failAt[static_cast<int>(op)] = n;
        // Restarting the count is what makes n relative to this call. FailNth(Op::Sync, 2) lets
        // the next sync pass, fails the one after it and lets the third pass. The count runs over
        // all paths together.
        m_seen[static_cast<int>(op)] = 0;
    }

    // Called before and after every file operation, outside the Env's lock.
    void SetHook(std::function<void(Op, bool after, const std::string& path)> hook) {
        m_hook = std::move(hook);
    }

    // Writers block when they open a file whose path contains `part`, until Release().
    void HoldOpens(const std::string& part) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdPart = part;
        m_holding = true;
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_holding = false;
        }
        // Wakes all of them, since several writers may be held, and does so after the lock is
        // released so that they can take it at once.
        m_cv.notify_all();
    }
    // Lets a test wait until a writer has really reached the hold before it goes on.
    int HeldCount() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }

    void SetThreads(Threads t) { m_threadMode = t; }
    void SetThreadStartFails(bool fails) { m_threadStartFails = fails; }
    size_t QueuedThreads() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queued.size();
    }
    // Manual mode: runs the queued body at `index` (0 the oldest) on the calling thread.
    void RunQueued(size_t index) {
        std::function<void()> body;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // at() throws on a bad index before the queue is changed. Later bodies move down by
            // one, so after RunQueued(0) the former body 1 is at index 0.
            body = std::move(m_queued.at(index));
            m_queued.erase(m_queued.begin() + static_cast<long>(index));
        }
        // Runs without the lock: the body may call file operations or startThread, which take the
        // same non-recursive mutex.
        body();
    }

    std::vector<std::string> Errors() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_errors;
    }

    // ---- Env ---------------------------------------------------------------------------------

    engine::Status readFile(const std::string& path, std::string* bytes) override {
        // Reads the current bytes, synced or not, as a running program would. Reads have no Op, so
        // they are neither hooked nor made to fail.
        std::lock_guard<std::mutex> lock(m_mutex);
        bytes->clear();
        auto it = m_names.find(path);
        if (it == m_names.end()) return engine::Status::NotFound(path);
        *bytes = m_inodes[it->second].current;
        return engine::Status::OK();
    }
    bool fileExists(const std::string& path) override { return Has(path); }

    engine::Status newWritableFile(const std::string& path,
                                   std::unique_ptr<engine::WritableFile>* out) override {
        // Cleared first, so every failure leaves the caller with a null pointer.
        out->reset();
        Hook(Op::Open, false, path);
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_holding && path.find(m_holdPart) != std::string::npos) {
                ++m_held;
                // The wait gives up the mutex, so other threads can go on using the Env and
                // Release() can get in. The condition is checked again after each wake-up.
                m_cv.wait(lock, [&] { return !m_holding; });
                --m_held;
            }
            // Counted only after the hold, so held opens are numbered in the order they get
            // through. A failed open leaves the old contents in place and skips the second hook
            // call.
            if (Fails(Op::Open)) return engine::Status::IOError(path, "open failed (injected)");
            int ino;
            auto it = m_names.find(path);
            if (it != m_names.end()) {
                // Truncation reaches the disk before any new data does.
                ino = it->second;
                // Opening an existing file in place therefore loses its old contents for a crash
                // as well: the image is an existing file with no bytes until the next sync.
                m_inodes[ino].current.clear();
                m_inodes[ino].synced.clear();
            } else {
                ino = NewInode();
                // Entered only in the current table, so with renameNeedsDirSync a crash before
                // syncDir leaves no such file.
                m_names[path] = ino;
            }
            // The File keeps the inode number, so a later rename of the path does not change where
            // its data goes.
            out->reset(new File(this, path, ino));
        }
        Hook(Op::Open, true, path);
        return engine::Status::OK();
    }

    engine::Status renameFile(const std::string& from, const std::string& to) override {
        Hook(Op::Rename, false, to);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (Fails(Op::Rename)) return engine::Status::IOError(to, "rename failed (injected)");
            auto it = m_names.find(from);
            if (it == m_names.end()) return engine::Status::NotFound(from);
            // The inode that `to` named before is not deleted, and the durable table may still
            // point to it. A crash before syncDir can thus show the old file, and after it the new
            // one. Inserting into a std::map keeps `it` valid for the erase.
            m_names[to] = it->second;
            m_names.erase(it);
        }
        Hook(Op::Rename, true, to);
        return engine::Status::OK();
    }

    engine::Status removeFile(const std::string& path) override {
        Hook(Op::Remove, false, path);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (Fails(Op::Remove)) return engine::Status::IOError(path, "remove failed (injected)");
            // The durable entry stays until syncDir, so the removed file can still turn up in a
            // crash image.
            if (m_names.erase(path) == 0) return engine::Status::NotFound(path);
        }
        Hook(Op::Remove, true, path);
        return engine::Status::OK();
    }

    engine::Status createDir(const std::string&) override { return engine::Status::OK(); }

    engine::Status syncDir(const std::string& path) override {
        Hook(Op::SyncDir, false, path);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (Fails(Op::SyncDir)) return engine::Status::IOError(path, "dir sync failed (injected)");
            // Copies the whole table: the path serves only the hook and the error, and names in
            // other folders become durable too.
            m_durableNames = m_names;
        }
        Hook(Op::SyncDir, true, path);
        return engine::Status::OK();
    }

    std::string writableDir() override { return m_writable; }
    std::string assetRoot() override { return m_assets; }
    // The clocks stand still, so results do not depend on when a test runs. sleepMicros below
    // really sleeps but does not move them.
    int64_t unixSeconds() override { return 1767225600; }
    int64_t unixMicros() override { return 1767225600LL * 1000000; }
    int64_t monotonicMicros() override { return 0; }
    void sleepMicros(int64_t micros) override {
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
    }

    bool startThread(std::function<void()> body, bool detached = true) override {
        // Refused before the body is queued or started, so the body never runs.
        if (m_threadStartFails) return false;
        // In this mode `detached` has no effect, and joinThreads does not run or wait for queued
        // bodies.
        if (m_threadMode == Threads::Manual) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queued.push_back(std::move(body));
            return true;
        }
        std::thread t(std::move(body));
        if (detached) {
            t.detach();
        } else {
            std::lock_guard<std::mutex> lock(m_mutex);
            // These must be joined through joinThreads before the Env is destroyed, as destroying
            // a joinable std::thread ends the program.
            m_joinable.push_back(std::move(t));
        }
        return true;
    }
    void joinThreads() override {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Moved out under the lock but joined without it, since the threads may still need the
            // mutex to finish.
            threads.swap(m_joinable);
        }
        for (auto& t : threads) t.join();
    }
    engine::KeyValueStore* keyValueStore() override { return nullptr; }
    void writeError(const std::string& text) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_errors.push_back(text);
    }
    uint32_t randomSeed() override { return 1; }

private:
    // Running code sees `current`; a crash image shows `synced`. Only sync() copies the one to the
    // other, apart from Put and truncation, which set both.
    struct Inode {
        std::string current;
        std::string synced;
    };

    class File : public engine::WritableFile {
    public:
        File(JournalEnv* env, std::string path, int ino) : m_env(env), m_path(std::move(path)), m_ino(ino) {}
        engine::Status append(std::string_view data) override {
            return m_env->FileOp(Op::Append, m_path, m_ino, [&](Inode& n) { n.current.append(data); });
        }
        engine::Status flush() override {
            // Can be hooked and made to fail but changes no bytes: flushed data without a sync is
            // still missing from the crash image.
            return m_env->FileOp(Op::Flush, m_path, m_ino, [](Inode&) {});
        }
        engine::Status sync() override {
            return m_env->FileOp(Op::Sync, m_path, m_ino, [](Inode& n) { n.synced = n.current; });
        }
        engine::Status close() override {
            // A repeated close does nothing and is not counted. The flag is set before the
            // operation, so a close that failed is not tried again either.
            if (m_closed) return engine::Status::OK();
            m_closed = true;
            return m_env->FileOp(Op::Close, m_path, m_ino, [](Inode&) {});
        }

    private:
        JournalEnv* m_env;
        std::string m_path;
        int m_ino;
        bool m_closed = false;
    };

    // A failed operation leaves the inode as it was, so a failed append adds no part of its data,
    // and the hook sees only the "before" call.
    engine::Status FileOp(Op op, const std::string& path, int ino, const std::function<void(Inode&)>& apply) {
        Hook(op, false, path);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (Fails(op))
                return engine::Status::IOError(path, std::string(OpName(op)) + " failed (injected)");
            apply(m_inodes[ino]);
        }
        Hook(op, true, path);
        return engine::Status::OK();
    }

    Image CrashImageLocked(const std::string& path, bool renameNeedsDirSync) {
        // The flag chooses only the name table. Contents are the synced bytes in both cases, so a
        // file renamed without a sync exists but lacks its unsynced data.
        const auto& names = renameNeedsDirSync ? m_durableNames : m_names;
        auto it = names.find(path);
        if (it == names.end()) return Image{};
        return Image{true, m_inodes[it->second].synced};
    }

    // Needs the lock held and has to be called once per operation, because each call counts. The
    // test for equality makes a setting fail a single operation, not the later ones.
    bool Fails(Op op) {
        const int i = static_cast<int>(op);
        ++m_seen[i];
        return m_failAt[i] != 0 && m_seen[i] == m_failAt[i];
    }

    // Call it without the lock: a hook that asks for CrashImage or Read would otherwise block
    // itself.
    void Hook(Op op, bool after, const std::string& path) {
        if (m_hook) m_hook(op, after, path);
    }

    // Numbers are not reused and inodes are not erased, so an entry in the durable table stays
    // valid after its current name is gone.
    int NewInode() { return m_nextInode++; }

    std::string m_writable;
    std::string m_assets;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<int, Inode> m_inodes;
    std::map<std::string, int> m_names;
    std::map<std::string, int> m_durableNames;
    int m_nextInode = 1;
    int m_failAt[static_cast<int>(Op::Count)] = {};
    int m_seen[static_cast<int>(Op::Count)] = {};
    std::function<void(Op, bool, const std::string&)> m_hook;
    bool m_holding = false;
    std::string m_holdPart;
    int m_held = 0;
    Threads m_threadMode = Threads::Real;
    bool m_threadStartFails = false;
    std::deque<std::function<void()>> m_queued;
    std::vector<std::thread> m_joinable;
    std::vector<std::string> m_errors;
};

}  // namespace journal
