/*
 * Serves an engine Env from a map of paths to shared byte strings, with a POSIX Env behind it for
 * overlay reads, sleeping and threads. A read tries the map first and turns to the overlay folder
 * on a miss, while writes, renames and removals touch the map alone. One mutex guards the files,
 * directories, overlay settings and errors; a second guards the count of running threads, which
 * the destructor waits on.
 */
#include "support/MemEnv.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace ptest {

using engine::Status;

namespace {

// A lone "/" is kept, so the root does not turn into an empty path; "/assets//" gives "/assets".
std::string Trimmed(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

// Writes go straight into the shared contents, so readers see them at once; a file renamed or
// removed while open keeps writing into its own (now detached) contents, as on POSIX.
class MemEnv::File : public engine::WritableFile {
public:
    File(std::string path, std::shared_ptr<std::string> data, MemEnv* env)
        : path_(std::move(path)), data_(std::move(data)), env_(env) {}

    Status append(std::string_view d) override {
        if (closed_) return Status::IOError(path_, "file is closed");
        // The string is shared with files_, and readers copy it under this same lock, so they
        // cannot see half an append.
        std::lock_guard<std::mutex> lock(env_->mutex_);
        data_->append(d.data(), d.size());
        return Status::OK();
    }
    Status flush() override { return closed_ ? Status::IOError(path_, "file is closed") : Status::OK(); }
    Status sync() override { return flush(); }
    Status close() override {
        closed_ = true;
        return Status::OK();
    }

private:
    std::string path_;
    std::shared_ptr<std::string> data_;
    MemEnv* env_;
    bool closed_ = false;
};

MemEnv::MemEnv(std::string assetRoot, std::string writableDir)
    : assetRoot_(Trimmed(std::move(assetRoot))),
      writableDir_(Trimmed(std::move(writableDir))),
      posix_(engine::newPosixEnv(".", ".")) {
    // Both roots count as directories from the start, so newWritableFile refuses to create a file
    // at either path.
    dirs_.insert(assetRoot_);
    dirs_.insert(writableDir_);
}

MemEnv::~MemEnv() {
    {
        std::unique_lock<std::mutex> lock(threadsMutex_);
        threadsDone_.wait(lock, [this] { return runningThreads_ == 0; });
    }
    joinThreads();
}

void MemEnv::overlayAssets(const std::string& realFolder) {
    std::string abs = realFolder;
    if (!abs.empty() && abs[0] != '/') abs = posix_->writableDir() + "/" + abs;  // posix_ sits at the cwd
    std::lock_guard<std::mutex> lock(mutex_);
    overlay_ = abs.empty() ? "" : Trimmed(abs);
}

// Takes mutex_ itself, and std::mutex is not recursive, so callers must have let go of it first.
std::string MemEnv::OverlayPath(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (overlay_.empty() || hidden_.count(path)) return "";
    // The path needs the root, a slash and at least one more character. With root "/assets",
    // "/assets/a.png" passes, "/assets/" is too short, and "/assets2/a.png" fails on the character
    // after the root.
    if (path.size() <= assetRoot_.size() + 1 || path.compare(0, assetRoot_.size(), assetRoot_) != 0 ||
        path[assetRoot_.size()] != '/')
        return "";
    // The slash stays with the tail: overlay "/data" and "/assets/a.png" give "/data/a.png".
    return overlay_ + path.substr(assetRoot_.size());
}

void MemEnv::hideOverlayFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    hidden_.insert(path);
}

void MemEnv::putFile(const std::string& path, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces the pointer, not the bytes, so a File still open on the old contents no longer
    // writes to what this path shows.
    files_[path] = std::make_shared<std::string>(bytes);
}

std::optional<std::string> MemEnv::getFile(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return *it->second;
}

std::vector<std::string> MemEnv::listFiles(const std::string& prefix) const {
    std::vector<std::string> out;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [path, data] : files_) {
            if (path.compare(0, prefix.size(), prefix) == 0) out.push_back(path);
        }
    }
    // files_ is unordered, so without the sort the result would have no dependable order.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> MemEnv::errors() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_;
}

void MemEnv::clearErrors() {
    std::lock_guard<std::mutex> lock(mutex_);
    errors_.clear();
}

Status MemEnv::readFile(const std::string& path, std::string* bytes) {
    bytes->clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = files_.find(path);
        if (it != files_.end()) {
            *bytes = *it->second;
            return Status::OK();
        }
    }
    std::string real = OverlayPath(path);
    if (real.empty()) return Status::NotFound(path);
    Status s = posix_->readFile(real, bytes);
    // Rebuilt with the path the caller asked for, so the real folder's path does not show in the
    // error.
    if (s.isNotFound()) return Status::NotFound(path);
    return s;
}

bool MemEnv::fileExists(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (files_.count(path)) return true;
    }
    std::string real = OverlayPath(path);
    return !real.empty() && posix_->fileExists(real);
}

Status MemEnv::newWritableFile(const std::string& path, std::unique_ptr<engine::WritableFile>* out) {
    out->reset();
    if (path.empty() || path.back() == '/') return Status::IOError(path, "not a file name");
    auto data = std::make_shared<std::string>();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (dirs_.count(Trimmed(path))) return Status::IOError(path, "is a directory");
        // An existing file is replaced as soon as it is opened, so readers see it empty until the
        // first append.
        files_[path] = data;
    }
    out->reset(new File(path, std::move(data), this));
    return Status::OK();
}

Status MemEnv::renameFile(const std::string& from, const std::string& to) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(from);
    if (it == files_.end()) return Status::NotFound(from);
    // Tested after the lookup, so renaming a missing file to itself still fails. Without this line
    // the erase below would delete the file.
    if (from == to) return Status::OK();
    files_[to] = it->second;
    // Erased by key, because inserting the new name may rehash the map and invalidate the
    // iterator.
    files_.erase(from);
    return Status::OK();
}

Status MemEnv::removeFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (files_.erase(path) == 0) return Status::NotFound(path);
    return Status::OK();
}

Status MemEnv::createDir(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string dir = Trimmed(path);
    if (files_.count(dir)) return Status::IOError(dir, "exists and is not a directory");
    dirs_.insert(dir);
    return Status::OK();
}

Status MemEnv::syncDir(const std::string&) { return Status::OK(); }

void MemEnv::sleepMicros(int64_t micros) { posix_->sleepMicros(micros); }

bool MemEnv::startThread(std::function<void()> body, bool detached) {
    if (!body) return false;
    {
        std::lock_guard<std::mutex> lock(threadsMutex_);
        // Counted before the thread starts; otherwise the destructor could see zero while a new
        // body is about to run.
        ++runningThreads_;
    }
    auto counted = [this, body = std::move(body)]() mutable {
        body();
        body = nullptr;  // what it holds goes before the Env may
        // Notified under the lock, so the destructor cannot free the lock before it is let go.
        std::lock_guard<std::mutex> lock(threadsMutex_);
        if (--runningThreads_ == 0) threadsDone_.notify_all();
    };
    if (posix_->startThread(std::move(counted), detached)) return true;
    std::lock_guard<std::mutex> lock(threadsMutex_);
    // A failed start gives back the count taken above, or the destructor would wait for a body
    // that is not coming.
    if (--runningThreads_ == 0) threadsDone_.notify_all();
    return false;
}

void MemEnv::joinThreads() { posix_->joinThreads(); }

void MemEnv::writeError(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    errors_.push_back(text);
}

}  // namespace ptest
