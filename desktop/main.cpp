// tovanis: the desktop host. It plays the phone's host side headless: it loads the game (the
// library entry), makes the view, launches the application, runs frames on the real clock (or back
// to back with --fast), prints each scene change, and answers the game's consent request as told.
// A scripted player agrees to the terms when asked, goes from the title to the map, plays the
// current level `--levels` times (one line per outcome) and leaves through the map's quit popup,
// so a run ends the way a player ends the app: through the game's own quit path, with every save
// on disk.
//
// Exit status: 0 when the game ended itself with every save on disk; 1 for bad options, a data
// folder that cannot be made or one another tovanis is using; 2 when the frame limit came first;
// 3 when a save file could not be written (each is named on the error stream). Missing or damaged
// packaged files are named once each: at exit, or with --verbose as they are found.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DesktopOptions.h"
#include "DesktopScript.h"
#include "data/ZoDataSaveLoadEncrypt.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/os/AtomicFile.h"
#include "engine/os/Env.h"
#include "engine/ui/AssetLog.h"
#include "frame/GameApplication.h"
#include "frame/ZoScene.h"
#include "host/HostBridge.h"
#include "host/NativeEntries.h"
#include "host/StandInHost.h"

namespace {

void ScriptConsent(const DesktopOptions& options, host::StandInHost* host) {
    if (options.consent == "never") {
        host->neverAnswerCommand3();
    } else {
        host->answerCommand3(options.consent == "inside" ? host::StandInHost::kStatusInsideRegion
                                                         : host::StandInHost::kStatusOutsideRegion,
                             options.consentDelay);
    }
}

std::string AssetLine(const engine::AssetLogEntry& entry) {
    return std::string(engine::assetKindName(entry.kind)) + " " + entry.name + ": " + entry.detail;
}

// The asset log's entries of the run, each kind and name once, in the order they came.
class AssetProblems {
public:
    explicit AssetProblems(bool verbose) {
        engine::AssetLog::setListener([this, verbose](const engine::AssetLogEntry& entry) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!seen_.insert({int(entry.kind), entry.name}).second) return;
                lines_.push_back(AssetLine(entry));
            }
            if (verbose) std::fprintf(stderr, "tovanis: %s\n", AssetLine(entry).c_str());
        });
    }
    ~AssetProblems() { engine::AssetLog::setListener(nullptr); }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::set<std::pair<int, std::string>> seen_;
    std::vector<std::string> lines_;
};

}  // namespace

int main(int argc, char** argv) {
    DesktopOptions options;
    std::string error;
    if (!ParseDesktopOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "tovanis: %s\n%s", error.c_str(), DesktopUsage());
        return 1;
    }
    if (options.help) {
        std::printf("%s", DesktopUsage());
        return 0;
    }

    std::unique_ptr<engine::Env> env = engine::newPosixEnv(options.assetDir, options.dataDir);
    if (!env->createDir(env->writableDir()).ok()) {
        std::fprintf(stderr, "tovanis: cannot make the data folder %s\n", env->writableDir().c_str());
        return 1;
    }
    // Two games on one folder would each take the other's saves for their own.
    std::unique_ptr<engine::FileLock> folderLock;
    const engine::Status locked = env->lockFile(env->writableDir() + "/tovanis.lock", &folderLock);
    if (!locked.ok()) {
        std::fprintf(stderr, "tovanis: the data folder %s is in use by another tovanis (%s)\n",
                     env->writableDir().c_str(), locked.message().c_str());
        return 1;
    }
    engine::setEnv(env.get());
    std::printf("tovanis: data in %s\n", env->writableDir().c_str());
    AssetProblems assetProblems(options.verbose);
    // Without it every packaged image and sound is missing; that is one fault, named once.
    if (!env->fileExists(env->assetRoot() + "/manifest.txt"))
        engine::AssetLog::record(engine::AssetKind::MANIFEST, "manifest.txt", "missing");

    int status = 2;
    {
        host::StandInHost host;
        host.setLocale(options.locale);
        ScriptConsent(options, &host);
        host::setBridge(&host);
        host.attach();

        engine::Director* director = engine::Director::getInstance();
        nativeInit();
        director->setView(
            engine::View::create("Tovanis", engine::Size(float(options.width), float(options.height))));
        engine::Application* app = engine::Application::getInstance();
        app->initGLContextAttrs();
        app->applicationDidFinishLaunching();

        DesktopScript player(options.levels, options.daily);
        const engine::Scene* shown = nullptr;
        const int64_t frameMicros = static_cast<int64_t>(director->getAnimationInterval() * 1e6);
        int64_t last = env->monotonicMicros();
        for (long frame = 0; options.frameLimit == 0 || frame < options.frameLimit; ++frame) {
            const int64_t start = env->monotonicMicros();
            // A stall (a debugger, a busy machine) must not turn into one huge step.
            const double dt =
                options.fast ? frameMicros / 1e6 : std::min(0.1, static_cast<double>(start - last) / 1e6);
            last = start;
            director->tick(static_cast<float>(dt));
            if (director->isEnded()) {
                status = 0;
                break;
            }
            if (director->getRunningScene() != shown) {
                shown = director->getRunningScene();
                if (auto* scene = dynamic_cast<const ZoScene*>(shown))
                    std::printf("scene: %s\n", SceneName(scene->m_iSceneType).c_str());
                std::fflush(stdout);
            }
            player.Step(dt);
            const int64_t spent = env->monotonicMicros() - start;
            if (!options.fast && spent < frameMicros) env->sleepMicros(frameMicros - spent);
        }
        if (status != 0) std::fprintf(stderr, "tovanis: gave up after %ld frames\n", options.frameLimit);

        host.detach();
        GameApplication::sDestroyInstance();
        // A save handed to its writer during the teardown still lands before the process goes.
        for (int i = 0; i < 5000 && !ZoDataSaveLoadEncrypt::WaitSaveDone(); ++i) env->sleepMicros(1000);
        host::setBridge(nullptr);
    }
    if (!options.verbose) {
        for (const std::string& line : assetProblems.lines())
            std::fprintf(stderr, "tovanis: %s\n", line.c_str());
    }
    const auto unwritten = engine::unwrittenFiles();
    for (const auto& [path, why] : unwritten)
        std::fprintf(stderr, "tovanis: not saved: %s (%s)\n", path.c_str(), why.c_str());
    if (!unwritten.empty()) {
        status = 3;
    } else if (status == 0) {
        std::printf("tovanis: the game ended\n");
    }
    engine::setEnv(nullptr);
    return status;
}
