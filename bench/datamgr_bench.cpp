// Start-up of the data manager from the packaged tables and path files and a full set of save
// files (progress with 840 level records, time, settings). Target: under 20 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DataMgr.h"
#include "data/SaveSetting.h"
#include "data/ScrambleParams.h"
#include "engine/core/FileUtils.h"
#include "engine/os/Env.h"

namespace {

// Takes the text by value because it is scrambled in place; the caller's string stays readable. A
// file that cannot be opened aborts the run, as the timing would mean nothing without it.
void WriteScrambled(engine::Env* env, const std::string& path, std::string text) {
    scramble::Scramble(scramble::kSaveSet, reinterpret_cast<const uint8_t*>(text.data()),
                       reinterpret_cast<uint8_t*>(text.data()), text.size());
    std::unique_ptr<engine::WritableFile> file;
    if (!env->newWritableFile(path, &file).ok()) std::abort();
    file->append(text);
    file->sync();
    file->close();
}

std::string PlayedDocument() {
    stSaveSnapshot snap;
    snap.unlockLevel = 841;
    snap.playLevel = 840;
    snap.gold = 123456;
    snap.dailyTime = 1700000000;
    for (int level = 1; level <= DataMgr::kLastLevel; ++level) {
        // The values vary with the level: level 1 gets 1000 and 2, level 2 gets 2000 and 3, level
        // 3 gets 3000 and 1.
        snap.levels.push_back({level, stLevelStore{level * 1000, 1 + level % 3, 3, 1}});
    }
    json98::Json doc;
    snap.BuildDocument(doc);
    return doc.dump();
}

struct BenchEnv {
    std::string dir;
    std::unique_ptr<engine::Env> env;
    BenchEnv() {
        // A writable array, because mkdtemp puts the real name in place of the X characters.
        char name[] = "/tmp/datamgr_bench_XXXXXX";
        if (!mkdtemp(name)) std::abort();
        dir = name;
        env = engine::newPosixEnv(TOV_ASSET_DIR, dir);
        engine::setEnv(env.get());
        engine::FileUtils::getInstance()->reset();
        WriteScrambled(env.get(), DataMgr::sProgressFilePath(), PlayedDocument());
        WriteScrambled(env.get(), DataMgr::sTimeFilePath(), "{\"time\":30}");
        WriteScrambled(env.get(), SaveSetting::sFilePath(),
                       "{\"bgm\":true,\"fx\":false,\"push\":true,\"version\":1}");
    }
    ~BenchEnv() {
        // The global pointer is cleared first, since the env member is destroyed right after this
        // body.
        engine::setEnv(nullptr);
        std::filesystem::remove_all(dir);
    }
};

void BM_DataMgrStartUp(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the files are written once.
    static BenchEnv bench;
    {
        // A manager that found no files would start faster and give a flattering figure, so one is
        // checked before timing begins.
        DataMgr check;
        if (check.levelStores.size() != DataMgr::kLastLevel || check.GetShortString(2)[0] == '\0') {
            state.SkipWithError("the save files or the packaged tables were not read");
            return;
        }
    }
    for (auto _ : state) {
        // The manager is destroyed at the end of each pass, so the measured time includes its
        // destructor.
        auto dm = std::make_unique<DataMgr>();
        benchmark::DoNotOptimize(dm->totalStar);
    }
}
BENCHMARK(BM_DataMgrStartUp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
