#pragma once
// Loading a (possibly scrambled) text file, and handing a text to a detached writer thread.
//
// Every file access goes through engine::env() and engine::FileUtils, never straight to the OS.
//
// A save replaces its file atomically (engine::writeFileAtomically: a temporary unique to the write,
// flushed, synced and renamed over the path, then the folder synced). On any failure the old file
// stays whole and one line naming the file goes to the error stream. Of several writes handed off
// for one path, the newest always ends up on disk (an older one never installs over it) and the
// file is never a mix. An empty text never wipes a file.
//
// A file the game could not read is never written over in that run, and one that did not load is
// moved aside as "<path>.damaged" before the first write over it (sGuardPath).
//
// Thread rules: an object belongs to the thread that made it (a load on the main thread, a write
// on the IO worker). WriteDone and WaitSaveDone may be called from any thread.
#include <cstdint>
#include <string>

#include "engine/os/Status.h"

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

    // What a write of a path must respect, from how its file loaded at start.
    enum class eSAVE_GUARD {
        NONE,
        PROTECT,       // it could not be read: every write of it is dropped (and noted unwritten)
        KEEP_DAMAGED,  // it did not load: the first write that installs moves it aside first
    };

    // Reads the whole file (a relative path among the packaged assets, an absolute one as it is),
    // unscrambled with the save set when `bEncrypt`, up to its first zero byte. False, leaving the
    // text as it was, when the file is missing, empty, not readable, no regular file or over
    // `maxBytes` (the save file cap by default); m_loadStatus then tells which (NotFound for a
    // missing or empty file).
    bool LoadJson(bool bEncrypt, const std::string& path);
    bool LoadJson(bool bEncrypt, const std::string& path, uint64_t maxBytes);

    // Sets the guard of `path` for the rest of the run (the last call wins). Main thread, at load.
    static void sGuardPath(const std::string& path, eSAVE_GUARD guard);
    // Every path back to no guard (tests).
    static void sForgetGuards();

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
    // The outcome of the last LoadJson.
    engine::Status m_loadStatus;
};

// Body of a writer thread; takes ownership of the record.
void EncryptFileCloseThread(void* record);
