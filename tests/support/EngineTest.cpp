/*
 * Gives each test a fresh engine with an in-memory environment, a view and a running scene, then
 * checks that the test left nothing behind. SetUp records the live object counts and starts
 * collecting misuse reports. TearDown resets the engine and fails the test for unclaimed reports
 * or a changed object count.
 */
#include "support/EngineTest.h"

#include <cmath>

#include "engine/core/Diagnostics.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/TaskPool.h"
#include "engine/core/View.h"
#include "support/Inject.h"

namespace ptest {

// The environment must already be set, because the random seed is read from it.
void resetEngineState() {
    engine::TaskPool::getInstance()->shutdown();
    engine::TaskPool::getInstance()->setMode(engine::TaskPool::Mode::Threaded);
    engine::Director::getInstance()->reset();
    engine::FileUtils::getInstance()->reset();
    engine::seedRandom(engine::env()->randomSeed());
    clearDroppedInjections();
}

MisuseCapture::MisuseCapture() {
    engine::setMisuseSink([this](const std::string& what) { reports_.push_back(what); });
}

// The sink holds a pointer to this object, so it has to be removed before the object goes.
MisuseCapture::~MisuseCapture() { engine::setMisuseSink(nullptr); }

std::vector<std::string> MisuseCapture::take() {
    std::vector<std::string> out;
    out.swap(reports_);
    return out;
}

void EngineTest::SetUp() {
    env_ = std::make_unique<MemEnv>();
    env_->overlayAssets(TOV_ASSET_DIR);
    engine::setEnv(env_.get());
    // The fake clocks follow the stepped time exactly, however many frames pass.
    clockListener_ = addTickListener([this, elapsed = 0.0, micros = int64_t(0)](double dt) mutable {
        elapsed += dt;
        // Rounding the running total instead of each step stops errors adding up: ticks of 1/60 s
        // advance the clock by 16667, 16666 and 16667 microseconds, exactly 50000 after three.
        const int64_t now = std::llround(elapsed * 1e6);
        env_->clock().advanceMicros(now - micros);
        micros = now;
    });
    resetEngineState();
    // Counted after the reset and before the view and scene exist, so TearDown expects those two
    // to be gone as well.
    liveAtStart_ = engine::liveObjectCount();
    liveTypesAtStart_ = engine::liveObjectCountsByType();
    misuse_ = std::make_unique<MisuseCapture>();

    const engine::Size frameSize(640, 960);
    engine::View* view = engine::View::create("test", frameSize);
    director()->setView(view);
    director()->setContentScaleFactor(engine::kContentScale);
    view->setDesignResolutionSize(engine::kDesignWidth, engine::kDesignHeight, engine::fitRuleFor(frameSize));

    scene_ = engine::Scene::create();
    director()->runWithScene(scene_);
    step.tick();
    ASSERT_EQ(director()->getRunningScene(), scene_);
}

void EngineTest::TearDown() {
    // Misuse is still being captured here, so reports raised by the reset itself also fail the
    // test.
    resetEngineState();
    scene_ = nullptr;
    removeTickListener(clockListener_);
    const std::vector<std::string> left = misuse_->take();
    misuse_.reset();
    for (const std::string& m : left) ADD_FAILURE() << "unexpected misuse: " << m;

    const size_t live = engine::liveObjectCount();
    if (live != liveAtStart_) {
        std::string diff;
        for (const auto& kv : engine::liveObjectCountsByType()) {
            const size_t before = liveTypesAtStart_.count(kv.first) ? liveTypesAtStart_[kv.first] : 0;
            if (kv.second != before)
                diff += " " + kv.first + " " + std::to_string(before) + "->" + std::to_string(kv.second);
        }
        ADD_FAILURE() << "engine objects outlived the test (" << liveAtStart_ << " -> " << live
                      << "):" << diff;
    }
    engine::setEnv(nullptr);
    engine::FileUtils::getInstance()->reset();
}

void EngineTest::useAssetFolder(const std::string& folder) {
    env_->overlayAssets(folder);
    engine::FileUtils::getInstance()->reset();
}

// Takes every report collected so far, matching or not, so TearDown no longer complains about them
// and a second call needs new ones.
void EngineTest::expectMisuse(const std::string& part) {
    const std::vector<std::string> got = misuse_->take();
    for (const std::string& m : got) {
        if (m.find(part) != std::string::npos) return;
    }
    std::string all;
    for (const std::string& m : got) all += "\n  " + m;
    ADD_FAILURE() << "expected a misuse report containing \"" << part
                  << "\"; got:" << (all.empty() ? " none" : all);
}

engine::Node* EngineTest::addNode(engine::Vec2 at) {
    engine::Node* n = engine::Node::create();
    n->setPosition(at);
    scene()->addChild(n);
    return n;
}

}  // namespace ptest
