// Per-frame updates and timers: order, first firing, repeats, long frames, keys, pausing, time
// scale, other targets.
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ActionInstants.h"
#include "engine/core/ActionMove.h"
#include "engine/core/RefPtr.h"
#include "support/EngineTest.h"

namespace {

using engine::Node;
using engine::REPEAT_FOREVER;
using engine::Scheduler;

// Nodes and plain objects register callbacks with the scheduler, the test steps time, and the
// callbacks record what ran, in which frame or at what time. A tick without an argument advances
// by kDt; tests of long frames or long waits pass their own step. An interval of 0 means every
// frame, and a repeat count gives the firings after the first. Timers of a node run only while it
// is in the running scene, so most tests begin by adding one.
constexpr double kDt = 1.0 / 60.0;

class Timers : public ptest::EngineTest {
protected:
    Scheduler* sched() { return director()->getScheduler(); }
    // The pointer returned is not owning: the scene keeps the node alive.
    Node* addNode() {
        Node* n = Node::create();
        scene()->addChild(n);
        return n;
    }
};

// An update that logs its name and dt.
class Updater : public Node {
public:
    void update(float dt) override {
        log->push_back(name);
        lastDt = dt;
        if (onUpdate) onUpdate();
    }
    // Must be set before the first update, which writes through it without a check.
    std::vector<std::string>* log = nullptr;
    std::string name;
    float lastDt = 0;
    std::function<void()> onUpdate;
};

TEST_F(Timers, UpdatesRunByPriorityThenRegistration) {
    std::vector<std::string> log;
    auto add = [&](const char* name, int priority) {
        auto* u = engine::make<Updater>();
        u->log = &log;
        u->name = name;
        scene()->addChild(u);
        u->scheduleUpdateWithPriority(priority);
        return u;
    };
    add("a1", 1);
    add("b-1", -1);
    add("c0", 0);
    Updater* d = add("d0", 0);
    step.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"b-1", "c0", "d0", "a1"}));
    // Scheduling again replaces the old registration. d0 still appears once in the log, now ahead
    // of b-1 because lower priorities run first.
    d->scheduleUpdateWithPriority(-5);  // moves it
    log.clear();
    step.tick();
    EXPECT_EQ(log, (std::vector<std::string>{"d0", "b-1", "c0", "a1"}));
}

TEST_F(Timers, UpdatesSeeThisFramesActionResults) {
    auto* u = engine::make<Updater>();
    std::vector<std::string> log;
    u->log = &log;
    scene()->addChild(u);
    // A move of zero duration finishes in its first tick. The update reads 7 in that same tick
    // only if actions are stepped before updates.
    u->runAction(engine::MoveBy::create(0, engine::Vec2(7, 0)));
    float seen = -1;
    u->onUpdate = [&] { seen = u->getPositionX(); };
    u->scheduleUpdate();
    step.tick();
    EXPECT_EQ(seen, 7.0f);
}

TEST_F(Timers, WhatATickRegistersStartsInTheNextTick) {
    Node* n = addNode();
    auto* u = engine::make<Updater>();
    std::vector<std::string> log;
    u->log = &log;
    u->name = "u";
    scene()->addChild(u);
    uint64_t timerFrame = 0, registeredIn = 0;
    n->runAction(engine::CallFunc::create([&] {
        registeredIn = frame();
        u->scheduleUpdate();
        // Keeps the frame of the first firing; 0 stands for not fired yet, so later firings leave
        // the value alone.
        n->schedule([&](float) { timerFrame = timerFrame ? timerFrame : frame(); }, "every");
    }));
    step.tick();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(timerFrame, 0u);
    step.tick();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(timerFrame, registeredIn + 1);
}

// A repeat of 2 gives three firings. A delay other than 0 takes the place of the first interval
// and is not added to it: with delay 0.5 and interval 0.1 the firings come at 0.5 and 0.6 s, which
// are frames 30 and 36.
struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> frames;  // firing frames, counted from the first tick after scheduling
    std::vector<float> dts;   // the dt each firing gets (empty: not checked)
};

class TimerFirings : public Timers, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerFirings, FireWhenAndAsOftenAsScheduled) {
    const TimerCase& c = GetParam();
    Node* n = addNode();
    std::vector<int> frames;
    std::vector<float> dts;
    const auto start = frame();
    n->schedule(
        [&](float dt) {
            frames.push_back(static_cast<int>(frame() - start));
            dts.push_back(dt);
        },
        c.interval, c.repeat, c.delay, "t");
    // Runs 12 frames past the last expected firing so that one too many would show up. The frames
    // list must not be empty, since its last element is read here.
    step.ticks(c.frames.back() + 12);
    EXPECT_EQ(frames, c.frames);
    if (!c.dts.empty()) {
        ASSERT_EQ(dts.size(), c.dts.size());
        for (size_t i = 0; i < dts.size(); ++i) EXPECT_NEAR(dts[i], c.dts[i], 1e-6) << i;
    }
    if (c.repeat != REPEAT_FOREVER) {
        EXPECT_FALSE(n->isScheduled("t"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimerFirings,
    ::testing::Values(TimerCase{"interval_tenth_thrice", 0.1f, 2, 0, {6, 12, 18}, {0.1f, 0.1f, 0.1f}},
                      TimerCase{"delay_first", 0.1f, 1, 0.5f, {30, 36}, {0.5f, 0.1f}},
                      TimerCase{
                          "every_frame_thrice", 0, 2, 0, {1, 2, 3}, {float(kDt), float(kDt), float(kDt)}},
                      TimerCase{"every_frame_after_delay", 0, 2, 0.05f, {3, 4, 5}, {}},
                      TimerCase{"once_after_quarter", 0, 0, 0.25f, {15}, {}},
                      TimerCase{"uneven_interval", 0.04f, 3, 0, {3, 5, 8, 10}, {}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(Timers, ALongFrameFiresSeveralTimesWithTheIntervalEach) {
    Node* n = addNode();
    std::vector<float> dts;
    n->schedule([&](float dt) { dts.push_back(dt); }, 0.1f, REPEAT_FOREVER, 0, "t");
    // 0.35 s covers the due times 0.1, 0.2 and 0.3. The 0.05 s left over is kept, so the next
    // short tick reaches 0.4 and fires the fourth.
    step.tick(0.35);
    EXPECT_EQ(dts, (std::vector<float>{0.1f, 0.1f, 0.1f}));
    step.tick(0.05);
    EXPECT_EQ(dts.size(), 4u);
}

TEST_F(Timers, AMinuteTimerRepeatedFiftyNineTimesFiresSixtyTimesFirstAtSixtySeconds) {
    Node* n = addNode();
    std::vector<double> at;
    n->schedule([&](float) { at.push_back(sched()->getTime()); }, 60, 59, 0, "minute");
    const double t0 = sched()->getTime();
    // The last firing is due at 3600 s. The 100 s beyond it are longer than one interval, so a
    // 61st firing would be counted.
    for (int i = 0; i < 3700; ++i) step.tick(1.0);
    ASSERT_EQ(at.size(), 60u);
    EXPECT_NEAR(at.front() - t0, 60, 1e-6);
    EXPECT_NEAR(at.back() - t0, 3600, 1e-6);
}

TEST_F(Timers, WithinATickTimersFireByDueTimeThenRegistration) {
    Node* n = addNode();
    std::vector<std::string> order;
    n->schedule([&](float) { order.push_back("a"); }, 0.5f, REPEAT_FOREVER, 0, "a");
    n->schedule([&](float) { order.push_back("b"); }, 0.25f, REPEAT_FOREVER, 0, "b");
    step.tick(1.1);
    // Due: b 0.25; a and b at 0.5 (a was registered first); b 0.75; a and b at 1.0.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "b", "b", "a", "b"}));
}

TEST_F(Timers, AKeyScheduledAgainIsReplaced) {
    Node* n = addNode();
    std::string fired;
    n->schedule([&](float) { fired += "1"; }, 0, "k");
    n->schedule([&](float) { fired += "2"; }, 0, "k");
    EXPECT_TRUE(n->isScheduled("k"));
    // The second call takes over the key instead of adding a timer, so two ticks give two firings,
    // both from the newer callback.
    EXPECT_EQ(sched()->getTimerCount(), 1u);
    step.ticks(2);
    EXPECT_EQ(fired, "22");
    n->unschedule("k");
    EXPECT_FALSE(n->isScheduled("k"));
    step.tick();
    EXPECT_EQ(fired, "22");
}

TEST_F(Timers, UnschedulingFromACallbackSkipsWhatIsNotYetReached) {
    Node* n = addNode();
    std::vector<std::string> order;
    n->schedule(
        [&](float) {
            order.push_back("first");
            n->unschedule("first");
            n->unschedule("second");
        },
        0.1f, REPEAT_FOREVER, 0, "first");
    n->schedule([&](float) { order.push_back("second"); }, 0.1f, REPEAT_FOREVER, 0, "second");
    // Five due times of both timers fall in this one tick. After the first callback nothing more
    // may run: neither the other timer at the same due time nor the later firings of either.
    step.tick(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
}

TEST_F(Timers, ALastFiringIsAlreadyUnscheduledAndMayScheduleItsKeyAgain) {
    Node* n = addNode();
    int firings = 0;
    bool scheduledInside = true;
    // The function captures itself by reference so that it can schedule itself again. It is a
    // named std::function because a lambda held by auto could not refer to itself in its own
    // capture.
    std::function<void(float)> body = [&](float) {
        ++firings;
        scheduledInside = n->isScheduled("once");
        // The key is free again inside the callback, so scheduling it here starts a new timer that
        // the ending one does not remove. Three rounds of 0.05 s take about 9 of the 20 ticks.
        if (firings < 3) n->scheduleOnce(body, 0.05f, "once");
    };
    n->scheduleOnce(body, 0.05f, "once");
    step.ticks(20);
    EXPECT_EQ(firings, 3);
    EXPECT_FALSE(scheduledInside);
}

TEST_F(Timers, APausedTargetKeepsItsRemainingTime) {
    Node* n = addNode();
    std::vector<double> at;
    const double t0 = sched()->getTime();
    n->schedule([&](float) { at.push_back(sched()->getTime() - t0); }, 0.5f, REPEAT_FOREVER, 0, "t");
    step.runFor(0.25);
    n->pause();
    step.runFor(1.0);
    EXPECT_TRUE(at.empty());
    n->resume();
    // 0.25 s of the interval was used before the pause, so 0.25 s remains and the firing comes at
    // 0.25 + 1.0 + 0.25 = 1.5 s. Scheduler time goes on while the target is paused.
    step.runFor(0.3);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0], 1.5, 1e-5);
}

TEST_F(Timers, TimeScaleMultipliesTimersAndUpdates) {
    auto* u = engine::make<Updater>();
    std::vector<std::string> log;
    u->log = &log;
    scene()->addChild(u);
    u->scheduleUpdate();
    int fired = 0;
    u->schedule([&](float) { ++fired; }, 0.1f, REPEAT_FOREVER, 0, "t");
    sched()->setTimeScale(2);
    // At double speed three ticks make 6/60 = 0.1 s, just enough for one firing.
    step.ticks(3);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(u->lastDt, 2 * kDt, 1e-6);
    sched()->setTimeScale(1);
}

TEST_F(Timers, OtherTargetsPauseResumeAndGoTogether) {
    int owner = 0;  // any object can be a target
    int fired = 0;
    sched()->schedule([&](float) { ++fired; }, &owner, 0, REPEAT_FOREVER, 0, true, "a");
    sched()->schedule([&](float) { ++fired; }, &owner, 0, REPEAT_FOREVER, 0, false,
                      "b");  // the target's state holds
    step.ticks(2);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(sched()->isTargetPaused(&owner));
    sched()->resumeTarget(&owner);
    step.ticks(2);
    // Two timers firing in each of two ticks; resuming the target released both at once.
    EXPECT_EQ(fired, 4);
    EXPECT_TRUE(sched()->isScheduled("a", &owner));
    sched()->unscheduleAllForTarget(&owner);
    EXPECT_FALSE(sched()->isScheduled("a", &owner));
    step.ticks(2);
    EXPECT_EQ(fired, 4);
}

TEST_F(Timers, NodeTimersWaitWhileTheNodeIsOffStage) {
    // Held by a RefPtr because the node spends several ticks outside the scene, where nothing else
    // would keep it alive.
    engine::RefPtr<Node> n = Node::create();
    int fired = 0;
    n->schedule([&](float) { ++fired; }, "t");
    step.ticks(3);
    EXPECT_EQ(fired, 0);
    scene()->addChild(n.get());
    step.ticks(3);
    EXPECT_EQ(fired, 3);
    n->removeFromParentAndCleanup(false);
    step.ticks(3);
    EXPECT_EQ(fired, 3);
    scene()->addChild(n.get());
    step.ticks(1);
    EXPECT_EQ(fired, 4);
    // Removal without cleanup only suspended the timer. Cleanup unschedules it, so adding the node
    // again does not bring it back and the count stays at 4.
    n->removeFromParent();  // with cleanup
    scene()->addChild(n.get());
    step.ticks(2);
    EXPECT_EQ(fired, 4);
}

}  // namespace
