// What each action kind does to its node, tags and counting, easings.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Handle.h"
#include "engine/core/PointArray.h"
#include "engine/core/RefPtr.h"
#include "support/EngineTest.h"

namespace {

using engine::Node;
using engine::Vec2;

// The tests drive time with play(seconds). Run right after a new action it covers the zero step
// too, so play(0.1) gives a 0.1 s action seven updates.
class Actions : public ptest::EngineTest {};

TEST_F(Actions, MoveToLandsExactlyAndMovesThroughTheMiddle) {
    Node* n = addNode(Vec2(0.1f, 0.3f));
    n->runAction(engine::MoveTo::create(1, Vec2(100.7f, -3.3f)));
    play(0.5);
    // The tolerance is for the middle only. The end is compared exactly below, because start plus
    // difference in floats need not give back 100.7, yet the node must land on the target itself.
    EXPECT_NEAR(n->getPositionX(), (0.1 + 100.7) / 2, 1e-3);
    play(0.6);
    EXPECT_EQ(n->getPosition(), Vec2(100.7f, -3.3f));
}

TEST_F(Actions, ConcurrentMovesStack) {
    Node* n = addNode(Vec2(10, 10));
    n->runAction(engine::MoveBy::create(1, Vec2(100, 0)));
    n->runAction(engine::MoveBy::create(1, Vec2(0, 50)));
    play(1.0);
    // If each move wrote its own start plus offset, the later one would wipe out the other and the
    // node would end with one of the two offsets. Each has to add its change to the current
    // position, and the tolerance allows for the rounding of those sums.
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(110, 60), 1e-3f))
        << n->getPosition().x << "," << n->getPosition().y;
}

TEST_F(Actions, MoveToCarriesAnOutsideMoveToTheEnd) {
    Node* n = addNode();
    n->runAction(engine::MoveTo::create(1, Vec2(100, 0)));
    play(0.5);
    // Half way through, y is pushed from 0 to 10. MoveTo keeps that shift and ends at (100, 10),
    // so its target is exact only while nothing else moves the node.
    n->setPosition(n->getPositionX(), 10);  // something else moves it
    play(0.6);
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(100, 10), 1e-3f));
}

// Every move goes through the float setter, so an override sees actions too.
class TrackingNode : public Node {
public:
    using Node::setPosition;
    // Declaring this overload hides the others of the same name, and the using line above brings
    // them back. The call to the base does the actual move.
    void setPosition(float x, float y) override {
        ++calls;
        Node::setPosition(x, y);
    }
    int calls = 0;
};

TEST_F(Actions, MovesGoThroughTheVirtualFloatSetter) {
    auto* n = engine::make<TrackingNode>();
    scene()->addChild(n);
    n->setPosition(Vec2(1, 1));
    n->setPositionX(2);
    n->setPositionY(3);
    // The Vec2 setter and the two single-axis setters each reach the float setter exactly once,
    // which makes the base count 3.
    EXPECT_EQ(n->calls, 3);
    engine::BezierConfig cfg{Vec2(10, 0), Vec2(0, 5), Vec2(10, 5)};
    n->runAction(
        engine::Spawn::create(engine::MoveBy::create(0.1f, Vec2(1, 0)), engine::BezierBy::create(0.1f, cfg)));
    play(0.1);
    // A 0.1 s action has seven updates, so two actions make at least 14 calls. It is a lower
    // bound, so extra calls by an action are allowed.
    EXPECT_GE(n->calls, 3 + 2 * 7);
}

TEST_F(Actions, BezierFollowsTheCubicAndEndsOnTheEndPoint) {
    // The first member is the end point and the other two are the control points, as the final
    // position shows: (10, 20) + (100, 0) = (110, 20). Swapping the order would still compile,
    // since all three are of the same type.
    const engine::BezierConfig rel{Vec2(100, 0), Vec2(0, 100), Vec2(100, 100)};
    Node* by = addNode(Vec2(10, 20));
    by->runAction(engine::BezierBy::create(1, rel));
    Node* to = addNode(Vec2(10, 20));
    // The same curve in absolute terms: each relative point plus the node's start (10, 20). Both
    // nodes must therefore pass through the same places.
    to->runAction(engine::BezierTo::create(1, {Vec2(110, 20), Vec2(10, 120), Vec2(110, 120)}));
    play(0.5);
    // At t = 0.5 the cubic is 3/8 (c1 + c2) + 1/8 end.
    const Vec2 mid(10 + 0.375f * 100 + 0.125f * 100, 20 + 0.375f * 200);
    // The expected middle works out as x = 10 + 37.5 + 12.5 = 60 and y = 20 + 75 = 95. The end
    // adds nothing to y because its relative y is 0.
    EXPECT_TRUE(by->getPosition().fuzzyEquals(mid, 1e-2f));
    EXPECT_TRUE(to->getPosition().fuzzyEquals(mid, 1e-2f));
    play(0.6);
    EXPECT_EQ(by->getPosition(), Vec2(110, 20));
    EXPECT_EQ(to->getPosition(), Vec2(110, 20));
}

TEST_F(Actions, CardinalSplinePassesItsPointsRelativeToTheStart) {
    engine::PointArray* pts = engine::PointArray::create(3);
    pts->addControlPoint(Vec2(0, 0));
    pts->addControlPoint(Vec2(100, 0));
    pts->addControlPoint(Vec2(100, 100));
    Node* n = addNode(Vec2(10, 10));
    // Three points make two segments of equal time, so half the duration ends exactly on the
    // second point: (10, 10) + (100, 0) = (110, 10).
    n->runAction(engine::CardinalSplineBy::create(1, pts, 0));
    pts->addControlPoint(Vec2(999, 999));  // the action copied the points
    play(0.5);
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(110, 10), 1e-2f));
    play(0.25);
    // Within a segment the curve leaves the straight line (tension 0 bends it).
    EXPECT_GT(n->getPositionX(), 110.0f);
    play(0.3);
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(110, 110), 1e-4f));
}

TEST_F(Actions, CardinalSplineWithFewerThanTwoPointsHoldsStillForItsDuration) {
    engine::PointArray* one = engine::PointArray::create();
    one->addControlPoint(Vec2(50, 50));
    Node* n = addNode(Vec2(3, 4));
    int done = 0;
    // The callback behind the spline measures its duration. It must not fire within 0.45 s and
    // must have fired by 0.55 s, so too few points may neither cut the action short nor move the
    // node.
    n->runAction(engine::Sequence::create(engine::CardinalSplineBy::create(0.5f, one, 0.5f),
                                          engine::CallFunc::create([&] { ++done; })));
    play(0.45);
    EXPECT_EQ(done, 0);
    play(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(n->getPosition(), Vec2(3, 4));
}

TEST_F(Actions, ScaleRotateAndFadeReachTheirEndValues) {
    Node* n = addNode();
    n->setScale(2);
    n->setRotation(30);
    n->setOpacity(200);
    n->runAction(engine::ScaleTo::create(0.5f, 0.5f, 3));
    n->runAction(engine::RotateBy::create(0.5f, -90));
    n->runAction(engine::FadeTo::create(0.5f, 100));
    play(0.25);
    // The values half way are (2 + 0.5) / 2 = 1.25 and (2 + 3) / 2 = 2.5 for the scale, 30 - 45 =
    // -15 for the rotation and (200 + 100) / 2 = 150 for the opacity.
    EXPECT_NEAR(n->getScaleX(), 1.25, 1e-4);
    EXPECT_NEAR(n->getScaleY(), 2.5, 1e-4);
    EXPECT_NEAR(n->getRotation(), -15, 1e-3);
    EXPECT_EQ(n->getOpacity(), 150);
    play(0.3);
    // End values are compared exactly, so the last update must set the target and not the sum of
    // many small steps.
    EXPECT_EQ(n->getScaleX(), 0.5f);
    EXPECT_EQ(n->getScaleY(), 3.0f);
    EXPECT_EQ(n->getRotation(), -60.0f);
    EXPECT_EQ(n->getOpacity(), 100);

    n->runAction(engine::FadeOut::create(0.1f));
    play(0.1);
    EXPECT_EQ(n->getOpacity(), 0);
    n->runAction(engine::FadeIn::create(0.1f));
    play(0.1);
    // The fade in ends at full opacity, not at the 200 or 100 the node had before it was faded
    // out.
    EXPECT_EQ(n->getOpacity(), 255);
}

struct TurnCase {
    // The middle is the angle half way along the shorter turn and is compared modulo a full turn,
    // so 0 also stands for 360.
    float from, to, middle;
};

class RotateToWay : public Actions, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(RotateToWay, TurnsTheShortWayAndEndsOnTheAngle) {
    const TurnCase c = GetParam();
    Node* n = addNode();
    n->setRotation(c.from);
    n->runAction(engine::RotateTo::create(1, c.to));
    play(0.5);
    // Whole turns are dropped first, then a remainder just under 360 counts as a small difference.
    // From 350 to 10 the middle may read 360, which gives 0, or 359.9999, which gives 0.0001.
    const float m = std::fmod(n->getRotation() - c.middle, 360.0f);
    EXPECT_NEAR(std::fabs(m) > 180 ? 360 - std::fabs(m) : m, 0, 1e-3) << n->getRotation();
    play(0.6);
    // The final angle must be the one asked for, as written. Turning from 350 to 10 has to end on
    // 10 and not on 370.
    EXPECT_EQ(n->getRotation(), c.to);
}

// 350 to 10 and its reverse cross zero in both directions, and -170 to 170 crosses the half turn.
// From 0 to 180 both ways are equally long, and the positive one is expected. From 720 to 30 the
// two whole turns must not be unwound.
INSTANTIATE_TEST_SUITE_P(Turns, RotateToWay,
                         ::testing::Values(TurnCase{0, 90, 45}, TurnCase{350, 10, 0}, TurnCase{10, 350, 0},
                                           TurnCase{0, 180, 90}, TurnCase{720, 30, 15},
                                           TurnCase{-170, 170, 180}));

TEST_F(Actions, ShowHideAndRemoveSelf) {
    Node* n = addNode();
    n->setVisible(false);
    n->runAction(engine::Show::create());
    step.tick();
    EXPECT_TRUE(n->isVisible());
    n->runAction(engine::Hide::create());
    step.tick();
    EXPECT_FALSE(n->isVisible());

    // A handle does not keep the node alive and reads as null once the node is destroyed, so it
    // can tell destruction from mere removal.
    engine::Handle<Node> gone(n);
    // Still running when the node removes itself. An endless action must not keep its node alive.
    n->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 90)));
    n->runAction(engine::Sequence::create(engine::DelayTime::create(0.05f), engine::RemoveSelf::create()));
    play(0.05);
    EXPECT_EQ(gone.get(), nullptr);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(Actions, RemoveSelfWithoutCleanupKeepsTheOtherActionsPaused) {
    Node* n = addNode();
    // Leaving the scene drops the parent's reference, so this one has to hold the node until it is
    // added again.
    engine::RefPtr<Node> keep(n);
    n->runAction(engine::MoveBy::create(1, Vec2(60, 0)));
    n->runAction(engine::RemoveSelf::create(false));
    step.tick();
    EXPECT_EQ(n->getParent(), nullptr);
    // The move is the one left, as RemoveSelf itself is finished. With cleanup the move would have
    // been dropped too.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    const float x = n->getPositionX();
    step.ticks(5);
    EXPECT_EQ(n->getPositionX(), x);
    scene()->addChild(n);
    step.ticks(2);
    // Back in the scene the move goes on without being run again.
    EXPECT_GT(n->getPositionX(), x);
}

// A node that hears tweens.
class TweenNode : public Node, public engine::ActionTweenDelegate {
public:
    // Collects the reports in order, so the test can check both how many there are and their
    // values.
    void updateTweenAction(float value, const std::string& key) override { values.push_back({key, value}); }
    std::vector<std::pair<std::string, float>> values;
};

TEST_F(Actions, ActionTweenReportsALinearValueToItsDelegate) {
    auto* n = engine::make<TweenNode>();
    scene()->addChild(n);
    n->runAction(engine::ActionTween::create(0.1f, "radius", 10, 70));
    Node* plain = addNode();
    // This node does not implement the delegate, so the action has to find that out at run time
    // and go on without a receiver.
    plain->runAction(engine::ActionTween::create(0.1f, "radius", 10, 70));  // gets nothing, harmlessly
    play(0.1);
    ASSERT_EQ(n->values.size(), 7u);
    EXPECT_EQ(n->values.front(), std::make_pair(std::string("radius"), 10.0f));
    // Seven updates for 0.1 s, so the fourth is at progress 3/6: 10 + 60 * 0.5 = 40.
    EXPECT_NEAR(n->values[3].second, 40, 1e-3);
    EXPECT_EQ(n->values.back().second, 70.0f);
}

TEST_F(Actions, TagsFindAndStopTheOldestFirst) {
    Node* n = addNode();
    auto tagged = [&](int tag) {
        engine::Action* a = engine::RotateBy::create(1, 10);
        a->setTag(tag);
        // Returns the pointer that was run, so the checks below can compare identity and not just
        // the tag.
        return n->runAction(a);
    };
    engine::Action* first = tagged(2);
    engine::Action* second = tagged(2);
    tagged(7);
    tagged(2);
    EXPECT_EQ(n->getNumberOfRunningActions(), 4u);  // waiting ones count
    EXPECT_EQ(n->getActionByTag(2), first);
    n->stopActionByTag(2);
    // The oldest match went and the next oldest took its place. The third action with tag 2 is
    // still behind it.
    EXPECT_EQ(n->getActionByTag(2), second);
    EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
    n->stopAllActionsByTag(2);
    // The two remaining actions with tag 2 are stopped together, which leaves the one with tag 7.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(n->getActionByTag(2), nullptr);
    EXPECT_NE(n->getActionByTag(7), nullptr);
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
}

TEST_F(Actions, FinishedActionsLeaveTheCount) {
    Node* n = addNode();
    n->runAction(engine::DelayTime::create(0.05f));
    n->runAction(engine::RepeatForever::create(engine::DelayTime::create(0.05f)));
    play(0.05);
    // The plain delay is gone and the endless one, though it has finished a loop at the same
    // moment, still counts.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(Actions, RunningAnActionTwiceIsRefused) {
    Node* a = addNode();
    Node* b = addNode();
    engine::Action* move = engine::MoveBy::create(1, Vec2(10, 0));
    a->runAction(move);
    b->runAction(move);
    expectMisuse("already running");
    // The refused run must leave no trace on the second node, while the first keeps running the
    // action, as its final position shows.
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    // A clone is an action of its own and not running, even when taken from one that is.
    b->runAction(move->clone());
    play(1.0);
    EXPECT_EQ(a->getPositionX(), 10.0f);
    EXPECT_EQ(b->getPositionX(), 10.0f);
}

TEST_F(Actions, ClonesOfCompositesRunIndependently) {
    int calls = 0;
    engine::Sequence* seq = engine::Sequence::create(engine::MoveBy::create(0.05f, Vec2(5, 0)),
                                                     engine::CallFunc::create([&] { ++calls; }));
    Node* a = addNode();
    Node* b = addNode();
    a->runAction(seq);
    b->runAction(seq->clone());
    // The repeat gets a clone too, because the original already belongs to the first node. Its two
    // loops of 0.05 s run at the same time as the single clone on this node.
    b->runAction(engine::Repeat::create(seq->clone(), 2));
    play(0.2);
    // One call from the original, one from the first clone and two from the repeat. The clones
    // share the captured counter, not their progress.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(a->getPositionX(), 5.0f);
    // Three moves of 5 reach this node, two of them stacked in time, so the sum may carry a little
    // rounding.
    EXPECT_NEAR(b->getPositionX(), 15.0f, 1e-4);
}

TEST_F(Actions, AnEasedCompositeRunsEachChildOnceAndEndsExactly) {
    Node* n = addNode();
    int calls = 0;
    uint64_t calledAt = 0;
    const auto f = frame();
    n->runAction(engine::EaseIn::create(
        engine::Sequence::create(engine::MoveBy::create(0.5f, Vec2(10, 0)), engine::CallFunc::create([&] {
                                     ++calls;
                                     calledAt = frame();
                                 }),
                                 engine::MoveBy::create(0.5f, Vec2(0, 10))),
        2));
    Node* m = addNode();
    // The back-out curve goes above 1 before it settles, so the repeat is fed progress past its
    // own end. It must neither start a fifth loop nor stay beyond 4 * 4 = 16.
    m->runAction(
        engine::EaseBackOut::create(engine::Repeat::create(engine::MoveBy::create(0.25f, Vec2(4, 0)), 4)));
    play(1.0);
    EXPECT_EQ(calls, 1);
    // The sequence reaches its middle when t² = 0.5: at 0.7071 s.
    EXPECT_EQ(calledAt, f + 1 + 43);
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(10, 10), 1e-4f));
    EXPECT_TRUE(m->getPosition().fuzzyEquals(Vec2(16, 0), 1e-4f));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// ---- easing curves ----

struct EaseCase {
    const char* name;
    // A factory and not a finished action, because the test needs two eases of the same kind: one
    // around a delay and one around a move.
    std::function<engine::ActionEase*(engine::ActionInterval*)> make;
    float at;
    float expected;
};

class EaseCurve : public Actions, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseCurve, MapsTheEndsExactlyAndFollowsTheCurve) {
    const EaseCase& c = GetParam();
    // This ease is never run. It is asked for values directly, so the inner delay merely fills the
    // place of an action.
    engine::ActionEase* e = c.make(engine::DelayTime::create(1));
    EXPECT_EQ(e->ease(0), 0.0f) << c.name;
    // Near and not equal, since a curve such as the last bounce reaches 1 through float sums. The
    // node's end position below is exact all the same, so the driven action may not take its end
    // from the curve alone.
    EXPECT_NEAR(e->ease(1), 1.0f, 1e-6) << c.name;
    EXPECT_NEAR(e->ease(c.at), c.expected, 1e-4) << c.name;

    // Driven on a node: the inner move sees the eased progress, and the end value exactly.
    Node* n = addNode();
    n->runAction(c.make(engine::MoveBy::create(1, Vec2(100, 0))));
    play(1.0);
    EXPECT_EQ(n->getPositionX(), 100.0f) << c.name;
}

// EaseIn raises progress to the rate and EaseOut to its inverse: 0.5 squared is 0.25, 0.25 to the
// power 1/2 is 0.5, and a rate of 0.1 gives the tenth power. The bounce cases fall in different
// pieces of that curve: 0.2 lies below 1/2.75, 0.5 below 2/2.75 and 0.95 above 2.5/2.75.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseCurve,
    ::testing::Values(
        EaseCase{"in2", [](engine::ActionInterval* a) { return engine::EaseIn::create(a, 2); }, 0.5f, 0.25f},
        EaseCase{"in1", [](engine::ActionInterval* a) { return engine::EaseIn::create(a, 1); }, 0.3f, 0.3f},
        EaseCase{"out2", [](engine::ActionInterval* a) { return engine::EaseOut::create(a, 2); }, 0.25f,
                 0.5f},
        EaseCase{"out0.1", [](engine::ActionInterval* a) { return engine::EaseOut::create(a, 0.1f); }, 0.5f,
                 float(std::pow(0.5, 10))},
        EaseCase{"backOut", [](engine::ActionInterval* a) { return engine::EaseBackOut::create(a); }, 0.5f,
                 0.25f * (2.70158f * -0.5f + 1.70158f) + 1},
        EaseCase{"bounce1", [](engine::ActionInterval* a) { return engine::EaseBounceOut::create(a); }, 0.2f,
                 7.5625f * 0.04f},
        EaseCase{"bounce2", [](engine::ActionInterval* a) { return engine::EaseBounceOut::create(a); }, 0.5f,
                 0.765625f},
        EaseCase{"bounce4", [](engine::ActionInterval* a) { return engine::EaseBounceOut::create(a); }, 0.95f,
                 7.5625f * (0.95f - 2.625f / 2.75f) * (0.95f - 2.625f / 2.75f) + 0.984375f}),
    [](const ::testing::TestParamInfo<EaseCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n) {
            // Test names may hold only letters, digits and underscores, so out0.1 becomes out0_1.
            // The cast is needed because isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

}  // namespace
