#pragma once
// Loading a (possibly scrambled) text file, and handing a text to a detached writer thread.
//
// Every file access goes through engine::env() and engine::FileUtils, never straight to the OS.
//
// A save replaces its file atomically: the writer writes "<path>.tmp", flushes, syncs, renames it
// over the path and syncs the folder. On any failure the old file stays whole, the temp file is
// removed and one line goes to the error stream. Of several writes handed off for one path, the
// newest always ends up on disk (an older one never installs over it) and the file is never a mix.
// An empty text never wipes a file.
//
// Thread rules: an object belongs to the thread that made it (a load on the main thread, a write
// on the IO worker). WriteDone and WaitSaveDone may be called from any thread.
#include <cstdint>
#include <string>

namespace engine {
class Env;
}

// Writes handed to writer threads and not yet finished. Guarded by the writer's mutex: read it
// through ZoDataSaveLoadEncrypt::WaitSaveDone or PendingWriteCount, never directly.
extern int giDataSaveLoadFCloseCount;

// A writer thread's own copies, made by WriteDone and freed by the thread.
struct stSaveDataEncrypt {
    std::string path;
    std::string data;  // the bytes to write, scrambled or plain
    size_t size = 0;
    uint64_t sequence = 0;  // per-path hand-off order: the newest write wins
    engine::Env* env = nullptr;
};

class ZoDataSaveLoadEncrypt {
public:
    ZoDataSaveLoadEncrypt() = default;
    virtual ~ZoDataSaveLoadEncrypt() = default;

    // Reads the whole file (a relative path among the packaged assets, an absolute one as it is),
    // unscrambled with the save set when `bEncrypt`, up to its first zero byte. False, leaving the
    // text as it was, when the file is missing or empty.
    bool LoadJson(bool bEncrypt, const std::string& path);

    // Hands the text (up to its first zero byte) to a new detached writer thread that installs it
    // at `path`, scrambled with the save set when `bEncrypt`. Returns at once; the object may be
    // destroyed right away. An empty text writes nothing (and, scrambled, reports
    // "[ERROR] Encrypt length : 0"). When no thread can be started the write is dropped, reported,
    // and the count does not stay raised.
    void WriteDone(bool bEncrypt, const std::string& path);

    // True when every handed-off write has finished (installed, discarded or failed). The data
    // layer's save-idle check is built on this. Any instance, or none, answers for the process.
    static bool WaitSaveDone();
    static int PendingWriteCount();

    // Filled by LoadJson, or by the caller before WriteDone. Empty at construction.
    std::string m_strText;
};

// Body of a writer thread; takes ownership of the record.
void EncryptFileCloseThread(void* record);
