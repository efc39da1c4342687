// The test harness itself: frame stepping, capped waits that fail with a report, idle, injection
// and inspection.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Scheduler.h"
#include "support/EngineTest.h"
#include "support/Inject.h"
#include "support/SceneQuery.h"
#include "support/TempDir.h"

namespace {

using engine::Node;
using engine::Vec2;

// These tests turn the harness on itself: they step frames, wait with a cap, and check what it
// reports about pending work, clocks, files and the node tree. Waits that are meant to fail are
// wrapped so that the expected failure does not fail the test. Time scales and registered
// listeners or pending sources are put back or removed by the tests that set them.
class Harness : public ptest::EngineTest {};

TEST_F(Harness, RunForTakesTheFewestFramesThatReachTheSpan) {
    // A frame lasts 1/60 s by default, so 0.1 s is exactly 6 frames. The span 0.101 s is slightly
    // more than 6 frames cover, so it takes a seventh.
    EXPECT_EQ(step.runFor(0.1), 6);
    EXPECT_EQ(step.runFor(1.0 / 60.0), 1);
    EXPECT_EQ(step.runFor(0), 0);
    EXPECT_EQ(step.runFor(0.101), 7);
    const auto before = frame();
    step.ticks(4);
    EXPECT_EQ(frame(), before + 4);
}

TEST_F(Harness, RunUntilStopsAsSoonAsThePredicateHolds) {
    int n = 0;
    scene()->schedule([&](float) { ++n; }, "count");
    const auto before = frame();
    EXPECT_TRUE(step.runUntil([&] { return n == 5; }, 100));
    EXPECT_EQ(frame(), before + 5);
    // The predicate is tested before any frame is stepped, so a wait whose condition already holds
    // succeeds even with a cap of 0.
    EXPECT_TRUE(step.runUntil([&] { return true; }, 0));
}

TEST_F(Harness, AWaitThatHitsItsCapFailsWithWhatIsPending) {
    Node* spinner = Node::create();
    spinner->setName("spinner");
    scene()->addChild(spinner);
    // The fade lasts 100 s, far longer than the few frames stepped here, so it is still pending in
    // every report.
    spinner->runAction(engine::FadeOut::create(100));
    // The macro passes only if the statement produces exactly one nonfatal failure containing the
    // given text. It checks one substring at a time, so the idle wait is run twice below.
    EXPECT_NONFATAL_FAILURE(step.runUntil([] { return false; }, 10, "never"),
                            "gave up waiting for never after 10 frames");
    EXPECT_NONFATAL_FAILURE(step.runUntilIdle(3), "finite actions 1");
    EXPECT_NONFATAL_FAILURE(step.runUntilIdle(3), "\"spinner\"");
}

TEST_F(Harness, IdleWaitsForFiniteActionsTheQueueAndSwapsButNotForeverActions) {
    Node* n = Node::create();
    scene()->addChild(n);
    // An endless action and a repeating timer would never let a wait finish, so neither counts as
    // pending.
    n->runAction(engine::RepeatForever::create(engine::FadeTo::create(1, 10)));
    n->schedule([](float) {}, "timer");
    EXPECT_TRUE(ptest::isIdle());
    n->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([] {})));
    EXPECT_FALSE(ptest::isIdle());
    EXPECT_TRUE(step.runUntilIdle(60));
    engine::runOnMainThread([] {});
    EXPECT_FALSE(ptest::isIdle());
    step.tick();
    // The swap happens during the next tick; until then the harness is not idle.
    director()->replaceScene(engine::Scene::create());
    EXPECT_FALSE(ptest::isIdle());
    step.tick();
    EXPECT_TRUE(ptest::isIdle());

    size_t outside = 2;
    const int id = ptest::addPendingSource("fake host", [&] { return outside; });
    EXPECT_FALSE(ptest::isIdle());
    EXPECT_NE(ptest::pendingReport().find("fake host 2"), std::string::npos);
    outside = 0;
    EXPECT_TRUE(ptest::isIdle());
    // The source's callback refers to a local variable, so it must be unregistered before the test
    // returns.
    ptest::removePendingSource(id);
}

TEST_F(Harness, TickListenersHearTheUnscaledDt) {
    std::vector<double> heard;
    const int id = ptest::addTickListener([&](double dt) { heard.push_back(dt); });
    director()->getScheduler()->setTimeScale(3);
    step.tick();
    step.tick(0.5);
    ptest::removeTickListener(id);
    step.tick();
    // Scaled time would have given 0.05 and 1.5. The third tick comes after the removal and is not
    // heard.
    EXPECT_EQ(heard, (std::vector<double>{1.0 / 60.0, 0.5}));
    director()->getScheduler()->setTimeScale(1);
}

TEST_F(Harness, EachTestHasItsOwnFilesAndSteppedClocks) {
    ASSERT_EQ(engine::env(), &env());
    engine::FileUtils* files = engine::FileUtils::getInstance();
    EXPECT_EQ(files->getWritablePath(), "/writable");
    std::unique_ptr<engine::WritableFile> f;
    // The file is written through the engine's environment and read back through the fixture's,
    // which shows that they are the same object.
    ASSERT_TRUE(engine::env()->newWritableFile(files->getWritablePath() + "/save.bin", &f).ok());
    ASSERT_TRUE(f->append("abc").ok());
    ASSERT_TRUE(f->close().ok());
    EXPECT_EQ(env().getFile("/writable/save.bin"), std::optional<std::string>("abc"));

    ptest::TempDir folder;
    std::ofstream(folder.file("table.txt")) << "rows";
    // The lookup runs once before the folder is set. It yields an empty string, and this miss must
    // not stick once the folder is known.
    EXPECT_EQ(files->getStringFromFile("table.txt"), "");
    useAssetFolder(folder.path());
    EXPECT_EQ(files->getStringFromFile("table.txt"), "rows");

    // The clocks move by the unscaled dt, exactly, however long the run.
    const int64_t mono = env().clock().monotonicMicros();
    const int64_t wall = env().clock().unixMicros();
    director()->getScheduler()->setTimeScale(2);
    step.ticks(600);
    // 600 frames of 1/60 s are 10 s, despite the time scale of 2. A frame is not a whole number of
    // microseconds, so cutting each one to 16666 would end at 9999600.
    EXPECT_EQ(env().clock().monotonicMicros() - mono, 10 * 1000000);
    EXPECT_EQ(env().clock().unixMicros() - wall, 10 * 1000000);
    director()->getScheduler()->setTimeScale(1);
}

TEST_F(Harness, FindAndDumpTheTree) {
    Node* a = Node::create();
    a->setName("a");
    Node* b = engine::Layer::create();
    b->setName("b");
    b->setTag(42);
    Node* c = Node::create();
    c->setName("c");
    scene()->addChild(a);
    a->addChild(b);
    b->addChild(c);
    c->runAction(engine::RepeatForever::create(engine::FadeTo::create(1, 3)));
    c->schedule([](float) {}, "t");
    c->scheduleUpdate();
    static_cast<engine::Layer*>(b)->setTouchEnabled(true);
    EXPECT_EQ(ptest::find(scene(), "a/b/c"), c);
    EXPECT_EQ(ptest::find(scene(), "a/x"), nullptr);
    EXPECT_EQ(ptest::find(scene(), ""), nullptr);
    EXPECT_EQ(ptest::findByTag(scene(), 42), b);
    EXPECT_EQ(ptest::findAll<engine::Layer>(scene()).size(), 1u);
    // The search includes its root: the scene, a, b and c make four.
    EXPECT_EQ(ptest::findAll<Node>(scene()).size(), 4u);
    // A frame must be stepped first, because the dump is also expected to say what was drawn.
    step.tick();
    const std::string dump = ptest::dumpTree(scene());
    EXPECT_NE(dump.find("  engine::Node \"a\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("    engine::Layer \"b\" tag=42"), std::string::npos) << dump;
    EXPECT_NE(dump.find("listeners=1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("actions=1 timers=1 update"), std::string::npos) << dump;
    EXPECT_NE(dump.find("drawn"), std::string::npos) << dump;
}

TEST_F(Harness, IsPointDrawnUsesTheWorldRectangleAsDrawn) {
    Node* n = Node::create();
    n->setContentSize(engine::Size(20, 10));
    n->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    n->setPosition(100, 100);
    n->setScale(2);
    scene()->addChild(n);
    step.tick();
    EXPECT_TRUE(ptest::isPointDrawn(n, Vec2(119, 109)));
    EXPECT_FALSE(ptest::isPointDrawn(n, Vec2(121, 100)));
    // The 20 by 10 node doubles to 40 by 20 around its centre (100, 100), so it spans x 80 to 120
    // and y 90 to 110. That puts (119, 109) inside and (121, 100) outside.
    EXPECT_EQ(ptest::worldRect(n), engine::Rect(80, 90, 40, 20));
    n->setVisible(false);
    step.tick();
    EXPECT_FALSE(ptest::isPointDrawn(n, Vec2(100, 100)));
}

}  // namespace
