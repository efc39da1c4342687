// One frame of the world map while a finger scrolls it, with all 840 levels unlocked: the drag
// step, the frame's logic (actions, timers, culling) and the render pass. Target: under 0.5 ms of
// CPU a frame.
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>

#include "data/DataMgr.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/ui/SpriteFrameCache.h"
#include "meta/MapView.h"
#include "support/MemEnv.h"
#include "support/PlayDriver.h"
#include "support/Stepper.h"

namespace {

constexpr float kViewHeight = 313.0f;  // the map between the frames of a 320 x 480 screen
constexpr float kStep = 6.0f;          // points the finger moves each frame
constexpr int kStepsEachWay = 400;     // then it turns, so the list stays inside its range

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_MapScrollFrame(benchmark::State& state) {
    ptest::HeadlessEngine world;
    world.env().overlayAssets(TOV_ASSET_DIR);
    engine::FileUtils::getInstance()->reset();
    auto data = std::make_unique<DataMgr>();
    data->unlockLevel = MapLayout::kLevels + 1;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("px/map.plist");
    auto* view = new MapView(kViewHeight);
    world.scene()->addChild(view);
    view->release();
    ptest::Stepper step;
    step.tick();

    engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
    engine::Vec2 finger(160.0f, kViewHeight / 2);
    input->dispatchTouchBegan(0, finger);
    int moved = 0;
    float direction = -1.0f;  // the list opens at its end: scroll back towards level 1 first
    double cpu = 0.0;
    double frames = 0.0;
    for (auto _ : state) {
        const double start = ThreadCpuMs();
        finger.y += direction * kStep;
        input->dispatchTouchMoved(0, finger);
        step.tick();
        cpu += ThreadCpuMs() - start;
        frames += 1;
        if (++moved == kStepsEachWay) {
            moved = 0;
            direction = -direction;
        }
    }
    input->dispatchTouchEnded(0, finger);
    state.counters["frame_cpu_us"] = cpu / frames * 1e3;
    state.counters["rows_shown"] = view->m_iShowCount + 1;
    world.scene()->removeAllChildren();
    step.tick();
    data.reset();
}
BENCHMARK(BM_MapScrollFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
