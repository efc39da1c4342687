// The software back end: one frame painted offscreen at 640 × 960 from the render pass's draw
// list. Target: under 4 ms a frame on one core (a quarter of the 60 fps budget) for the busiest
// built screen; here the play screen with a level's board, and a synthetic 2,000-sprite scene
// for scale (the title is in raster_title_bench.cpp).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Renderer.h"
#include "engine/os/Env.h"
#include "engine/raster/Rasterizer.h"
#include "engine/raster/SkeletonPainter.h"
#include "engine/ui/Sprite.h"
#include "puzzle/PuzzleTypes.h"
#include "support/MemEnv.h"
#include "support/PlayDriver.h"
#include "support/Stepper.h"

namespace {

std::string Board(unsigned seed) {
    srand(seed);
    std::ostringstream out;
    out << "spawn: 111111111\ncolours: 1 1 1 1 1 0\n";
    for (int y = 8; y >= 0; --y) {
        for (int x = 0; x < 9; ++x) out << rand() % 5 + 1 << ' ';
        out << '\n';
    }
    return out.str();
}

// TOV_BENCH_SHOT=PREFIX saves each benchmark's frame as PREFIX_NAME.png, to see what was measured.
// The headless engine's in-memory files, reading through to the packaged assets.
void UsePackagedAssets() {
    if (auto* mem = dynamic_cast<ptest::MemEnv*>(engine::env())) mem->overlayAssets(TOV_ASSET_DIR);
    engine::FileUtils::getInstance()->reset();
}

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

void BM_PlayScreenFrame(benchmark::State& state) {
    ptest::HeadlessEngine world;
    UsePackagedAssets();
    ptest::StageScript stage;
    stage.board = Board(7);
    stage.seed = 7;
    stage.moves = 30;
    stage.goals = {{MISSION_COLOR, COLOR_RED, 100000}};
    ptest::LevelScript level;
    level.stages.push_back(stage);
    ptest::PlayDriver driver(world.scene(), level);
    ptest::Stepper().runFor(1.0);
    engine::Rasterizer raster;
    engine::addSkeletonPainter(&raster);
    Paint(state, raster, "play");
}
BENCHMARK(BM_PlayScreenFrame)->Unit(benchmark::kMillisecond);

// 2,000 sprites of 32 and 48 pixels, a quarter turned, an eighth translucent.
void BM_TwoThousandSprites(benchmark::State& state) {
    ptest::HeadlessEngine world;
    UsePackagedAssets();
    srand(3);
    for (int i = 0; i < 2000; ++i) {
        engine::Sprite* s = engine::Sprite::create(i % 2 ? "popup/gold.png" : "item/no_1.png");
        s->setPosition(float(rand() % 320), float(rand() % 480));
        if (i % 4 == 0) s->setRotation(float(rand() % 360));
        if (i % 8 == 0) s->setOpacity(160);
        world.scene()->addChild(s);
    }
    ptest::Stepper().tick();
    engine::Rasterizer raster;
    Paint(state, raster, "sprites");
}
BENCHMARK(BM_TwoThousandSprites)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
