/*
 * Default bodies for the Env calls that an implementation may leave alone.
 */
#include "engine/os/Env.h"

namespace engine {

Status Env::readFileBounded(const std::string& path, std::string* bytes, uint64_t maxBytes) {
    Status s = readFile(path, bytes);
    // Exactly maxBytes passes; one byte more discards the content and returns Damaged.
    if (s.ok() && bytes->size() > maxBytes) {
        bytes->clear();
        return Status::Damaged(path, "larger than " + std::to_string(maxBytes) + " bytes");
    }
    return s;
}

Status Env::lockFile(const std::string&, std::unique_ptr<FileLock>* lock) {
    lock->reset(new FileLock);
    return Status::OK();
}

}  // namespace engine
