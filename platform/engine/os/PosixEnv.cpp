/*
 * Implements the engine's Env on POSIX calls: bounded reads, buffered writes, directories, flock
 * locks, clocks, threads and stderr output. File operations report failure as a Status built from
 * errno, with missing files and full disks kept apart from other errors. env() hands out the
 * object given to setEnv, or else a default rooted at the current directory and built on first
 * use. Threads started without detaching are recorded in the object, and its destructor joins them
 * before deleting the key-value store, because they may still be using it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/KeyValueStore.h"
#include "engine/os/Env.h"

namespace engine {
namespace {

// An exhausted quota (EDQUOT) is reported like a full disk. The error number is a parameter so
// that a caller can save errno before cleanup such as close() overwrites it.
Status ErrnoStatus(const std::string& path, int err) {
    if (err == ENOENT) return Status::NotFound(path, std::strerror(err));
    if (err == ENOSPC || err == EDQUOT) return Status::NoSpace(path);
    return Status::IOError(path, std::strerror(err));
}

// Calls fn until it stops failing with EINTR.
template <typename Fn>
auto RetryEintr(Fn fn) -> decltype(fn()) {
    // Suits calls that return a negative value on failure. errno is looked at only then, since a
    // successful call may leave an old value in it.
    decltype(fn()) r;
    do {
        r = fn();
    } while (r < 0 && errno == EINTR);
    return r;
}

// The size check spares the root: "/a//" becomes "/a", while "//" becomes "/" and not an empty
// string.
std::string StripTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string CurrentDir() {
    std::vector<char> buf(4096);
    // ERANGE means the path did not fit, so the buffer doubles from 4096 to 8192 and so on. Other
    // failures, such as a deleted working directory, fall back to the root.
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

// Resolves against the directory that is current now, so a later chdir does not move the result.
// The work is purely textual: with "/home" current, "./a" becomes "/home/./a", and links or ".."
// stay as they are.
std::string MakeAbsolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return StripTrailingSeparators(path);
    std::string cwd = CurrentDir();
    if (path.empty() || path == ".") return cwd;
    // The root already ends in a separator: there "data" must give "/data", not "//data".
    return StripTrailingSeparators(cwd == "/" ? "/" + path : cwd + "/" + path);
}

// Collects appended bytes and passes them to the kernel in large writes. It owns fd_, where -1
// means closed: append, flush and sync then fail, while close succeeds again. There is no locking,
// so threads sharing one object must take turns.
class PosixWritableFile : public WritableFile {
public:
    PosixWritableFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    // The Status is lost here. A caller that must know whether the last bytes were written calls
    // close() first.
    ~PosixWritableFile() override { close(); }

    Status append(std::string_view data) override {
        if (fd_ < 0) return Status::IOError(path_, "file is closed");
        buffer_.append(data.data(), data.size());
        // The data enters the buffer whole, so a write can exceed kBufferSize: 65,000 bytes held
        // plus 1,000 new ones pass the limit of 65,536, and all 66,000 go out. An error may
        // therefore concern bytes from earlier appends.
        if (buffer_.size() >= kBufferSize) return WriteBuffer();
        return Status::OK();
    }

    // Hands the bytes to the kernel, which may still hold them in memory; sync() is what asks for
    // them to reach the disk.
    Status flush() override {
        if (fd_ < 0) return Status::IOError(path_, "file is closed");
        return WriteBuffer();
    }

    Status sync() override {
        if (fd_ < 0) return Status::IOError(path_, "file is closed");
        // fsync covers just what the kernel already has, so the buffer must go first.
        Status s = WriteBuffer();
        if (!s.ok()) return s;
        if (RetryEintr([&] { return ::fsync(fd_); }) != 0) return ErrnoStatus(path_, errno);
        return Status::OK();
    }

    Status close() override {
        if (fd_ < 0) return Status::OK();
        // A failed write does not stop the close, or the descriptor would leak; the first error is
        // the one returned.
        Status s = WriteBuffer();
        // close() is not retried: on Linux the descriptor is gone even when it reports EINTR.
        if (::close(fd_) != 0 && s.ok() && errno != EINTR) s = ErrnoStatus(path_, errno);
        // Set even after an error, because the system may reuse the number and a second close
        // would hit another file.
        fd_ = -1;
        return s;
    }

private:
    static constexpr size_t kBufferSize = 64 * 1024;

    Status WriteBuffer() {
        size_t done = 0;
        // write() may take part of the data: if it accepts 60 of 100 bytes, the next round offers
        // the remaining 40.
        while (done < buffer_.size()) {
            ssize_t n =
                RetryEintr([&] { return ::write(fd_, buffer_.data() + done, buffer_.size() - done); });
            if (n < 0) {
                int err = errno;
                // Drops the part already written, so that a later attempt goes on from the first
                // unwritten byte instead of repeating data.
                buffer_.erase(0, done);
                return ErrnoStatus(path_, err);
            }
            done += static_cast<size_t>(n);
        }
        buffer_.clear();
        return Status::OK();
    }

    std::string path_;
    int fd_;
    std::string buffer_;
};

// Far above any file the game or the engine reads; the readers pass their own, smaller caps.
constexpr uint64_t kMaxAnyRead = uint64_t{256} << 20;

// Reads the open `fd` when it is a regular file of at most maxBytes. The size is checked before
// and while reading, so a file that grows (or lies about its size) still stops at the cap.
Status ReadRegular(const std::string& path, int fd, uint64_t maxBytes, std::string* bytes) {
    struct stat st;
    // Asks about the open descriptor, not the path, so the answer concerns the very file being
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) return ErrnoStatus(path, errno);
    if (!S_ISREG(st.st_mode)) return Status::Damaged(path, "not a regular file");
    const auto tooLarge = [&] {
        return Status::Damaged(path, "larger than " + std::to_string(maxBytes) + " bytes");
    };
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();
    // Reserved after the cap check, so an oversized file costs no memory.
    bytes->reserve(static_cast<size_t>(st.st_size));
    char buf[16 * 1024];
    for (;;) {
        ssize_t n = RetryEintr([&] { return ::read(fd, buf, sizeof buf); });
        if (n < 0) return ErrnoStatus(path, errno);
        if (n == 0) return Status::OK();
        // Checked before appending: with a cap of 100 and 90 bytes held, a read of 20 fails and
        // adds nothing. The count starts from bytes->size(), so the caller must pass an empty
        // string.
        if (bytes->size() + static_cast<uint64_t>(n) > maxBytes) return tooLarge();
        bytes->append(buf, static_cast<size_t>(n));
    }
}

// flock: held by the open file, so it is gone as soon as the process is (also when killed).
class PosixFileLock : public FileLock {
public:
    // Takes over a descriptor on which the lock is already held.
    explicit PosixFileLock(int fd) : fd_(fd) {}
    ~PosixFileLock() override {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }

private:
    int fd_;
};

// The two directories are made absolute once, at construction. The file methods use their paths as
// given and join them to neither directory.
class PosixEnv : public Env {
public:
    PosixEnv(const std::string& assetRoot, const std::string& writableDir)
        : assetRoot_(MakeAbsolute(assetRoot)), writableDir_(MakeAbsolute(writableDir)) {}

    ~PosixEnv() override {
        // Must come before the delete, as running threads may still use store_. Detached threads
        // are not waited for.
        joinThreads();
        delete store_;
    }

    Status readFile(const std::string& path, std::string* bytes) override {
        return readFileBounded(path, bytes, kMaxAnyRead);
    }

    Status readFileBounded(const std::string& path, std::string* bytes, uint64_t maxBytes) override {
        bytes->clear();
        // Non-blocking open: a FIFO with no writer must not hang the read. Regular files ignore it.
        int fd = RetryEintr([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
        if (fd < 0) return ErrnoStatus(path, errno);
        Status s = ReadRegular(path, fd, maxBytes, bytes);
        ::close(fd);
        // ReadRegular may have appended some data before it failed; the caller gets all of the
        // file or nothing.
        if (!s.ok()) bytes->clear();
        return s;
    }

    // True for anything that is not a directory, pipes included. stat follows links, so a dangling
    // link counts as missing.
    bool fileExists(const std::string& path) override {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }

    // An existing file is emptied at once, before the first append. To replace a file without
    // losing the old contents on failure, write another one and rename it.
    Status newWritableFile(const std::string& path, std::unique_ptr<WritableFile>* out) override {
        out->reset();
        int fd =
            RetryEintr([&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); });
        if (fd < 0) return ErrnoStatus(path, errno);
        out->reset(new PosixWritableFile(path, fd));
        return Status::OK();
    }

    Status renameFile(const std::string& from, const std::string& to) override {
        // An existing target is replaced in one step. Moving to another filesystem fails, and the
        // error names `from` even when `to` is at fault.
        if (::rename(from.c_str(), to.c_str()) != 0) return ErrnoStatus(from, errno);
        return Status::OK();
    }

    Status removeFile(const std::string& path) override {
        if (::unlink(path.c_str()) != 0) return ErrnoStatus(path, errno);
        return Status::OK();
    }

    Status createDir(const std::string& path) override {
        if (path.empty()) return Status::IOError(path, "empty path");
        // Each prefix ending before a separator, then the whole path.
        for (size_t pos = 1; pos <= path.size(); ++pos) {
            // For "/a/b" this stops at 2 and 4, making "/a" and then "/a/b". Starting at 1 skips
            // the empty prefix before a leading separator.
            if (pos < path.size() && path[pos] != '/') continue;
            std::string part = path.substr(0, pos);
            if (::mkdir(part.c_str(), 0755) == 0) continue;
            int err = errno;
            struct stat st;
            // A directory that exists already is fine, also when another process has just made it;
            // a link to a directory passes too.
            if (err == EEXIST && ::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            if (err == EEXIST) return Status::IOError(part, "exists and is not a directory");
            return ErrnoStatus(part, err);
        }
        return Status::OK();
    }

    Status lockFile(const std::string& path, std::unique_ptr<FileLock>* lock) override {
        lock->reset();
        int fd = RetryEintr([&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644); });
        if (fd < 0) return ErrnoStatus(path, errno);
        // LOCK_NB makes a held lock fail at once instead of waiting. The lock belongs to this
        // opening of the file, so a second lockFile in the same process is refused as well.
        if (RetryEintr([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK) return Status::IOError(path, "locked by another process");
            return ErrnoStatus(path, err);
        }
        lock->reset(new PosixFileLock(fd));
        return Status::OK();
    }

    // Syncing a file need not save its directory entry; this makes creations, renames and removals
    // inside the directory durable.
    Status syncDir(const std::string& path) override {
        int fd = RetryEintr([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
        if (fd < 0) return ErrnoStatus(path, errno);
        Status s;
        if (RetryEintr([&] { return ::fsync(fd); }) != 0) s = ErrnoStatus(path, errno);
        ::close(fd);
        return s;
    }

    std::string writableDir() override { return writableDir_; }
    std::string assetRoot() override { return assetRoot_; }

    // Wall-clock time, which can jump when the clock is set; use monotonicMicros for measuring
    // intervals.
    int64_t unixSeconds() override {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
    int64_t unixMicros() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
    int64_t monotonicMicros() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void sleepMicros(int64_t micros) override {
        if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
    }

    bool startThread(std::function<void()> body, bool detached) override {
        // Calling an empty function would throw on the new thread and end the program.
        if (!body) return false;
        try {
            std::thread t(std::move(body));
            if (detached) {
                t.detach();
            } else {
                std::lock_guard<std::mutex> lock(threadMutex_);
                joinable_.push_back(std::move(t));
            }
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    void joinThreads() override {
        // Joined threads may start more; take turns until none is left.
        for (;;) {
            std::vector<std::thread> batch;
            {
                std::lock_guard<std::mutex> lock(threadMutex_);
                // Taken out under the lock but joined without it: a thread being joined may call
                // startThread, which needs the same mutex and would otherwise wait forever.
                batch.swap(joinable_);
            }
            if (batch.empty()) return;
            for (auto& t : batch) {
                if (t.get_id() == std::this_thread::get_id()) {
                    t.detach();  // a thread cannot join itself
                } else {
                    t.join();
                }
            }
        }
    }

    KeyValueStore* keyValueStore() override {
        // Concurrent first callers wait here and receive the same store, which this object owns.
        std::call_once(storeOnce_, [this] { store_ = newFileKeyValueStore(this); });
        return store_;
    }

    void writeError(const std::string& text) override {
        // Keeps a message and its newline together when several threads report at once.
        std::lock_guard<std::mutex> lock(errorMutex_);
        std::fwrite(text.data(), 1, text.size(), stderr);
        if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
        std::fflush(stderr);
    }

    uint64_t processId() override { return static_cast<uint64_t>(::getpid()); }

    uint32_t randomSeed() override {
        auto now = static_cast<uint64_t>(unixMicros()) ^ (static_cast<uint64_t>(monotonicMicros()) << 20);
        // Folds the upper half onto the lower, so bits that the cast would drop still affect the
        // seed.
        return static_cast<uint32_t>(now ^ (now >> 32));
    }

private:
    const std::string assetRoot_;
    const std::string writableDir_;
    std::mutex threadMutex_;
    std::vector<std::thread> joinable_;
    std::mutex errorMutex_;
    std::once_flag storeOnce_;
    KeyValueStore* store_ = nullptr;
};

// Not owned; null makes env() fall back to DefaultEnv().
std::atomic<Env*> g_pEnv{nullptr};

Env* DefaultEnv() {
    // Never destroyed: detached writer threads may still use it while the process exits.
    static Env* s_pDefault = newPosixEnv(".", ".").release();
    return s_pDefault;
}

}  // namespace

std::unique_ptr<Env> newPosixEnv(const std::string& assetRoot, const std::string& writableDir) {
    return std::make_unique<PosixEnv>(assetRoot, writableDir);
}

Env* env() {
    // Pairs with the release in setEnv: a thread that sees the pointer also sees the finished
    // object behind it.
    Env* e = g_pEnv.load(std::memory_order_acquire);
    return e ? e : DefaultEnv();
}

// The caller keeps ownership and must keep the object alive while it is installed; null brings the
// default back.
void setEnv(Env* e) { g_pEnv.store(e, std::memory_order_release); }

}  // namespace engine
