// The software back end on the title screen: one frame painted offscreen at 640 × 960 (see
// raster_bench.cpp for the target). In a program of its own, since the launched game stays up
// until the process ends.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/View.h"
#include "engine/os/Env.h"
#include "engine/raster/Rasterizer.h"
#include "frame/ZoScene.h"
#include "host/HostBridge.h"
#include "host/NativeEntries.h"
#include "host/StandInHost.h"

namespace {

// TOV_BENCH_SHOT=PREFIX saves each benchmark's frame as PREFIX_NAME.png, to see what was measured.
void Paint(benchmark::State& state, engine::Rasterizer& raster, const char* name) {
    engine::Director* director = engine::Director::getInstance();
    raster.paint(director);  // pictures decoded once, outside the timing
    if (const char* out = std::getenv("TOV_BENCH_SHOT"))
        raster.saveFrame(std::string(out) + "_" + name + ".png", nullptr);
    for (auto _ : state) {
        raster.paint(director);
        benchmark::DoNotOptimize(raster.frame().data.data());
    }
    state.counters["draw_entries"] = double(director->getRenderer()->getDrawList().size());
}

// The game launched as the desktop host launches it, on the packaged assets, stepped to its title
// screen with the opening over: the busiest screen the game builds today. Launched once per process
// (the benchmark runs its body several times) and left running.
bool LaunchToTitleOnce() {
    static int state = 0;  // 0 not yet, 1 on the title, 2 failed
    if (state != 0) return state == 1;
    state = 2;
    static char dir[] = "/tmp/tovanis-bench-XXXXXX";
    if (!mkdtemp(dir)) return false;
    static std::unique_ptr<engine::Env> env = engine::newPosixEnv(TOV_ASSET_DIR, dir);
    engine::setEnv(env.get());
    static host::StandInHost host;
    host.answerCommand3(host::StandInHost::kStatusOutsideRegion, 0);
    host::setBridge(&host);
    host.attach();
    engine::Director* director = engine::Director::getInstance();
    nativeInit();
    director->setView(engine::View::create("bench", engine::Size(640, 960)));
    engine::Application::getInstance()->initGLContextAttrs();
    engine::Application::getInstance()->applicationDidFinishLaunching();
    auto onTitle = [director] {
        auto* s = dynamic_cast<ZoScene*>(director->getRunningScene());
        return s && s->GetSceneType() == SCENE_MAIN && !ZoScene::s_bChangeScene;
    };
    for (int frames = 0; frames < 3000 && !onTitle(); ++frames) director->tick(float(engine::kFrameInterval));
    if (!onTitle()) return false;
    for (int i = 0; i < 60; ++i) director->tick(float(engine::kFrameInterval));  // the logo settles
    state = 1;
    return true;
}

void BM_TitleScreenFrame(benchmark::State& state) {
    if (!LaunchToTitleOnce()) {
        state.SkipWithError("the title never came");
        return;
    }
    engine::Rasterizer raster;
    Paint(state, raster, "title");
}
BENCHMARK(BM_TitleScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
