#pragma once
// The engine test fixture: a clean engine per test, its own Env (files in memory, an asset root
// that reads through to a real folder, a writable directory of its own, clocks that advance with
// each tick), a 640 × 960 frame at the game's design resolution (320 × 480 points, content scale 2)
// with a running blank scene, a frame stepper, and checks at the end that no misuse went unexpected
// and no engine object outlived the test (so a test holds no engine object past its body).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "support/MemEnv.h"
#include "support/Stepper.h"

namespace ptest {

// Back to a fresh engine: the task pool finishes and forgets its tasks, the director resets
// (scenes, actions, timers, listeners, main queue, frame hooks, view, caches), the search paths
// return to the asset root, the engine's random source is seeded from env(), and the test
// support's own logs are cleared.
void resetEngineState();

// Collects misuse reports while it lives (instead of asserting).
class MisuseCapture {
public:
    MisuseCapture();
    ~MisuseCapture();
    MisuseCapture(const MisuseCapture&) = delete;
    MisuseCapture& operator=(const MisuseCapture&) = delete;

    const std::vector<std::string>& reports() const { return reports_; }
    // Removes and returns the reports so far.
    std::vector<std::string> take();

private:
    std::vector<std::string> reports_;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Director* director() const { return engine::Director::getInstance(); }
    // The running scene made for the test.
    engine::Scene* scene() const { return scene_; }
    uint64_t frame() const { return director()->getTotalFrames(); }

    // Fails unless a misuse containing `part` was reported since the last check; consumes all.
    void expectMisuse(const std::string& part);

    // The test's Env, installed as engine::env(). Asset root "/assets", reading through to the
    // packaged assets (TOV_ASSET_DIR); writable directory "/writable".
    MemEnv& env() { return *env_; }
    // Reads under the asset root go to `folder` instead (a fixture root); "" for none.
    void useAssetFolder(const std::string& folder);

    // A plain node at `at` on the test's scene.
    engine::Node* addNode(engine::Vec2 at = engine::Vec2::ZERO);
    // The first step of actions run so far (it takes no time), then `seconds` of frames.
    void play(double seconds) {
        step.tick();
        step.runFor(seconds);
    }

    Stepper step;

private:
    std::unique_ptr<MemEnv> env_;
    int clockListener_ = 0;
    engine::Scene* scene_ = nullptr;
    std::unique_ptr<MisuseCapture> misuse_;
    size_t liveAtStart_ = 0;
    std::map<std::string, size_t> liveTypesAtStart_;
};

}  // namespace ptest
