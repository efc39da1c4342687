/*
 * Turns the outcome of reading a save file into a guard on its path, which governs what the next
 * save may do with the file already there. Each outcome sets its guard before returning, so a
 * guard from an earlier read of the same path does not linger. Parsed text is not judged here: the
 * caller checks the document and, if it is the wrong one, calls KeepDamagedSave after the read,
 * because the read itself has just set the guard to NONE.
 */
#include "data/JsonFile.h"

#include "data/FileCaps.h"
#include "data/ZoDataSaveLoadEncrypt.h"
#include "engine/os/Env.h"

using Guard = ZoDataSaveLoadEncrypt::eSAVE_GUARD;

eSAVE_LOAD ReadSaveFile(const std::string& path, json98::Json& doc) {
    ZoDataSaveLoadEncrypt reader;
    const bool read = reader.LoadJson(true, path, filecaps::kSaveFile);
    const engine::Status& s = reader.m_loadStatus;
    if (read) {
        ZoDataSaveLoadEncrypt::sGuardPath(path, Guard::NONE);
        doc = json98::Json::parse(reader.m_strText);
        return eSAVE_LOAD::READ;
    }
    if (s.isNotFound()) {
        ZoDataSaveLoadEncrypt::sGuardPath(path, Guard::NONE);
        return eSAVE_LOAD::MISSING;
    }
    // This case must come before the general damaged one, which would set KEEP_DAMAGED for a
    // folder too.
    if (s.isDamaged() && !engine::env()->fileExists(path)) {
        // A folder: nothing to keep, and every save of it fails and is named.
        ZoDataSaveLoadEncrypt::sGuardPath(path, Guard::NONE);
        engine::env()->writeError("[ERROR] Save file is a folder, no save can replace it: " + path + "\n");
        return eSAVE_LOAD::DAMAGED;
    }
    if (s.isDamaged()) {
        ZoDataSaveLoadEncrypt::sGuardPath(path, Guard::KEEP_DAMAGED);
        engine::env()->writeError("[ERROR] Save file damaged (" + s.message() + "), kept as " + path +
                                  ".damaged at the next save: " + path + "\n");
        return eSAVE_LOAD::DAMAGED;
    }
    // Taking it for a missing file would let the next save destroy what the player has.
    ZoDataSaveLoadEncrypt::sGuardPath(path, Guard::PROTECT);
    engine::env()->writeError("[ERROR] Save file could not be read (" + s.message() +
                              "), not saved over in this run: " + path + "\n");
    return eSAVE_LOAD::UNREADABLE;
}

void KeepDamagedSave(const std::string& path, const char* what) {
    ZoDataSaveLoadEncrypt::sGuardPath(path, Guard::KEEP_DAMAGED);
    engine::env()->writeError(std::string("[ERROR] Save file holds no ") + what + ", kept as " + path +
                              ".damaged at the next save: " + path + "\n");
}
