/*
 * Simulates power loss by keeping, beside the live files in the target, a map of what would
 * survive a cut. Changes go to the target at once; the first change to a path records its old
 * content, and later syncs, renames and removes update that record, directly or through a pending
 * list settled by syncDir. A crash writes the record back over the target and starts a new
 * generation, which cuts off every File opened earlier.
 */
#include "support/FaultEnv.h"

namespace ptest {

using engine::Status;

namespace {

// The result must compare equal to a trimmed syncDir path: "/w/a" gives "/w", "/a" gives "/", and
// a bare "a" gives ".".
std::string DirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Lets "/w/" match the "/w" that DirOf yields; a lone "/" is kept.
std::string Trimmed(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

// Keeps a copy of everything written since open: after newWritableFile's truncation that copy is
// exactly the file's content, so a sync can record it without reading back.
class FaultEnv::File : public engine::WritableFile {
public:
    File(std::string path, std::unique_ptr<engine::WritableFile> target, FaultEnv* env, uint64_t generation)
        : path_(std::move(path)), target_(std::move(target)), env_(env), generation_(generation) {}

    Status append(std::string_view data) override {
        if (!env_->Alive(generation_)) return Dead();
        Status s = target_->append(data);
        // Only data the target accepted is added, so a later sync does not record bytes that were
        // refused.
        if (s.ok()) written_.append(data.data(), data.size());
        return s;
    }
    Status flush() override { return env_->Alive(generation_) ? target_->flush() : Dead(); }
    Status sync() override {
        if (!env_->Alive(generation_)) return Dead();
        Status s = target_->sync();
        if (s.ok()) env_->Synced(path_, generation_, written_);
        return s;
    }
    Status close() override { return env_->Alive(generation_) ? target_->close() : Dead(); }

private:
    Status Dead() const { return Status::IOError(path_, "lost in a crash"); }

    std::string path_;
    std::unique_ptr<engine::WritableFile> target_;
    FaultEnv* env_;
    uint64_t generation_;
    std::string written_;
};

void FaultEnv::requireDirSync(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    requireDirSync_ = on;
}

int FaultEnv::crashes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(generation_);
}

// A File carries the generation it was opened in, and each crash raises the current one, so older
// files fail this test for good.
bool FaultEnv::Alive(uint64_t generation) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return generation == generation_;
}

void FaultEnv::Track(const std::string& path) {
    // The first record since the last crash wins; reading again later would take unsynced content
    // for durable.
    if (durable_.count(path)) return;
    std::string bytes;
    if (target()->readFile(path, &bytes).ok()) {
        durable_[path] = std::move(bytes);
    } else {
        // A failed read counts as no file, so a crash will remove the path.
        durable_[path] = std::nullopt;
    }
}

void FaultEnv::Synced(const std::string& path, uint64_t generation, const std::string& content) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A crash can fall between the File's own check and this call; recording then would bring back
    // content the crash had discarded.
    if (generation != generation_) return;
    durable_[path] = content;
}

Status FaultEnv::newWritableFile(const std::string& path, std::unique_ptr<engine::WritableFile>* out) {
    out->reset();
    std::lock_guard<std::mutex> lock(mutex_);
    // Must come before the open, which truncates the file and would destroy the content to
    // restore.
    Track(path);
    std::unique_ptr<engine::WritableFile> file;
    Status s = target()->newWritableFile(path, &file);
    if (s.ok()) out->reset(new File(path, std::move(file), this, generation_));
    return s;
}

Status FaultEnv::renameFile(const std::string& from, const std::string& to) {
    std::lock_guard<std::mutex> lock(mutex_);
    Track(from);
    Track(to);
    Status s = target()->renameFile(from, to);
    if (!s.ok()) return s;
    if (requireDirSync_) {
        // The durable content of the source is captured now, since later changes to that path may
        // alter its entry before the directory is synced.
        pending_.push_back({from, to, durable_[from]});
    } else if (from != to) {
        // What moves is the durable content, not the live one: if "a.tmp" was created and renamed
        // to "a" without a sync, "a" becomes no file and a crash removes it. Renaming a path to
        // itself is skipped, as the next line would erase its record.
        durable_[to] = durable_[from];
        durable_[from] = std::nullopt;
    }
    return s;
}

Status FaultEnv::removeFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    Track(path);
    Status s = target()->removeFile(path);
    if (!s.ok()) return s;
    if (requireDirSync_) {
        pending_.push_back({path, "", std::nullopt});
    } else {
        durable_[path] = std::nullopt;
    }
    return s;
}

Status FaultEnv::syncDir(const std::string& path) {
    Status s = target()->syncDir(path);
    if (!s.ok()) return s;
    const std::string dir = Trimmed(path);
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<PendingOp> left;
    for (PendingOp& op : pending_) {
        const std::string& entry = op.to.empty() ? op.from : op.to;
        if (DirOf(entry) != dir) {
            left.push_back(std::move(op));
            continue;
        }
        if (!op.to.empty() && op.from != op.to) durable_[op.to] = op.moved;
        durable_[op.from] = std::nullopt;
    }
    pending_.swap(left);
    return s;
}

void FaultEnv::crash() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;
    // Restoring goes straight to the target, because this class's own methods would lock mutex_
    // again and record the writes as new changes.
    for (const auto& [path, content] : durable_) {
        if (!content) {
            target()->removeFile(path);
            continue;
        }
        std::unique_ptr<engine::WritableFile> file;
        if (!target()->newWritableFile(path, &file).ok()) continue;
        file->append(*content);
        file->sync();
        file->close();
    }
    // With the record empty, the next change to a path reads the restored content as its durable
    // state.
    durable_.clear();
    pending_.clear();
}

}  // namespace ptest
