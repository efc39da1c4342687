// Path file fuzzing: any bytes as the reward-coin, bubble and map-decoration path files load
// without a crash, keep every value in its range and give each point list no more points than the
// file has list elements.
//
// Input: the text of a path file, served as every one of them.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "data/DataMgr.h"
#include "data/PathData.h"
#include "engine/core/FileUtils.h"
#include "engine/os/Env.h"
#include "engine/ui/AssetLog.h"

namespace {

// Serves the path files from memory; nothing else exists.
class PathFilesEnv : public engine::EnvWrapper {
public:
    explicit PathFilesEnv(engine::Env* target) : EnvWrapper(target) {}
    std::string file;

    static bool IsPathFile(const std::string& path) {
        return path.rfind("/fuzz-assets/play/", 0) == 0 && path.size() > 5 &&
               path.compare(path.size() - 5, 5, ".json") == 0;
    }
    engine::Status readFile(const std::string& path, std::string* bytes) override {
        bytes->clear();
        if (!IsPathFile(path)) return engine::Status::NotFound(path);
        *bytes = file;
        return engine::Status::OK();
    }
    bool fileExists(const std::string& path) override { return IsPathFile(path); }
    std::string writableDir() override { return "/fuzz"; }
    std::string assetRoot() override { return "/fuzz-assets"; }
    // Damaged inputs are named on the error stream; millions of them would only slow the run.
    void writeError(const std::string&) override {}
};

std::unique_ptr<engine::Env> g_posix;
PathFilesEnv* g_env = nullptr;
DataMgr* g_dm = nullptr;

void Check(bool ok) {
    if (!ok) std::abort();
}

template <size_t N>
void CheckNonNegative(const int (&values)[N]) {
    for (int v : values) Check(v >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_posix = engine::newPosixEnv("/fuzz-assets", "/fuzz");
    g_env = new PathFilesEnv(g_posix.get());
    engine::setEnv(g_env);
    engine::FileUtils::getInstance()->reset();
    g_dm = new DataMgr();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_env->file.assign(reinterpret_cast<const char*>(data), size);
    // Damaged inputs are noted in the asset log; one input's notes are all it needs to keep.
    engine::AssetLog::clear();
    // No list can have more elements than the text has bytes.
    const size_t maxPoints = size;

    DataMgr& dm = *g_dm;
    dm.bezierCoin = std::make_unique<stBezierCoinData>();
    dm.LoadBezierCoinJson();
    for (int v : dm.bezierCoin->opacity) Check(v >= 0 && v <= 255);
    CheckNonNegative(dm.bezierCoin->scale);
    CheckNonNegative(dm.bezierCoin->delay);
    CheckNonNegative(dm.bezierCoin->time);

    dm.splineBubble = std::make_unique<stSplineBubble>();
    dm.LoadSplineBubbleJson();
    CheckNonNegative(dm.splineBubble->scale);
    CheckNonNegative(dm.splineBubble->time);
    for (const stPathPoints& path : dm.splineBubble->points) Check(path.size() <= maxPoints);

    for (int row = 0; row < stSpline::kRows; ++row) {
        dm.splines[row] = std::make_unique<stSpline>();
        dm.LoadSplineJson(row);
        CheckNonNegative(dm.splines[row]->delay);
        CheckNonNegative(dm.splines[row]->count);
        for (const stPathPoints& path : dm.splines[row]->points) Check(path.size() <= maxPoints);
    }
    return 0;
}
