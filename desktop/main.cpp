// tovanis: the desktop host. It plays the phone's host side: it loads the game (the library
// entry), makes the view, launches the application, runs frames, prints each scene change, and
// answers the game's consent request as told. Three ways to run:
// - headless (the default): the real clock (or frames back to back with --fast); a scripted player
//   agrees to the terms when asked, goes from the title to the map, plays the current level
//   `--levels` times (one line per outcome) and leaves through the map's quit popup, so a run ends
//   the way a player ends the app: through the game's own quit path, with every save on disk;
// - --shots DIR: the same player, headless, on fixed 1/60 s frames without waiting; the painted
//   frame goes to a PNG whenever a new screen has come in and at each frame of --shot-at;
// - --window: the painted frame in a window on the real clock, sound through the default device,
//   a person at the mouse and keys; closing the window takes the game's quit path.
//
// Exit status: 0 when the game ended itself with every save on disk; 1 for bad options, a data
// folder that cannot be made or one another tovanis is using; 2 when the frame limit came first;
// 3 when a save file could not be written (each is named on the error stream). Missing or damaged
// packaged files are named once each: at exit, or with --verbose as they are found.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DesktopOptions.h"
#include "DesktopScript.h"
#include "DesktopServices.h"
#include "DesktopWindow.h"
#include "data/ZoDataSaveLoadEncrypt.h"
#include "engine/core/Application.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/os/AtomicFile.h"
#include "engine/os/Env.h"
#include "engine/raster/MixerAudio.h"
#include "engine/raster/Rasterizer.h"
#include "engine/raster/SkeletonPainter.h"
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

// A PNG of the painted frame in the shots folder, named by frame and scene; prints its name.
void Shoot(engine::Rasterizer* raster, const std::string& dir, uint64_t frame, const std::string& scene) {
    raster->paint(engine::Director::getInstance());
    char name[64];
    std::snprintf(name, sizeof name, "%05llu_%s.png", static_cast<unsigned long long>(frame), scene.c_str());
    const std::string path = dir + "/" + name;
    std::string error;
    if (raster->saveFrame(path, &error)) {
        std::printf("shot: %s\n", path.c_str());
    } else {
        std::fprintf(stderr, "tovanis: %s\n", error.c_str());
    }
}

std::string RunningSceneName() {
    const auto* scene = dynamic_cast<const ZoScene*>(engine::Director::getInstance()->getRunningScene());
    return scene ? SceneName(scene->m_iSceneType) : std::string("none");
}

// The game's own quit: the quit popup's "quit" on the screen shown, or the end when none is.
void QuitThroughTheGame() {
    if (ZoScene::s_pNowScene) {
        ZoScene::s_pNowScene->HideQuitPopup(0);
    } else {
        engine::Director::getInstance()->end();
    }
}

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

    const bool shots = !options.shotsDir.empty();
    if (shots) {
        std::error_code ec;
        std::filesystem::create_directories(options.shotsDir, ec);
        if (ec) {
            std::fprintf(stderr, "tovanis: cannot make the shots folder %s\n", options.shotsDir.c_str());
            return 1;
        }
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
        DesktopServices services(env->writableDir(), options.verbose, options.fast || shots);

        engine::Director* director = engine::Director::getInstance();
        nativeInit();
        director->setView(
            engine::View::create("Tovanis", engine::Size(float(options.width), float(options.height))));
        engine::Application* app = engine::Application::getInstance();
        app->initGLContextAttrs();
        app->applicationDidFinishLaunching();

        engine::Rasterizer raster;
        engine::addSkeletonPainter(&raster);
        std::unique_ptr<DesktopWindow> window;
        engine::MixerAudio audio;
        if (options.window) {
            window = std::make_unique<DesktopWindow>();
            std::string why;
            if (!window->Open("Tovanis", options.width, options.height, &why)) {
                std::printf("tovanis: no display (%s): running headless\n", why.c_str());
                window.reset();
            } else if (audio.open(&why)) {
                engine::AudioEngine::setBackend(&audio);
            } else {
                std::printf("tovanis: no sound device (%s): playing silent\n", why.c_str());
            }
        }
        // A person in the window plays as long as they like; the scripted player has a limit.
        const long frameLimit = window && !options.frameLimitGiven ? 0 : options.frameLimit;

        DesktopScript player(options.levels, options.videos, options.daily);
        const engine::Scene* shown = nullptr;
        bool quitting = false;
        bool sceneShotDue = false;
        const int64_t frameMicros = static_cast<int64_t>(director->getAnimationInterval() * 1e6);
        int64_t last = env->monotonicMicros();
        for (long frame = 0; frameLimit == 0 || frame < frameLimit; ++frame) {
            const int64_t start = env->monotonicMicros();
            // A stall (a debugger, a busy machine) must not turn into one huge step.
            const bool fixedStep = options.fast || shots;
            const double dt =
                fixedStep ? frameMicros / 1e6 : std::min(0.1, static_cast<double>(start - last) / 1e6);
            last = start;
            if (window && !window->Pump(director) && !quitting) {
                quitting = true;
                QuitThroughTheGame();
            }
            director->tick(static_cast<float>(dt));
            if (director->isEnded()) {
                status = 0;
                break;
            }
            const uint64_t ticks = director->getTotalFrames();
            if (director->getRunningScene() != shown) {
                shown = director->getRunningScene();
                if (dynamic_cast<const ZoScene*>(shown))
                    std::printf("scene: %s\n", RunningSceneName().c_str());
                sceneShotDue = shots;
                std::fflush(stdout);
            }
            // A scene's shot waits for its change (the loading cover) to end, so it shows the screen.
            const bool sceneShot = sceneShotDue && !ZoScene::s_bChangeScene;
            if (sceneShot || (shots && std::find(options.shotFrames.begin(), options.shotFrames.end(),
                                                 long(ticks)) != options.shotFrames.end())) {
                sceneShotDue = sceneShotDue && !sceneShot;
                Shoot(&raster, options.shotsDir, ticks, RunningSceneName());
                std::fflush(stdout);
            }
            if (window) {
                raster.paint(director);
                window->Present(raster.frame());
            } else {
                player.Step(dt);
            }
            // Shots step the game's clock without waiting for the wall clock, but the save writers
            // run on it: a millisecond a frame lets them keep up. --fast does not wait at all.
            const int64_t spent = env->monotonicMicros() - start;
            const int64_t due = shots ? 1000 : options.fast ? 0 : frameMicros;
            if (spent < due) env->sleepMicros(due - spent);
        }
        if (status != 0) std::fprintf(stderr, "tovanis: gave up after %ld frames\n", frameLimit);

        engine::AudioEngine::setBackend(nullptr);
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
