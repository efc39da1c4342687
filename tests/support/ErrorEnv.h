#pragma once
// An Env that fails chosen operations, forwarding everything else to its target.
//
// Each kind of operation is counted from the last heal() (calls(op)). A rule fails the Nth call of
// one kind from now (1 = the next) or every call of it, with an IO error, "no space", or a short
// write (Append only: the first half of the data reaches the file, then an IO error). A failed
// Open hands out no file; a failed thread start runs nothing and returns false.
//
// The gate holds writers: while it is closed, every call of its kind (Append by default) waits, in
// arrival order, until released one by one or all at once. Use it to force writes to overlap.
// heldAtGate() lets the test wait (in a bounded loop) until the writers it expects are held.
// Destruction opens the gate.
//
// unreadable(path) makes every read of that path fail with an IO error (a file without read
// permission, a bad sector), while the file stays where it is.
//
// Thread-safe. Files handed out must not outlive the ErrorEnv.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/os/Env.h"

namespace ptest {

class ErrorEnv : public engine::EnvWrapper {
public:
    enum class Op { Open, Append, Flush, Sync, Close, Rename, Remove, SyncDir, ThreadStart };
    enum class Fault { IOError, NoSpace, ShortWrite };
    static const char* opName(Op op);

    explicit ErrorEnv(engine::Env* target) : EnvWrapper(target) {}
    ~ErrorEnv() override { openGate(); }

    void failNth(Op op, int n, Fault fault = Fault::IOError);
    void failEvery(Op op, Fault fault = Fault::IOError);
    // Drops every rule and resets the counts (not the gate, not the unreadable paths).
    void heal();
    void unreadable(const std::string& path);
    void readable(const std::string& path);
    int calls(Op op) const;
    int failures(Op op) const;

    void closeGate(Op at = Op::Append);
    void openGate();
    // Lets the earliest held (or the next arriving) writer through.
    void releaseOne();
    // Paths of the writers now held, in arrival order.
    std::vector<std::string> heldAtGate() const;

    // Env
    engine::Status readFile(const std::string& path, std::string* bytes) override;
    engine::Status newWritableFile(const std::string& path,
                                   std::unique_ptr<engine::WritableFile>* out) override;
    engine::Status renameFile(const std::string& from, const std::string& to) override;
    engine::Status removeFile(const std::string& path) override;
    engine::Status syncDir(const std::string& path) override;
    bool startThread(std::function<void()> body, bool detached = true) override;

private:
    class File;
    struct Rule {
        int nth = 0;  // 0: every call
        Fault fault = Fault::IOError;
    };
    enum class Verdict { Pass, Fail };

    // Waits at the gate if it holds `op`, counts the call and decides it.
    Verdict Check(Op op, const std::string& path, Fault* fault);
    static engine::Status FailStatus(Fault fault, const std::string& path, Op op);

    mutable std::mutex mutex_;
    std::condition_variable gateCv_;
    std::map<Op, int> calls_;
    std::map<Op, int> failures_;
    std::map<Op, std::vector<Rule>> rules_;
    bool gateClosed_ = false;
    Op gateOp_ = Op::Append;
    uint64_t nextTicket_ = 0;
    uint64_t released_ = 0;  // tickets below this may pass
    std::map<uint64_t, std::string> held_;
    std::set<std::string> unreadable_;
};

}  // namespace ptest
