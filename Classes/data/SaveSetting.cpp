/*
 * Loads the player's switches at start-up and hands them over for saving. Loading goes through
 * ReadSaveFile, so the path's guard is set before a later save.
 */
#include "data/SaveSetting.h"

#include "data/JsonFile.h"
#include "data/SaveHandOff.h"
#include "engine/core/FileUtils.h"

using json98::Json;

std::string SaveSetting::sFilePath() {
    return engine::FileUtils::getInstance()->getWritablePath() + kFileName;
}

bool SaveSetting::LoadSettingFile() {
    Json doc;
    const std::string path = sFilePath();
    // The other three outcomes leave before any switch is assigned, so the members keep their
    // values.
    if (ReadSaveFile(path, doc) != eSAVE_LOAD::READ) return false;
    const Json& constDoc = doc;
    // Damaged text parses to no object and leaves every switch on.
    if (constDoc.type() != json98::JSON_OBJECT) KeepDamagedSave(path, "settings");
    version = constDoc["version"].int_value(1);
    bgm = constDoc["bgm"].bool_value(true);
    fx = constDoc["fx"].bool_value(true);
    push = constDoc["push"].bool_value(true);
    return true;
}

void SaveSetting::SaveSettingFile() {
    // Captures copies instead of `this`: the text is built on the IO worker while the main thread
    // may change the switches.
    SaveHandOff::sHandOff(sFilePath(), [bgm = bgm, fx = fx, push = push] {
        Json doc;
        doc["version"] = 1;
        doc["bgm"] = bgm;
        doc["fx"] = fx;
        doc["push"] = push;
        return doc.dump();
    });
}
