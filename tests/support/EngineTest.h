#pragma once
// The engine test fixture: a clean engine per test, a 640 × 960 frame at the game's design
// resolution (320 × 480 points, content scale 2) and a running blank scene, a frame stepper, and
// checks at the end that no misuse went unexpected and no engine object outlived the test.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "support/Stepper.h"

namespace ptest {

// Back to a fresh engine: the director's reset (scenes, actions, timers, listeners, main queue,
// frame hooks, view, caches) and the test support's own logs.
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

    Stepper step;

private:
    engine::Scene* scene_ = nullptr;
    std::unique_ptr<MisuseCapture> misuse_;
    size_t liveAtStart_ = 0;
    std::map<std::string, size_t> liveTypesAtStart_;
};

}  // namespace ptest
