#pragma once
// Whole-file replacement that a crash or a second writer cannot tear, and the record of files
// this process failed to write.
//
// Thread rules: any thread.
#include <map>
#include <string>
#include <string_view>

#include "engine/os/Status.h"

namespace engine {

class Env;

// Replaces `path` with `data`: a temporary file beside it, named uniquely for this write (the
// process id and a process-wide count, so two writers never share one), is written, flushed,
// synced, closed and renamed over the path; then the folder is synced. On a failure before the
// rename the temporary is removed, the old file stays whole and the status names `path` (never the
// temporary). A folder sync that fails after the rename is returned in *dirSync (when given): the
// new file is in place but may not survive a power cut.
// Every result is noted: a failure makes `path` one of unwrittenFiles(), a success takes it off.
Status writeFileAtomically(Env* env, const std::string& path, std::string_view data,
                           Status* dirSync = nullptr);

// Paths whose latest write failed or was refused in this process, with the reason.
std::map<std::string, std::string> unwrittenFiles();
// A write of `path` that was refused or failed outside writeFileAtomically.
void noteUnwritten(const std::string& path, const std::string& why);
// Forgets every failure (tests).
void clearUnwrittenFiles();

}  // namespace engine
