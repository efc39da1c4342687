// The game's own actions and the breathing sprite.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Handle.h"
#include "engine/core/PointArray.h"
#include "engine/core/Random.h"
#include "frame/AniSprite.h"
#include "frame/MovePath.h"
#include "frame/MyMoveTo.h"
#include "frame/NumAction.h"
#include "frame/ScrollingNumberAction.h"
#include "frame/Shake.h"
#include "frame/SimplexNoise.h"
#include "support/EngineTest.h"

namespace {

using engine::Node;
using engine::Vec2;

// Checks node actions and two self-animating sprites by stepping frames of 1/60 s and comparing
// the result with values worked out by hand. A test puts a node in the scene, starts an action on
// it, advances time with play, step.tick or step.runFor, then reads position, transform, scale or
// recorded calls. The pure formulas, ScrollingNumberAction::sValueAt, Shake::sOffsetAt and
// SimplexNoise2D, are called directly with no node at all. An action's first step takes no time,
// so frame counts here are one higher than the elapsed sixtieths.
class CustomActions : public ptest::EngineTest {
protected:
    static engine::PointArray* path(std::initializer_list<Vec2> points) {
        engine::PointArray* a = engine::PointArray::create(points.size());
        for (const Vec2& p : points) a->addControlPoint(p);
        return a;
    }
};

// Three points make two segments, so in a 1 s action each segment gets 0.5 s. At 0.25 s the node
// is halfway along the first, at (0, 50), and at 0.75 s halfway along the second, at (50, 100).
TEST_F(CustomActions, MovePathTakesEqualTimePerSegment) {
    const struct {
        double at;
        Vec2 expected;
    } cases[] = {{0.25, Vec2(0, 50)}, {0.5, Vec2(0, 100)}, {0.75, Vec2(50, 100)}, {1.0, Vec2(100, 100)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        // The node starts off the path on purpose: the expected values hold only if the points are
        // absolute positions and the start (3, 3) is not added to them.
        Node* n = addNode(Vec2(3, 3));
        n->runAction(MovePath::create(1.0f, path({Vec2(0, 0), Vec2(0, 100), Vec2(100, 100)})));
        play(c.at);
        EXPECT_TRUE(n->getPosition().fuzzyEquals(c.expected, 0.01f))
            << n->getPosition().x << ", " << n->getPosition().y;
        n->removeFromParent();
    }
}

TEST_F(CustomActions, MovePathCarriesAnOutsideMoveOnlyInTheFrameItIsSeen) {
    Node* n = addNode();
    n->runAction(MovePath::create(1.0f, path({Vec2(0, 0), Vec2(0, 120)})));
    play(0.5);
    const Vec2 onPath = n->getPosition();
    // The action has to notice that the node is not where it last put it. The 5 units show up in
    // the next step and are gone in the one after, so an outside move never builds up into a
    // lasting offset.
    n->setPosition(onPath.x + 5, onPath.y);  // something else moves it
    step.tick();
    EXPECT_NEAR(n->getPositionX(), 5.0f, 1e-3) << "off the path by the outside move";
    step.tick();
    EXPECT_NEAR(n->getPositionX(), 0.0f, 1e-3) << "no outside move in this frame: on the path again";
    // Two ticks after the half, 120 * (0.5 + 2/60) = 64: the outside move shifted x but did not
    // disturb the action's clock.
    EXPECT_NEAR(n->getPositionY(), 120 * (0.5f + 2.0f / 60), 0.05);
}

TEST_F(CustomActions, MovePathCopiesKeepThePath) {
    Node* n = addNode();
    MovePath* original = MovePath::create(0.5f, path({Vec2(0, 0), Vec2(10, 0)}));
    // Only the clone runs. It can reach (10, 0) only if the points came along with the duration.
    n->runAction(original->clone());
    play(0.5);
    EXPECT_EQ(n->getPosition(), Vec2(10, 0));
}

// A node that hears each count.
class Counter : public Node, public ScrollingNumberDelegate {
public:
    // Keeps the calls in order, so a test can check the first value, the last one and how many
    // there were.
    void updateScrollingNumber(int value) override { values.push_back(value); }
    std::vector<int> values;
};

// Fractions are cut off, not rounded: 0 to 3 at 0.7 is 2.1 and gives 2, and at 0.3 it is 0.9 and
// gives 0. The large cases need wider arithmetic: a float cannot hold 20000001, which is odd and
// above 2^24, and the span from -2000000000 to 2000000000 is 4000000000, which overflows a 32-bit
// int.
TEST_F(CustomActions, ScrollingNumberReportsTruncatedStepsAndExactlyTheEnd) {
    const struct {
        int from, to;
        float t;
        int expected;
    } cases[] = {
        {100, 0, 0.0f, 100},
        {100, 0, 0.5f, 50},
        {100, 0, 1.0f, 0},
        {0, 3, 0.0f, 0},
        {0, 3, 0.3f, 0},
        {0, 3, 0.4f, 1},
        {0, 3, 0.7f, 2},
        {0, 3, 1.0f, 3},
        // Beyond single precision, and a span wider than an int.
        {0, 20000001, 1.0f, 20000001},
        {0, 20000001, 0.5f, 10000000},
        {-2000000000, 2000000000, 0.5f, 0},
        {2000000000, -2000000000, 1.0f, -2000000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrollingNumberAction::sValueAt(c.from, c.to, c.t), c.expected)
            << c.from << " to " << c.to << " at " << c.t;
    }
}

TEST_F(CustomActions, ScrollingNumberReachesOnlyDelegates) {
    auto* counter = new Counter();
    counter->init();
    scene()->addChild(counter);
    // The scene holds its own reference after addChild, so this drops the one from new. The
    // pointer stays usable only while the node is in the scene.
    counter->release();
    counter->runAction(ScrollingNumberAction::create(0, 60, 1.0f));
    Node* plain = addNode();
    // This node is no ScrollingNumberDelegate. The action must find that out and go on without a
    // listener.
    plain->runAction(ScrollingNumberAction::create(0, 60, 1.0f));  // heard by nobody
    play(1.0);
    ASSERT_FALSE(counter->values.empty());
    EXPECT_EQ(counter->values.front(), 0);
    EXPECT_EQ(counter->values.back(), 60);
    EXPECT_EQ(counter->values.size(), 61u);  // the first step and one a frame
}

TEST_F(CustomActions, ShakeMovesTheDrawingNotThePositionAndFades) {
    Node* n = addNode(Vec2(50, 60));
    n->runAction(Shake::create(1.0f, 20.0f, 10.0f));
    // This tick starts the action at time zero, which makes the loop's frame number the elapsed
    // time in sixtieths.
    step.tick();
    float largest = 0, lateLargest = 0;
    bool moved = false;
    for (int frame = 1; frame < 60; ++frame) {
        step.tick();
        const engine::AffineTransform& t = n->getAdditionalTransform();
        const float size = std::sqrt(t.tx * t.tx + t.ty * t.ty);
        largest = std::max(largest, size);
        if (frame >= 54) lateLargest = std::max(lateLargest, size);
        moved = moved || size > 0.5f;
        EXPECT_EQ(n->getPosition(), Vec2(50, 60));
    }
    EXPECT_TRUE(moved);
    // The strength of 10 limits each axis, so the diagonal can reach 10 * sqrt(2), about 14.1. The
    // factor 1.5 leaves room for that.
    EXPECT_LE(largest, 10.0f * 1.5f);
    // From halfway on the strength falls in a straight line to zero. At frame 54 of 60 a fifth of
    // it is left, 2, so the limit is 2 * 1.5 = 3.
    EXPECT_LE(lateLargest, 10.0f * 2.0f * (1.0f - 54.0f / 60.0f) * 1.5f) << "fading towards the end";
    step.tick();
    EXPECT_FALSE(n->hasAdditionalTransform()) << "cleared at the end";
    // The node's origin maps to its position again, which would be off if any part of the offset
    // were left in the transform.
    EXPECT_EQ(n->convertToWorldSpace(Vec2::ZERO), Vec2(50, 60));
}

// Stopping must clear the transform too. If only the natural end did so, the node would stay drawn
// out of place, since nothing else here resets it.
TEST_F(CustomActions, AShakeStoppedEarlyLeavesNoOffset) {
    Node* n = addNode();
    engine::Action* shake = n->runAction(Shake::create(2.0f, 20.0f, 10.0f));
    play(0.3);
    n->stopAction(shake);
    EXPECT_FALSE(n->hasAdditionalTransform());
}

TEST_F(CustomActions, ShakeOffsetsStayWithinTheStrengthForAnySeed) {
    for (float seed : {-1000.0f, -999.5f, -1.0f, 0.0f, 123.25f, 999.9f}) {
        for (float t = 0.0f; t < 1.0f; t += 0.05f) {
            const Vec2 offset = Shake::sOffsetAt(seed, 20.0f, 10.0f, t);
            // Full strength for the first half, then a linear fall: at t = 0.75 the factor is 0.5
            // and the limit per axis is 5, with 1 % on top for rounding.
            const float decay = t < 0.5f ? 1.0f : 2.0f - 2.0f * t;
            EXPECT_LE(std::fabs(offset.x), 10.0f * decay * 1.01f) << seed << " " << t;
            EXPECT_LE(std::fabs(offset.y), 10.0f * decay * 1.01f) << seed << " " << t;
        }
    }
    // The end is exactly zero, not merely small, so the drawing does not jump when the offset is
    // removed.
    EXPECT_EQ(Shake::sOffsetAt(5.0f, 20.0f, 10.0f, 1.0f), Vec2(0, 0));
}

// The grid runs over x from about -148 to 148 and y from about -22.6 to 22.6, so negative cells
// are covered as well as positive ones.
TEST(SimplexNoise, IsSmoothBoundedAndZeroOnTheLattice) {
    EXPECT_FLOAT_EQ(SimplexNoise2D(0.0f, 0.0f), 0.0f);
    float low = 0, high = 0;
    for (int i = -400; i <= 400; ++i) {
        for (int j = -20; j <= 20; ++j) {
            const float x = i * 0.37f + 0.01f, y = j * 1.13f - 0.02f;
            const float v = SimplexNoise2D(x, y);
            low = std::min(low, v);
            high = std::max(high, v);
            // A step of 0.001 may change the value by 0.1 at most. A mismatch between neighbouring
            // cells would show here as a jump.
            EXPECT_NEAR(SimplexNoise2D(x + 1e-3f, y), v, 0.1f);
        }
    }
    EXPECT_GE(low, -1.0f);
    EXPECT_LE(high, 1.0f);
    // The bounds above would also hold for a function that returns zero everywhere. These two
    // lines demand that the noise really swings both ways.
    EXPECT_LT(low, -0.5f);
    EXPECT_GT(high, 0.5f);
    // Inputs no float-to-int conversion can take.
    EXPECT_TRUE(std::isfinite(SimplexNoise2D(1e30f, -1e30f)));
    EXPECT_TRUE(std::isfinite(SimplexNoise2D(NAN, 1.0f)));
}

TEST_F(CustomActions, NumActionRisesFadesAndIsGoneInTime) {
    auto* figure = new NumAction();
    figure->setPosition(100, 100);
    scene()->addChild(figure);
    figure->release();
    // The handle turns null when the node is destroyed, so the test can ask about it after its
    // end. The raw pointer must not be used from then on.
    engine::Handle<NumAction> handle(figure);
    EXPECT_EQ(figure->getResourceName(), "play/gold100.png");
    play(1.0);
    ASSERT_NE(handle.get(), nullptr);
    EXPECT_GT(figure->getPositionY(), 100.0f);
    EXPECT_NE(figure->getScaleX(), figure->getScaleY()) << "wobbling";
    step.runFor(1.2);
    EXPECT_EQ(handle.get(), nullptr) << "gone by 2.2 s";
}

TEST_F(CustomActions, AniSpriteBreathesWhileOnTheStageOnly) {
    auto* logo = new AniSprite("bg/title_logo.png", false);
    logo->SetOriScale(2.0f, 2.0f);
    scene()->addChild(logo);
    logo->release();
    EXPECT_TRUE(logo->isUpdateScheduled());
    float lowX = 10, highX = 0, lowY = 10, highY = 0;
    // 120 frames are 2 s, longer than one breath of pi / 2, about 1.57 s, so both extremes are
    // met. The scale runs from 1 to 1.06 times the base of 2.
    for (int i = 0; i < 120; ++i) {
        step.tick();
        lowX = std::min(lowX, logo->getScaleX());
        highX = std::max(highX, logo->getScaleX());
        lowY = std::min(lowY, logo->getScaleY());
        highY = std::max(highY, logo->getScaleY());
    }
    EXPECT_NEAR(lowX, 2.0f, 0.01);
    EXPECT_NEAR(highX, 2.12f, 0.01);
    EXPECT_NEAR(lowY, 2.0f, 0.01);
    EXPECT_NEAR(highY, 2.12f, 0.01);
    // The scale repeats every pi / 2 s.
    const float x = logo->getScaleX();
    // This is about 94.2 frames, not a whole number, so the scale comes back only to within the
    // tolerance.
    step.runFor(3.14159265 / 2);
    EXPECT_NEAR(logo->getScaleX(), x, 0.01);

    // Without this reference the removal could free the sprite before the next check reads it.
    logo->retain();
    logo->removeFromParentAndCleanup(false);
    EXPECT_FALSE(logo->isUpdateScheduled());
    logo->release();
}

TEST_F(CustomActions, AniSpriteClockWrapsAfterTenPi) {
    auto* cloud = new AniSprite("bg/title_logo.png", false);
    scene()->addChild(cloud);
    cloud->release();
    // Just below ten pi, about 31.416, so one frame of 1/60 s carries the clock past it. Ten pi is
    // twenty whole breaths, so starting again near zero causes no jump in the scale.
    cloud->m_fTime = 31.4f;
    step.tick();
    step.tick();
    EXPECT_LT(cloud->m_fTime, 1.0f);
}

// The count is shared by three nodes, so the expected totals are 1 after the full move, 2 after
// the stopped one and 3 after the copy.
TEST_F(CustomActions, MyMoveToCallsBackWhenItStopsEarlyOrAtItsEnd) {
    int calls = 0;
    Node* a = addNode();
    a->runAction(MyMoveTo::create(0.5f, Vec2(10, 0), engine::CallFunc::create([&] { ++calls; })));
    play(0.5);
    EXPECT_EQ(a->getPosition(), Vec2(10, 0));
    EXPECT_EQ(calls, 1);

    Node* b = addNode();
    engine::Action* move =
        b->runAction(MyMoveTo::create(1.0f, Vec2(10, 0), engine::CallFunc::create([&] { ++calls; })));
    play(0.2);
    b->stopAction(move);
    EXPECT_EQ(calls, 2);
    // Long enough for the stopped move to have finished. The count must not rise again, as the
    // stop already used up its one call.
    play(1.0);
    EXPECT_EQ(calls, 2);
    EXPECT_LT(b->getPositionX(), 10.0f);

    // A copy calls the same callback.
    MyMoveTo* original = MyMoveTo::create(0.1f, Vec2(1, 1), engine::CallFunc::create([&] { ++calls; }));
    Node* c = addNode();
    c->runAction(original->clone());
    play(0.1);
    EXPECT_EQ(calls, 3);
}

}  // namespace
