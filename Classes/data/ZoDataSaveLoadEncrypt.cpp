#include "data/ZoDataSaveLoadEncrypt.h"

#include <map>
#include <memory>
#include <mutex>

#include "data/ScrambleParams.h"
#include "engine/core/FileUtils.h"
#include "engine/os/Env.h"

int giDataSaveLoadFCloseCount = 0;

namespace {

struct stPathWrites {
    // Held across one write's file work, so two writes of a path never share the temp file.
    std::mutex fileLock;
    uint64_t lastIssued = 0;     // guarded by WriterState::mutex
    uint64_t lastInstalled = 0;  // guarded by fileLock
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

std::string DirOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Temp file, flush, sync, rename, folder sync. False (old file untouched, temp removed, one error
// line) when anything before the rename fails.
bool InstallFile(engine::Env* env, const std::string& path, const std::string& data) {
    const std::string tmp = path + ".tmp";
    std::unique_ptr<engine::WritableFile> file;
    engine::Status s = env->newWritableFile(tmp, &file);
    if (s.ok()) s = file->append(data);
    if (s.ok()) s = file->flush();
    if (s.ok()) s = file->sync();
    if (file) {
        engine::Status c = file->close();
        if (s.ok()) s = c;
        file.reset();
    }
    if (s.ok()) s = env->renameFile(tmp, path);
    if (!s.ok()) {
        env->removeFile(tmp);
        env->writeError("[ERROR] Save not written, old file kept: " + s.toString() + "\n");
        return false;
    }
    engine::Status d = env->syncDir(DirOf(path));
    if (!d.ok()) env->writeError("[ERROR] Save folder not synced: " + d.toString() + "\n");
    return true;
}

}  // namespace

bool ZoDataSaveLoadEncrypt::LoadJson(bool bEncrypt, const std::string& path) {
    std::string bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) return false;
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
        ++giDataSaveLoadFCloseCount;
        auto& slot = Writer().paths[path];
        if (!slot) slot = std::make_unique<stPathWrites>();
        record->sequence = ++slot->lastIssued;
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
            InstallFile(record->env, record->path, record->data)) {
            writes->lastInstalled = record->sequence;
        }
    }
    record.reset();
    LowerCount();
}

bool ZoDataSaveLoadEncrypt::WaitSaveDone() { return PendingWriteCount() == 0; }

int ZoDataSaveLoadEncrypt::PendingWriteCount() {
    std::lock_guard<std::mutex> lock(Writer().mutex);
    return giDataSaveLoadFCloseCount;
}
