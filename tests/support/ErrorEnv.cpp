/*
 * Decides for each operation whether it reaches the target or fails as scripted. Reads only
 * consult the unreadable set; the other overrides, and every call on a handed-out File, go through
 * Check, which may hold the call at the gate, then counts it and looks for a matching rule. A
 * failure returns without calling the target, except that a short write passes on half its data.
 * One mutex guards rules, counts, tickets and unreadable paths, and it is released before the
 * target is called, so target calls can overlap.
 */
#include "support/ErrorEnv.h"

namespace ptest {

using engine::Status;

class ErrorEnv::File : public engine::WritableFile {
public:
    File(std::string path, std::unique_ptr<engine::WritableFile> target, ErrorEnv* env)
        : path_(std::move(path)), target_(std::move(target)), env_(env) {}

    Status append(std::string_view data) override {
        Fault fault;
        if (env_->Check(Op::Append, path_, &fault) == Verdict::Pass) return target_->append(data);
        // The half rounds down: of 5 bytes 2 go through, of 1 byte none. The target's own status
        // is dropped because the caller gets the injected failure either way.
        if (fault == Fault::ShortWrite) target_->append(data.substr(0, data.size() / 2));
        return FailStatus(fault, path_, Op::Append);
    }
    Status flush() override {
        return Forward(Op::Flush, [&] { return target_->flush(); });
    }
    Status sync() override {
        return Forward(Op::Sync, [&] { return target_->sync(); });
    }
    Status close() override {
        return Forward(Op::Close, [&] { return target_->close(); });
    }

private:
    // On a failure fn never runs, so the target's file is not flushed, synced or closed by that
    // call.
    template <typename Fn>
    Status Forward(Op op, Fn fn) {
        // Check fills this only when it returns Fail, so it must not be read after a Pass.
        Fault fault;
        if (env_->Check(op, path_, &fault) == Verdict::Pass) return fn();
        return FailStatus(fault, path_, op);
    }

    std::string path_;
    std::unique_ptr<engine::WritableFile> target_;
    ErrorEnv* env_;
};

const char* ErrorEnv::opName(Op op) {
    switch (op) {
        case Op::Open:
            return "open";
        case Op::Append:
            return "append";
        case Op::Flush:
            return "flush";
        case Op::Sync:
            return "sync";
        case Op::Close:
            return "close";
        case Op::Rename:
            return "rename";
        case Op::Remove:
            return "remove";
        case Op::SyncDir:
            return "syncDir";
        case Op::ThreadStart:
            return "threadStart";
    }
    return "?";
}

Status ErrorEnv::FailStatus(Fault fault, const std::string& path, Op op) {
    // The choice goes by the fault before the operation: a ShortWrite rule on Sync reports "short
    // write" too, though no data moves.
    if (fault == Fault::NoSpace) return Status::NoSpace(path);
    if (fault == Fault::ShortWrite) return Status::IOError(path, "short write");
    return Status::IOError(path, std::string("injected ") + opName(op) + " failure");
}

void ErrorEnv::unreadable(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    unreadable_.insert(path);
}

void ErrorEnv::readable(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    unreadable_.erase(path);
}

Status ErrorEnv::readFile(const std::string& path, std::string* bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (unreadable_.count(path)) {
            // Emptied so that a caller who overlooks the status cannot take stale bytes for the
            // file's content.
            bytes->clear();
            return Status::IOError(path, "Permission denied");
        }
    }
    return EnvWrapper::readFile(path, bytes);
}

void ErrorEnv::failNth(Op op, int n, Fault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Without this, n = 0 would store either 0, which means every call, or the number of a call
    // already past.
    if (n < 1) n = 1;
    // Stored as an absolute call number: after 4 calls, n = 2 stores 6, and the rule fires once,
    // when the count reaches 6.
    rules_[op].push_back({calls_[op] + n, fault});
}

void ErrorEnv::failEvery(Op op, Fault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_[op].push_back({0, fault});
}

void ErrorEnv::heal() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Rules and counts go together, because a rule kept past a reset count would fire later than
    // it was set to.
    rules_.clear();
    calls_.clear();
    failures_.clear();
}

int ErrorEnv::calls(Op op) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = calls_.find(op);
    return it == calls_.end() ? 0 : it->second;
}

int ErrorEnv::failures(Op op) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = failures_.find(op);
    return it == failures_.end() ? 0 : it->second;
}

void ErrorEnv::closeGate(Op at) {
    std::lock_guard<std::mutex> lock(mutex_);
    gateClosed_ = true;
    gateOp_ = at;
    // Drops passes left over from earlier releases. Every ticket handed out so far is now below
    // released_, so a writer let go by openGate but not yet awake still passes if the gate closes
    // again at once.
    released_ = nextTicket_;
}

void ErrorEnv::openGate() {
    std::lock_guard<std::mutex> lock(mutex_);
    gateClosed_ = false;
    gateCv_.notify_all();
}

void ErrorEnv::releaseOne() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++released_;
    // All waiters share one condition variable, so each must wake and test its own ticket; waking
    // just one could pick a writer whose turn has not come and leave the right one asleep.
    gateCv_.notify_all();
}

std::vector<std::string> ErrorEnv::heldAtGate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [ticket, path] : held_) out.push_back(path);
    return out;
}

ErrorEnv::Verdict ErrorEnv::Check(Op op, const std::string& path, Fault* fault) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (gateClosed_ && op == gateOp_) {
        const uint64_t ticket = nextTicket_++;
        held_[ticket] = path;
        // Closing at ticket 3 sets released_ to 3, so the next writer takes 3 and waits; one
        // releaseOne makes it 4 and 3 < 4 lets that writer through. The wait gives up the mutex,
        // so other calls go on meanwhile.
        gateCv_.wait(lock, [&] { return !gateClosed_ || ticket < released_; });
        held_.erase(ticket);
    }
    // Counted after the gate, so a held call is missing from calls() until it passes, and nth
    // rules follow the order of passing.
    const int n = ++calls_[op];
    auto it = rules_.find(op);
    if (it == rules_.end()) return Verdict::Pass;
    // Rules are tried in the order they were added and the first match picks the fault.
    for (const Rule& r : it->second) {
        if (r.nth == 0 || r.nth == n) {
            *fault = r.fault;
            ++failures_[op];
            return Verdict::Fail;
        }
    }
    return Verdict::Pass;
}

Status ErrorEnv::newWritableFile(const std::string& path, std::unique_ptr<engine::WritableFile>* out) {
    out->reset();
    Fault fault;
    if (Check(Op::Open, path, &fault) == Verdict::Fail) return FailStatus(fault, path, Op::Open);
    std::unique_ptr<engine::WritableFile> file;
    Status s = target()->newWritableFile(path, &file);
    // Only a successful open is wrapped, so out stays empty on either kind of failure.
    if (s.ok()) out->reset(new File(path, std::move(file), this));
    return s;
}

Status ErrorEnv::renameFile(const std::string& from, const std::string& to) {
    Fault fault;
    // The gate lists the destination path, while the error status names the source.
    if (Check(Op::Rename, to, &fault) == Verdict::Fail) return FailStatus(fault, from, Op::Rename);
    return target()->renameFile(from, to);
}

Status ErrorEnv::removeFile(const std::string& path) {
    Fault fault;
    if (Check(Op::Remove, path, &fault) == Verdict::Fail) return FailStatus(fault, path, Op::Remove);
    return target()->removeFile(path);
}

Status ErrorEnv::syncDir(const std::string& path) {
    Fault fault;
    if (Check(Op::SyncDir, path, &fault) == Verdict::Fail) return FailStatus(fault, path, Op::SyncDir);
    return target()->syncDir(path);
}

bool ErrorEnv::startThread(std::function<void()> body, bool detached) {
    Fault fault;
    if (Check(Op::ThreadStart, "", &fault) == Verdict::Fail) return false;
    return target()->startThread(std::move(body), detached);
}

}  // namespace ptest
