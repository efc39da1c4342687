// Feeds arbitrary bytes as the progress, time and settings files to their loaders and checks that
// what they leave in the data manager is in range and survives a save and reload unchanged.
//
// Input: byte 0 picks the file(s) and whether the rest is taken as the file's raw bytes or as plain
// text that is scrambled first (so the fuzzer can reach the document's structure).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "data/DataMgr.h"
#include "data/SaveSetting.h"
#include "data/ScrambleParams.h"
#include "engine/core/FileUtils.h"
#include "engine/os/Env.h"

namespace {

// Serves the save files from memory; everything else goes to the POSIX Env.
class SaveFilesEnv : public engine::EnvWrapper {
public:
    explicit SaveFilesEnv(engine::Env* target) : EnvWrapper(target) {}
    std::string files[3];
    std::string paths[3];

    engine::Status readFile(const std::string& path, std::string* bytes) override {
        bytes->clear();
        for (int i = 0; i < 3; ++i) {
            if (path == paths[i]) {
                if (files[i].empty()) return engine::Status::NotFound(path);
                *bytes = files[i];
                return engine::Status::OK();
            }
        }
        return engine::Status::NotFound(path);
    }
    bool fileExists(const std::string& path) override {
        for (int i = 0; i < 3; ++i) {
            if (path == paths[i]) return !files[i].empty();
        }
        return false;
    }
    // A fixed clock: the reload must see the same "now" as the load.
    int64_t unixSeconds() override { return 1800000000; }
    std::string writableDir() override { return "/fuzz"; }
    std::string assetRoot() override { return "/fuzz-assets"; }
    // Damaged inputs are named on the error stream; millions of them would only slow the run.
    void writeError(const std::string&) override {}
};

std::unique_ptr<engine::Env> g_posix;
SaveFilesEnv* g_env = nullptr;
DataMgr* g_dm = nullptr;

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckRanges(const DataMgr& dm) {
    Check(dm.unlockLevel >= 1 && dm.unlockLevel <= DataMgr::kLastLevel + 1);
    Check(dm.playLevel >= 1 && dm.playLevel <= DataMgr::kLastLevel + 1);
    for (int count : dm.boosterCount) Check(count >= 0 && count <= DataMgr::kMaxBoosterCount);
    Check(dm.dailyTime >= 0);
    int stars = 0;
    for (const auto& entry : dm.levelStores) {
        const stLevelStore& store = *entry.second;
        Check(store.star >= 0 && store.star <= 3);
        stars += store.star;
    }
    Check(stars == dm.totalStar);
    Check(dm.newUserMinutes >= 0);
}

void ResetFields(DataMgr& dm) {
    dm.InitSaveData();
    dm.dailyTime = 0;
    dm.usedDailyByAd = false;
    dm.rated = false;
    dm.notificationTime = 0;
    dm.newUserMinutes = 0;
    dm.setting = SaveSetting();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_posix = engine::newPosixEnv("/fuzz-assets", "/fuzz");
    g_env = new SaveFilesEnv(g_posix.get());
    engine::setEnv(g_env);
    engine::FileUtils::getInstance()->reset();
    g_env->paths[0] = DataMgr::sProgressFilePath();
    g_env->paths[1] = DataMgr::sTimeFilePath();
    g_env->paths[2] = SaveSetting::sFilePath();
    g_dm = new DataMgr();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (mode & 0x80) {
        scramble::Scramble(scramble::kSaveSet, reinterpret_cast<const uint8_t*>(bytes.data()),
                           reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    }
    for (int i = 0; i < 3; ++i)
        g_env->files[i] = (mode & (1 << i)) || (mode & 7) == 0 ? bytes : std::string();

    DataMgr& dm = *g_dm;
    ResetFields(dm);
    dm.LoadDataJsonFile();
    dm.LoadNewUserTimeFile();
    dm.setting.LoadSettingFile();
    CheckRanges(dm);

    // What was loaded must come back unchanged from its own document.
    json98::Json first;
    dm.GetSaveDataJsonString(first);
    const std::string text = first.dump();
    ResetFields(dm);
    json98::Json reread = json98::Json::parse(text);
    dm.LoadDataByJson(reread, false);
    json98::Json second;
    dm.GetSaveDataJsonString(second);
    Check(second.dump() == text);
    return 0;
}
