// The action time model: first step, update(0) and update(1), leftover passing, zero-length
// actions, several actions ending in one frame, time scale and pausing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Probe.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Handle.h"
#include "engine/core/MainQueue.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "support/EngineTest.h"

namespace {

using coretest::Log;
using coretest::Probe;
using coretest::recordsOf;
using engine::CallFunc;
using engine::DelayTime;
using engine::Node;
using engine::Sequence;

// The tick length from which the expected values are worked out. It stays a double so that sums
// such as 2 * kDt - 0.025 keep more digits than the float times they are compared with.
constexpr double kDt = 1.0 / 60.0;

class ActionTiming : public ptest::EngineTest {
protected:
    // Puts the node straight into the scene, because an action on a node outside it waits paused
    // and would not get the first step from which the tests count their frames.
    Node* addNode() {
        Node* n = Node::create();
        scene()->addChild(n);
        return n;
    }
    // Shared by the probes of a test and filled in call order, so two events of the same frame can
    // still be ordered by their position in it.
    Log log;
};

// ---- single interval actions ----

struct IntervalCase {
    float duration;
    // For a positive duration this is 1 + ceil(duration * 60), since the first step adds no time:
    // 0.26 s is 15.6 frames, so 16 steps after the first, 17 in all. Zero and negative lengths end
    // in the first step, which gives 1.
    int stepsToEnd;  // ticks after the one that ran it, including the first step
};

class IntervalEnd : public ActionTiming, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalEnd, FirstStepIsUpdateZeroAndTheEndIsUpdateOneThenOneStop) {
    const IntervalCase c = GetParam();
    Node* n = addNode();
    // The frame number before the next tick. The action's first step comes in that next tick,
    // hence the runFrame + 1 below.
    const auto runFrame = frame();
    n->runAction(Probe::create(c.duration, &log, "p"));
    // The three ticks past the end give a late update or a second stop the chance to show up in
    // the log.
    step.ticks(c.stepsToEnd + 3);

    const auto updates = recordsOf(log, "p", "update");
    ASSERT_GE(updates.size(), 1u);
    EXPECT_EQ(updates.front().frame, runFrame + 1);
    EXPECT_EQ(updates.front().t, 0.0f);
    // Compared exactly, not within a tolerance: however far the last frame overshoots the
    // duration, the final update must be 1 and not a rounded or larger value.
    EXPECT_EQ(updates.back().t, 1.0f);
    EXPECT_EQ(updates.back().frame, runFrame + c.stepsToEnd);
    // One update per frame after the first, except a zero-length action's two in one.
    for (size_t i = 1; i + 1 < updates.size(); ++i) {
        // The first and last updates are skipped because they are pinned to 0 and 1. For 0.05 s
        // the update in frame runFrame + 2 has one frame behind it, so 1/60 / 0.05 = 0.333. A
        // zero-length action has just those two updates, so the loop body never runs and never
        // divides by zero.
        const double expected = (updates[i].frame - runFrame - 1) * kDt / c.duration;
        EXPECT_NEAR(updates[i].t, expected, 1e-5) << "update " << i;
    }
    const auto stops = recordsOf(log, "p", "stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].frame, updates.back().frame);
    // The stop must come after the last update, although both carry the same frame number.
    EXPECT_EQ(log.back().what, "stop");
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// A negative length is expected to behave like zero. The length of exactly one frame must end on
// the second step, so rounding it to float must not cost a third.
INSTANTIATE_TEST_SUITE_P(Durations, IntervalEnd,
                         ::testing::Values(IntervalCase{0.0f, 1}, IntervalCase{-1.0f, 1},
                                           IntervalCase{float(1.0 / 60.0), 2}, IntervalCase{0.05f, 4},
                                           IntervalCase{0.1f, 7},  // six frames reach 0.1 s
                                           IntervalCase{0.25f, 16}, IntervalCase{0.26f, 17}));

TEST_F(ActionTiming, ZeroLengthActionGivesBothUpdatesInItsFirstStep) {
    Node* n = addNode();
    n->runAction(Probe::create(0, &log, "z"));
    step.tick();
    // The count is asserted first because the lines below index the log directly. Entry 0 is the
    // start, recorded by runAction before the tick.
    ASSERT_EQ(log.size(), 4u);  // start (when run), update(0), update(1), stop
    EXPECT_EQ(log[1].t, 0.0f);
    EXPECT_EQ(log[2].t, 1.0f);
    EXPECT_EQ(log[3].what, "stop");
    EXPECT_EQ(log[1].frame, log[3].frame);
}

TEST_F(ActionTiming, CallFuncRunInAFrameRunsInTheNextOne) {
    Node* n = addNode();
    std::vector<uint64_t> calls;
    n->runAction(CallFunc::create([&] {
        // The frame is recorded before the inner action is run, so calls[0] belongs to the outer
        // callback and calls[1] to the inner one.
        calls.push_back(frame());
        // Run from inside a step: waits for the next frame too.
        n->runAction(CallFunc::create([&] { calls.push_back(frame()); }));
    }));
    const auto runFrame = frame();
    step.ticks(3);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], runFrame + 1);
    EXPECT_EQ(calls[1], runFrame + 2);
}

// ---- Sequence(DelayTime(d), CallFunc): tick N + 1 + ceil(d / dt) ----

class DelayThenCall : public ActionTiming, public ::testing::WithParamInterface<double> {};

TEST_P(DelayThenCall, CallsBackInTheExactFrame) {
    const double d = GetParam();
    // The small subtraction keeps a quotient that lands a hair above a whole number from being
    // rounded up a frame: 0.05 / kDt should count as 3, not 4. For 0.71 s the quotient is 42.6, so
    // 43 frames and an offset of 44. For 0 the offset is 1, the first step alone.
    const auto expectedOffset = 1 + static_cast<uint64_t>(std::ceil(d / kDt - 1e-6));
    Node* n = addNode();
    uint64_t calledAt = 0;
    int calls = 0;

    // Run between ticks.
    const auto runFrame = frame();
    n->runAction(Sequence::create(DelayTime::create(float(d)), CallFunc::create([&] {
                                      calledAt = frame();
                                      ++calls;
                                  })));
    // The limit of 200 ticks is well above the longest case, 1.0 s, which needs 61. It turns a
    // callback that never comes into a failure instead of an endless loop.
    ASSERT_TRUE(step.runUntil([&] { return calls == 1; }, 200));
    EXPECT_EQ(calledAt, runFrame + expectedOffset);

    // Run from a timer callback in the middle of a tick: N is that tick.
    uint64_t timerFrame = 0;
    // Timers fire after the actions of the same tick have been stepped, so an action run here gets
    // its first step in the following tick. That makes the offset the same as for an action run
    // between ticks.
    n->scheduleOnce(
        [&](float) {
            timerFrame = frame();
            n->runAction(Sequence::create(DelayTime::create(float(d)), CallFunc::create([&] {
                                              calledAt = frame();
                                              ++calls;
                                          })));
        },
        0, "run");
    // The counter carries on from the first half, so 2 means that the second sequence has called
    // back and the first did not fire again.
    ASSERT_TRUE(step.runUntil([&] { return calls == 2; }, 200));
    EXPECT_EQ(calledAt, timerFrame + expectedOffset);
}

// All but 0.71 are whole numbers of frames, where a rounding error of either sign would move the
// callback by one frame. 0.71 covers a delay that ends between two ticks.
INSTANTIATE_TEST_SUITE_P(Delays, DelayThenCall, ::testing::Values(0.0, kDt, 0.05, 0.1, 0.3, 0.5, 1.0, 0.71));

// ---- leftover passing ----

TEST_F(ActionTiming, SequencePassesLeftoverToTheNextChildInTheSameStep) {
    Node* n = addNode();
    const auto f = frame();
    // Neither length is a whole number of frames, so time is left over both when the first child
    // ends and when the whole sequence does.
    n->runAction(Sequence::create(Probe::create(0.025f, &log, "a"), Probe::create(0.05f, &log, "b")));
    step.ticks(8);

    const auto a = recordsOf(log, "a", "update");
    // The three updates are 0, then 1/60 / 0.025 = 0.667, then 1. The third would be 1.333 if the
    // time past the end were not cut off and handed on.
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].frame, f + 1);
    EXPECT_EQ(a[0].t, 0.0f);
    EXPECT_NEAR(a[1].t, kDt / 0.025, 1e-5);
    EXPECT_EQ(a[2].frame, f + 3);  // 2 dt = 0.0333 passes 0.025
    EXPECT_EQ(a[2].t, 1.0f);

    const auto b = recordsOf(log, "b", "update");
    ASSERT_GE(b.size(), 2u);
    // b starts in the frame a ended, with update(0) and then the leftover 0.00833 s.
    EXPECT_EQ(recordsOf(log, "b", "start")[0].frame, f + 3);
    EXPECT_EQ(b[0].frame, f + 3);
    EXPECT_EQ(b[0].t, 0.0f);
    EXPECT_EQ(b[1].frame, f + 3);
    // The elapsed time is 0.0333 s, of which the first child used 0.025. The remaining 0.00833 s
    // out of 0.05 gives 0.1667.
    EXPECT_NEAR(b[1].t, (2 * kDt - 0.025) / 0.05, 1e-5);
    // 0.075 s in all: 4.5 frames, so the fifth frame after the first ends it.
    EXPECT_EQ(b.back().frame, f + 6);
    EXPECT_EQ(b.back().t, 1.0f);
    // a stopped before b started.
    const auto aStop =
        std::find_if(log.begin(), log.end(), [](auto& r) { return r.who == "a" && r.what == "stop"; });
    const auto bStart =
        std::find_if(log.begin(), log.end(), [](auto& r) { return r.who == "b" && r.what == "start"; });
    // Both events have the same frame number, so their order is read from their positions in the
    // shared log.
    EXPECT_LT(aStop - log.begin(), bStart - log.begin());
}

TEST_F(ActionTiming, InstantAndZeroLengthChildrenActWhenTheSequenceReachesThem) {
    Node* n = addNode();
    std::vector<std::pair<std::string, uint64_t>> calls;
    auto mark = [&](const char* what) {
        // The vector is captured by reference and must outlive the ticks below. The label is
        // copied as a pointer, which is fine for the string literals passed in.
        return CallFunc::create([&calls, this, what] { calls.push_back({what, frame()}); });
    };
    const auto f = frame();
    // The frame-long delay is the one child that uses time, so the first two marks share the first
    // step and the last two share the next. The zero-length move and the zero delay hold nothing
    // up.
    n->runAction(Sequence::create(mark("a"), engine::MoveBy::create(0, engine::Vec2(5, 0)), mark("b"),
                                  DelayTime::create(float(kDt)), mark("c"), DelayTime::create(0), mark("d")));
    step.ticks(4);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], std::make_pair(std::string("a"), f + 1));
    EXPECT_EQ(calls[1], std::make_pair(std::string("b"), f + 1));
    EXPECT_EQ(calls[2], std::make_pair(std::string("c"), f + 2));
    EXPECT_EQ(calls[3], std::make_pair(std::string("d"), f + 2));
    // A move of zero length still applies its whole offset, because it gets update(1) as well as
    // update(0).
    EXPECT_EQ(n->getPositionX(), 5.0f);
}

TEST_F(ActionTiming, SeveralActionsEndingInOneFrameStopInTheOrderTheyWereRun) {
    Node* a = addNode();
    Node* b = addNode();
    // Different lengths that all end in the same frame (the 6th after the first step).
    b->runAction(Probe::create(0.1f, &log, "b1"));
    a->runAction(Probe::create(0.095f, &log, "a1"));
    b->runAction(Probe::create(0.09f, &log, "b2"));
    a->runAction(Sequence::create(DelayTime::create(0.05f), Probe::create(0.04f, &log, "a2")));
    step.ticks(10);
    std::vector<std::string> stops;
    uint64_t stopFrame = 0;
    for (const auto& r : log) {
        if (r.what != "stop") continue;
        stops.push_back(r.who);
        // Zero stands for no stop seen yet. From the second stop on, each frame is compared with
        // the one before.
        if (stopFrame) {
            EXPECT_EQ(r.frame, stopFrame) << r.who;
        }
        stopFrame = r.frame;
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"b1", "a1", "b2", "a2"}));
}

TEST_F(ActionTiming, SpawnEndsEachChildAtItsOwnEndAndEndsWithTheLongest) {
    Node* n = addNode();
    uint64_t after = 0;
    const auto f = frame();
    // The short child takes 3 frames and the long one 6, so they end at f + 4 and f + 7. The
    // callback follows in the same step in which the longer one ends.
    n->runAction(Sequence::create(
        engine::Spawn::create(Probe::create(0.05f, &log, "short"), Probe::create(0.1f, &log, "long")),
        CallFunc::create([&] { after = frame(); })));
    step.ticks(10);
    EXPECT_EQ(recordsOf(log, "short", "update").back().frame, f + 4);
    EXPECT_EQ(recordsOf(log, "short", "stop")[0].frame, f + 4);
    EXPECT_EQ(recordsOf(log, "short", "update").back().t, 1.0f);
    EXPECT_EQ(recordsOf(log, "long", "update").back().frame, f + 7);
    EXPECT_EQ(after, f + 7);
    // The four updates are 0, 1/3, 2/3 and 1, in frames f + 1 to f + 4. The spawn runs on for
    // three more frames without touching this child.
    EXPECT_EQ(recordsOf(log, "short", "update").size(), 4u);  // nothing after its end
}

TEST_F(ActionTiming, RepeatCarriesLeftoverIntoTheNextLoop) {
    Node* n = addNode();
    const auto f = frame();
    n->runAction(engine::Repeat::create(Probe::create(0.025f, &log, "p"), 3));
    step.ticks(10);
    std::vector<uint64_t> ends;
    std::vector<float> firstAfterRestart;
    const auto updates = recordsOf(log, "p", "update");
    for (size_t i = 0; i < updates.size(); ++i) {
        if (updates[i].t == 1.0f) {
            ends.push_back(updates[i].frame);
            // The entry after a loop's final 1 is the next loop's update(0), so the one carrying
            // the leftover is two places on. The last loop has no successor, which leaves two
            // values.
            if (i + 2 < updates.size()) firstAfterRestart.push_back(updates[i + 2].t);
        }
    }
    // Loop ends at 0.025, 0.05 and 0.075 s of elapsed time: frames 2, 3 and 5 after the first.
    EXPECT_EQ(ends, (std::vector<uint64_t>{f + 3, f + 4, f + 6}));
    ASSERT_EQ(firstAfterRestart.size(), 2u);
    // The first loop ends at 0.0333 s with 0.00833 s to spare, a third of the next loop. The
    // second ends at 0.05 s, exactly three frames, with nothing left over.
    EXPECT_NEAR(firstAfterRestart[0], (2 * kDt - 0.025) / 0.025, 1e-4);
    // The inner action is stopped at the end of each loop, not just once when the repeat finishes.
    EXPECT_EQ(recordsOf(log, "p", "stop").size(), 3u);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, RepeatForeverKeepsExactTimeAcrossLoops) {
    Node* n = addNode();
    std::vector<uint64_t> calls;
    const auto f = frame();
    n->runAction(engine::RepeatForever::create(
        Sequence::create(DelayTime::create(0.04f), CallFunc::create([&] { calls.push_back(frame() - f); }))));
    step.ticks(12);
    // 0.04, 0.08, 0.12, 0.16 s after the first step, not once per rounded-up loop.
    EXPECT_EQ(calls, (std::vector<uint64_t>{1 + 3, 1 + 5, 1 + 8, 1 + 10}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTiming, LoopsThatUseNoTimeRunOncePerTick) {
    Node* n = addNode();
    std::vector<uint64_t> repeat, forever;
    const auto f = frame();
    n->runAction(engine::Repeat::create(CallFunc::create([&] { repeat.push_back(frame() - f); }), 3));
    n->runAction(engine::RepeatForever::create(CallFunc::create([&] { forever.push_back(frame() - f); })));
    step.ticks(5);
    // Without time to use up, nothing would stop a loop from repeating inside one step, and an
    // endless one would hang. One loop per tick gives the repeat three ticks and lets the endless
    // one go on.
    EXPECT_EQ(repeat, (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(forever, (std::vector<uint64_t>{1, 2, 3, 4, 5}));
    expectMisuse("RepeatForever of an action that takes no time");
}

TEST_F(ActionTiming, NegativeRepeatCountIsAMisuseAndRunsNoLoop) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(engine::Repeat::create(CallFunc::create([&] { ++calls; }), -2));
    // Checked before the first tick, so the report must come from creating or running the action
    // and not from a step.
    expectMisuse("negative count");
    step.ticks(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// ---- eases drive the inner action ----

TEST_F(ActionTiming, EaseForwardsStartAndStopAndMapsTheEnds) {
    Node* n = addNode();
    n->runAction(engine::EaseBackOut::create(Probe::create(0.1f, &log, "p")));
    step.ticks(9);
    const auto updates = recordsOf(log, "p", "update");
    // Six frames plus the zero step. The ease changes the progress values but not the number of
    // updates.
    ASSERT_EQ(updates.size(), 7u);
    EXPECT_EQ(updates.front().t, 0.0f);
    EXPECT_EQ(updates.back().t, 1.0f);
    // Update 4 is at progress 4/6. With u = 4/6 - 1 = -0.333, the curve u * u * (2.70158 * u +
    // 1.70158) + 1 gives about 1.089, so the inner action must accept a progress above 1 before
    // the end.
    EXPECT_GT(updates[4].t, 1.0f);  // the back-out overshoot
    EXPECT_EQ(recordsOf(log, "p", "start").size(), 1u);
    EXPECT_EQ(recordsOf(log, "p", "stop").size(), 1u);
}

// ---- stopping ----

TEST_F(ActionTiming, StoppingGivesStopOnceAndNothingAfter) {
    Node* n = addNode();
    // The reference keeps the action alive once the node has let go of it, so that the second
    // stopAction gets a valid pointer. At 1 s long it cannot end by itself within the six ticks.
    engine::RefPtr<engine::Action> a = n->runAction(Probe::create(1.0f, &log, "p"));
    step.ticks(3);
    n->stopAction(a.get());
    n->stopAction(a.get());  // no longer running: nothing happens
    step.ticks(3);
    EXPECT_EQ(coretest::countOf(log, "p", "stop"), 1u);
    EXPECT_EQ(log.back().what, "stop");
}

// An action that stops itself finishes its step and gets no further update.
class SelfStopper : public engine::ActionInterval {
public:
    static SelfStopper* create(Log* log) {
        auto* s = new SelfStopper();
        s->initWithDuration(1);
        s->log_ = log;
        // Hands the creation reference to the pool, so an action nobody takes up is freed at the
        // end of a tick.
        s->autorelease();
        return s;
    }
    SelfStopper* clone() const override { return create(log_); }
    void update(float t) override {
        // The first update has t = 0 and must not stop, or there would be no second one.
        // stopAction calls stop() before it returns, so the stop entry is logged ahead of this
        // update's own entry. The push that follows relies on the action staying alive until its
        // step is over.
        if (t > 0) getTarget()->stopAction(this);
        log_->push_back({"s", "update", coretest::currentFrame(), t});  // still safe here
    }
    void stop() override {
        log_->push_back({"s", "stop", coretest::currentFrame(), 0});
        // Called after logging so that the base class still does its own part of the stop.
        ActionInterval::stop();
    }

private:
    Log* log_ = nullptr;
};

TEST_F(ActionTiming, AnActionThatStopsItselfFinishesItsStep) {
    Node* n = addNode();
    n->runAction(SelfStopper::create(&log));
    step.ticks(4);
    // One update at 0, then a stop and an update from the second step. The two further ticks must
    // add nothing.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].t, 0.0f);
    EXPECT_EQ(log[1].what, "stop");
    EXPECT_EQ(log[2].what, "update");
    EXPECT_EQ(log[2].frame, log[1].frame);
}

// ---- waiting, time scale, pausing ----

TEST_F(ActionTiming, ActionsWaitPausedUntilTheirNodeRuns) {
    // Outside the scene there is no parent to own the node, so this reference keeps it alive
    // across the first five ticks.
    engine::RefPtr<Node> n = Node::create();
    n->runAction(Probe::create(0.05f, &log, "p"));
    step.ticks(5);
    EXPECT_TRUE(recordsOf(log, "p", "update").empty());
    scene()->addChild(n.get());
    const auto f = frame();
    step.ticks(5);
    const auto updates = recordsOf(log, "p", "update");
    ASSERT_FALSE(updates.empty());
    // The ticks spent waiting count for nothing: the first step comes one frame after the node
    // joins the scene, and the 0.05 s run from there.
    EXPECT_EQ(updates.front().frame, f + 1);
    EXPECT_EQ(updates.back().frame, f + 4);
}

TEST_F(ActionTiming, TimeScaleMultipliesTheStep) {
    Node* n = addNode();
    director()->getScheduler()->setTimeScale(2);
    uint64_t at = 0;
    const auto f = frame();
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { at = frame(); })));
    step.ticks(6);
    // Each step is 2/60 s, so 0.1 s takes three steps after the first instead of six.
    EXPECT_EQ(at, f + 1 + 3);
    // The scale belongs to the director's scheduler and not to this test's node, so it is put back
    // to normal.
    director()->getScheduler()->setTimeScale(1);
}

TEST_F(ActionTiming, PausedTargetStandsStillAndResumesWhereItWas) {
    Node* n = addNode();
    n->runAction(Probe::create(0.1f, &log, "p"));
    step.ticks(3);  // update(0) and two steps
    n->pause();
    step.ticks(10);
    EXPECT_EQ(recordsOf(log, "p", "update").size(), 3u);
    n->resume();
    step.ticks(4);
    const auto updates = recordsOf(log, "p", "update");
    // Three steps of 1/60 s out of 0.1 s is 0.5. The ten paused ticks would have carried it past
    // the end had they counted.
    EXPECT_NEAR(updates[3].t, 3 * kDt / 0.1, 1e-5);
    EXPECT_EQ(updates.back().t, 1.0f);
}

TEST_F(ActionTiming, DirectorPauseFreezesActionsButNotTheQueue) {
    Node* n = addNode();
    n->runAction(Probe::create(0.1f, &log, "p"));
    step.tick();
    director()->pause();
    int queued = 0;
    engine::runOnMainThread([&] { ++queued; });
    step.ticks(5);
    EXPECT_EQ(queued, 1);
    // Still the lone update(0) from the tick before the pause, although the queue was drained in
    // the meantime.
    EXPECT_EQ(recordsOf(log, "p", "update").size(), 1u);
    director()->resume();
    step.tick();
    EXPECT_EQ(recordsOf(log, "p", "update").size(), 2u);
}

}  // namespace
