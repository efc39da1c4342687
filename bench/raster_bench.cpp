// The software back end: one frame painted offscreen at 640 × 960 from the render pass's draw
// list. Target: under 4 ms a frame on one core (a quarter of the 60 fps budget) for the busiest
// built screen (the title, in raster_title_bench.cpp); here the play screen as built so far and a
// synthetic 2,000-sprite scene for scale.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/raster/Rasterizer.h"
#include "engine/ui/Sprite.h"
#include "puzzle/PuzzleTypes.h"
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
    Paint(state, raster, "play");
}
BENCHMARK(BM_PlayScreenFrame)->Unit(benchmark::kMillisecond);

// 2,000 sprites (the engine's placeholder picture, as this engine sees no packaged files), a
// quarter turned, an eighth translucent.
void BM_TwoThousandSprites(benchmark::State& state) {
    ptest::HeadlessEngine world;
    srand(3);
    for (int i = 0; i < 2000; ++i) {
        engine::Sprite* s = engine::Sprite::create(i % 2 ? "popup/gold.png" : "item/no_1.png");
        s->setPosition(float(rand() % 320), float(rand() % 480));
        s->setScale(0.5f);  // 35 × 35 pixels, a board piece's size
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
