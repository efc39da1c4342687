#include "data/ZoDataSaveLoadEncrypt.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "data/FileCaps.h"
#include "data/ScrambleParams.h"
#include "engine/core/FileUtils.h"
#include "engine/os/AtomicFile.h"
#include "engine/os/Env.h"

int giDataSaveLoadFCloseCount = 0;

namespace {

struct stPathWrites {
    // Held across one write's file work, so two writes of a path never race each other.
    std::mutex fileLock;
    uint64_t lastIssued = 0;     // guarded by WriterState::mutex
    bool protect = false;        // guarded by WriterState::mutex
    uint64_t lastInstalled = 0;  // guarded by fileLock
    bool keepDamaged = false;    // guarded by fileLock: move the file aside before installing
};

struct WriterState {
    std::mutex mutex;  // guards giDataSaveLoadFCloseCount and `paths`
    std::map<std::string, std::unique_ptr<stPathWrites>> paths;
};

// Never destroyed: a detached writer may still be finishing while the process exits.
WriterState& Writer() {
    static WriterState* s_pState = new WriterState;
    return *s_pState;
}

void LowerCount() {
    std::lock_guard<std::mutex> lock(Writer().mutex);
    --giDataSaveLoadFCloseCount;
}

stPathWrites* WritesOf(const std::string& path) {
    auto& slot = Writer().paths[path];
    if (!slot) slot = std::make_unique<stPathWrites>();
    return slot.get();
}

// Moves a file that did not load aside as "<path>.damaged" (one copy, the newest), so the player's
// progress can still be recovered by hand. A folder in its place is left for the install to fail
// on. False (nothing installed, one line) when the file is there but cannot be moved.
bool KeepDamaged(engine::Env* env, const std::string& path) {
    if (!env->fileExists(path)) return true;
    const std::string kept = path + ".damaged";
    const engine::Status s = env->renameFile(path, kept);
    if (s.ok() || s.isNotFound()) return true;
    env->writeError("[ERROR] Save not written, the damaged file could not be kept as " + kept + ": " +
                    s.message() + "\n");
    engine::noteUnwritten(path, "the damaged file could not be kept as " + kept);
    return false;
}

// The atomic install, with one error line naming the file on failure.
bool InstallFile(engine::Env* env, const std::string& path, const std::string& data) {
    engine::Status dirSync;
    const engine::Status s = engine::writeFileAtomically(env, path, data, &dirSync);
    if (!s.ok()) {
        env->writeError("[ERROR] Save not written, old file kept: " + s.toString() + "\n");
        return false;
    }
    if (!dirSync.ok()) env->writeError("[ERROR] Save folder not synced: " + dirSync.toString() + "\n");
    return true;
}

}  // namespace

bool ZoDataSaveLoadEncrypt::LoadJson(bool bEncrypt, const std::string& path) {
    return LoadJson(bEncrypt, path, filecaps::kSaveFile);
}

bool ZoDataSaveLoadEncrypt::LoadJson(bool bEncrypt, const std::string& path, uint64_t maxBytes) {
    std::string bytes;
    m_loadStatus = engine::FileUtils::getInstance()->readFile(path, &bytes, maxBytes);
    if (!m_loadStatus.ok()) return false;
    if (bytes.empty()) {
        m_loadStatus = engine::Status::NotFound(path, "empty");
        return false;
    }
    if (bEncrypt) {
        auto* p = reinterpret_cast<uint8_t*>(&bytes[0]);
        scramble::Unscramble(scramble::kSaveSet, p, p, bytes.size());
    }
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    m_strText = std::move(bytes);
    return true;
}

void ZoDataSaveLoadEncrypt::WriteDone(bool bEncrypt, const std::string& path) {
    engine::Env* env = engine::env();
    const size_t zero = m_strText.find('\0');
    const size_t n = zero == std::string::npos ? m_strText.size() : zero;
    if (n == 0) {
        // Writing nothing would wipe the player's file; keep it.
        if (bEncrypt) env->writeError("[ERROR] Encrypt length : 0\n");
        return;
    }

    auto* record = new stSaveDataEncrypt;
    record->path = path;
    record->data.assign(m_strText, 0, n);
    record->size = n;
    record->env = env;
    if (bEncrypt) {
        auto* p = reinterpret_cast<uint8_t*>(&record->data[0]);
        scramble::Scramble(scramble::kSaveSet, p, p, n);
    }

    {
        // The IO worker hands writes off in request order, so the number taken here orders them.
        std::lock_guard<std::mutex> lock(Writer().mutex);
        stPathWrites* writes = WritesOf(path);
        if (writes->protect) {
            // Said once, when the file failed to read; the desktop host names it again at exit.
            engine::noteUnwritten(path, "not saved over: it could not be read at start");
            delete record;
            return;
        }
        ++giDataSaveLoadFCloseCount;
        record->sequence = ++writes->lastIssued;
    }

    if (!env->startThread([record] { EncryptFileCloseThread(record); }, true)) {
        // Dropping the write would lose what the player earned; this thread (the IO worker, never
        // the main thread) writes it instead. The record is freed and the count lowered there.
        env->writeError("[ERROR] No writer thread, writing in place: " + path + "\n");
        EncryptFileCloseThread(record);
    }
}

void EncryptFileCloseThread(void* param) {
    std::unique_ptr<stSaveDataEncrypt> record(static_cast<stSaveDataEncrypt*>(param));
    stPathWrites* writes = nullptr;
    {
        std::lock_guard<std::mutex> lock(Writer().mutex);
        writes = Writer().paths[record->path].get();
    }
    {
        std::lock_guard<std::mutex> file(writes->fileLock);
        // A newer write of this path already installed: this older text must not replace it.
        if (record->sequence > writes->lastInstalled &&
            (!writes->keepDamaged || KeepDamaged(record->env, record->path))) {
            writes->keepDamaged = false;
            if (InstallFile(record->env, record->path, record->data))
                writes->lastInstalled = record->sequence;
        }
    }
    record.reset();
    LowerCount();
}

void ZoDataSaveLoadEncrypt::sGuardPath(const std::string& path, eSAVE_GUARD guard) {
    stPathWrites* writes = nullptr;
    {
        std::lock_guard<std::mutex> lock(Writer().mutex);
        writes = WritesOf(path);
        writes->protect = guard == eSAVE_GUARD::PROTECT;
    }
    std::lock_guard<std::mutex> file(writes->fileLock);
    writes->keepDamaged = guard == eSAVE_GUARD::KEEP_DAMAGED;
}

void ZoDataSaveLoadEncrypt::sForgetGuards() {
    std::vector<std::string> paths;
    {
        std::lock_guard<std::mutex> lock(Writer().mutex);
        for (const auto& entry : Writer().paths) paths.push_back(entry.first);
    }
    for (const std::string& path : paths) sGuardPath(path, eSAVE_GUARD::NONE);
}

bool ZoDataSaveLoadEncrypt::WaitSaveDone() { return PendingWriteCount() == 0; }

int ZoDataSaveLoadEncrypt::PendingWriteCount() {
    std::lock_guard<std::mutex> lock(Writer().mutex);
    return giDataSaveLoadFCloseCount;
}
