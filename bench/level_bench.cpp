// A whole 30-move level played headless by the play driver with the real piece and panel views,
// frames of 1/60 s: the player takes
// the controller's possible swaps until the moves are gone. Target: under 100 ms of CPU for the
// level (about 3,000 frames); the counters give the mean and the worst CPU time of one frame
// against the 16.7 ms budget of 60 frames per second.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "play/SpineMgr.h"
#include "puzzle/PuzzleTypes.h"
#include "support/PlayDriver.h"

namespace {

constexpr int kMoves = 30;
constexpr int kFrameCap = 20000;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Five colours at random, refilled from the top.
std::string LevelBoard(unsigned seed) {
    srand(seed);
    std::ostringstream out;
    out << "spawn: 111111111\ncolours: 1 1 1 1 1 0\n";
    for (int y = 8; y >= 0; --y) {
        for (int x = 0; x < 9; ++x) out << rand() % 5 + 1 << ' ';
        out << '\n';
    }
    return out.str();
}

ptest::LevelScript ThirtyMoveLevel(unsigned seed) {
    ptest::StageScript stage;
    stage.board = LevelBoard(seed);
    stage.seed = seed;
    stage.moves = kMoves;
    stage.goals = {{MISSION_COLOR, COLOR_RED, 100000}};
    ptest::LevelScript level;
    level.stages.push_back(stage);
    return level;
}

void BM_ThirtyMoveLevel(benchmark::State& state) {
    ptest::HeadlessEngine world;
    // The real views: every piece holds an instance of the piece skeleton.
    SpineMgr::sInitSkeletonData();
    if (!SpineMgr::sGetSkeletonData(0)) state.SkipWithError("the piece skeleton did not load");
    unsigned seed = 1;
    double frames = 0, levels = 0, frameSum = 0, worst = 0, levelSum = 0, moves = 0;
    for (auto _ : state) {
        ptest::PlayDriver driver(world.scene(), ThirtyMoveLevel(seed++));
        double last = ThreadCpuMs();
        driver.afterFrame = [&] {
            double now = ThreadCpuMs();
            worst = std::max(worst, now - last);
            frameSum += now - last;
            last = now;
        };
        const double start = ThreadCpuMs();
        ptest::PlayResult result = driver.Play(kFrameCap);
        levelSum += ThreadCpuMs() - start;
        if (!result.ended || result.usedMove != kMoves)
            state.SkipWithError("the level did not play its 30 moves");
        frames += result.frames;
        moves += result.usedMove;
        levels += 1;
    }
    state.counters["level_cpu_ms"] = levelSum / levels;
    state.counters["frames_per_level"] = frames / levels;
    state.counters["frame_mean_us"] = frameSum / frames * 1e3;
    state.counters["frame_worst_us"] = worst * 1e3;
    state.counters["worst_of_budget_pct"] = worst / kFrameBudgetMs * 100.0;
    state.counters["moves_per_level"] = moves / levels;
}
BENCHMARK(BM_ThirtyMoveLevel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
