#pragma once
// An Env that can lose power. crash() puts every file written, renamed or removed through it back
// to what a real disk would hold after a power cut:
// - a file keeps its content as of its last successful sync(); a file truncated by
//   newWritableFile and never synced since gets its old content back;
// - a file created through it and never synced vanishes;
// - a rename or remove counts at once, unless requireDirSync(true): then it counts only once
//   syncDir is called on the directory of its target (of the removed file), else crash() undoes
//   it;
// - files handed out before the crash fail every later call (the process that held them died).
// After crash() the surviving state counts as durable. Files never touched through the FaultEnv
// are left alone. Meant over a MemEnv, works over any Env.
//
// Thread-safe. Files handed out must not outlive the FaultEnv.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/os/Env.h"

namespace ptest {

class FaultEnv : public engine::EnvWrapper {
public:
    explicit FaultEnv(engine::Env* target) : EnvWrapper(target) {}

    void requireDirSync(bool on);
    void crash();
    // Crashes so far.
    int crashes() const;

    // Env
    engine::Status newWritableFile(const std::string& path,
                                   std::unique_ptr<engine::WritableFile>* out) override;
    engine::Status renameFile(const std::string& from, const std::string& to) override;
    engine::Status removeFile(const std::string& path) override;
    engine::Status syncDir(const std::string& path) override;

private:
    class File;
    using Content = std::optional<std::string>;  // nullopt: no file
    struct PendingOp {
        std::string from;  // renamed or removed
        std::string to;    // "" for a remove
        Content moved;     // durable content of `from` when renamed
    };

    // Records the durable content of `path` before its first change; call with mutex_ held.
    void Track(const std::string& path);
    void Synced(const std::string& path, uint64_t generation, const std::string& content);
    bool Alive(uint64_t generation) const;

    mutable std::mutex mutex_;
    std::map<std::string, Content> durable_;
    std::vector<PendingOp> pending_;
    bool requireDirSync_ = false;
    uint64_t generation_ = 0;
};

}  // namespace ptest
