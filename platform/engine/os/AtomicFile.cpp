/*
 * Replaces files through a temporary and a rename, and keeps a process-wide map of paths whose
 * write failed. Each step of the write runs only if those before it succeeded, and the outcome
 * then updates the map. One mutex guards the map, and readers get a copy.
 */
#include "engine/os/AtomicFile.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/os/Env.h"

namespace engine {
namespace {

struct Unwritten {
    std::mutex mutex;
    std::map<std::string, std::string> paths;
};

// Never destroyed: detached writers may still finish while the process exits.
Unwritten& Failures() {
    static Unwritten* s_pFailures = new Unwritten;
    return *s_pFailures;
}

void NoteWritten(const std::string& path) {
    std::lock_guard<std::mutex> lock(Failures().mutex);
    Failures().paths.erase(path);
}

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives the working directory.
std::string DirOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string TempNameFor(Env* env, const std::string& path) {
    static std::atomic<uint64_t> s_count{0};
    return path + ".tmp." + std::to_string(env->processId()) + "." + std::to_string(++s_count);
}

}  // namespace

Status writeFileAtomically(Env* env, const std::string& path, std::string_view data, Status* dirSync) {
    if (dirSync) *dirSync = Status::OK();
    const std::string tmp = TempNameFor(env, path);
    std::unique_ptr<WritableFile> file;
    Status s = env->newWritableFile(tmp, &file);
    if (s.ok()) s = file->append(data);
    if (s.ok()) s = file->flush();
    if (s.ok()) s = file->sync();
    // An opened file is closed even after a failed step, before it is renamed or removed. The
    // first error is kept; a close error counts only when all went well before, and it too
    // prevents the rename.
    if (file) {
        Status c = file->close();
        if (s.ok()) s = c;
        file.reset();
    }
    if (s.ok()) s = env->renameFile(tmp, path);
    if (!s.ok()) {
        env->removeFile(tmp);
        // The player knows the save file; the temporary beside it means nothing to them.
        const Status named(s.code() == Status::Code::NoSpace ? Status::NoSpace(path)
                                                             : Status::IOError(path, s.message()));
        noteUnwritten(path, named.message());
        return named;
    }
    // Noted before the folder sync: the rename has already put the new data in place, so a sync
    // error goes only to dirSync and the result stays OK.
    NoteWritten(path);
    const Status d = env->syncDir(DirOf(path));
    if (dirSync) *dirSync = d;
    return Status::OK();
}

std::map<std::string, std::string> unwrittenFiles() {
    std::lock_guard<std::mutex> lock(Failures().mutex);
    return Failures().paths;
}

void noteUnwritten(const std::string& path, const std::string& why) {
    std::lock_guard<std::mutex> lock(Failures().mutex);
    // A later failure of the same path overwrites the earlier reason.
    Failures().paths[path] = why;
}

void clearUnwrittenFiles() {
    std::lock_guard<std::mutex> lock(Failures().mutex);
    Failures().paths.clear();
}

}  // namespace engine
