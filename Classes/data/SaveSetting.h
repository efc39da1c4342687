#pragma once
// The player's switches (music, effects, daily reminders) and their file "<writable>/setting.jenc".
// Main thread; a save hands a copy of the switches to the IO worker.
#include <string>

class SaveSetting {
public:
    static constexpr const char* kFileName = "/setting.jenc";

    virtual ~SaveSetting() = default;

    // Reads the file at start-up. A missing or empty file keeps every switch on and returns false;
    // a present one returns true, missing keys keeping their defaults.
    bool LoadSettingFile();
    // Writes the switches as they are now, asynchronously. Every call writes once.
    void SaveSettingFile();

    static std::string sFilePath();

    int version = 1;
    bool bgm = true;
    bool fx = true;
    bool push = true;
};
