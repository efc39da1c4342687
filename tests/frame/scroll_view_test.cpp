// The scroll view: dead zone, rubber band, per-frame inertia, the bounce back and the bar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Renderer.h"
#include "engine/ui/Scale9Sprite.h"
#include "frame/ZoScrollView.h"
#include "support/EngineTest.h"
#include "support/Inject.h"
#include "support/UiQuery.h"

namespace {

using engine::Vec2;

// Drives a scroll view with scripted touches and counted frames and checks where its content
// container comes to stand. makeView() puts a plain view in the scene, drag() sends a whole
// gesture without running a frame, and step or play() then lets the fling and the return run.
// Positions are container y values: 400 shows the top of the content and 2000 its bottom, so a
// larger y means further down the content.
constexpr float kViewW = 320.0f;
constexpr float kViewH = 400.0f;
constexpr float kContentH = 2000.0f;
// The rules: the content may stand a tenth of the view beyond each end while dragged.
constexpr float kTopAligned = kViewH;        // container y with the content's top at the view's top
constexpr float kBottomAligned = kContentH;  // ... with its bottom at the view's bottom
// 40 points, so a held drag can take y from 360 to 2040 while the resting range stays 400 to 2000.
constexpr float kBand = kViewH / 10.0f;

class PlainScrollView : public ZoScrollView {
public:
    PlainScrollView(ZoScrollViewDirection direction, float contentHeight) : ZoScrollView(false) {
        setDirection(direction);
        auto* container = engine::Node::create();
        // Anchored at its top left corner, the container's y is the height of the content's top
        // edge, which kTopAligned and kBottomAligned count on: at y 2000 the bottom edge lies at
        // 2000 - 2000 = 0.
        container->setAnchorPoint(Vec2(0.0f, 1.0f));
        addChild(container);
        m_pContainer = container;
        Init(engine::Size(kViewW, kViewH), engine::Size(kViewW, contentHeight));
    }
};

class ScrollViewTest : public ptest::EngineTest {
protected:
    PlainScrollView* makeView(ZoScrollViewDirection direction = SCROLLVIEW_DIRECTION_VERTICAL,
                              float contentHeight = kContentH) {
        auto* view = new PlainScrollView(direction, contentHeight);
        scene()->addChild(view);
        view->release();
        step.tick();
        return view;
    }
    // A finger from the middle of the view: `steps` moves of `by` each, then, when `hold`, one more
    // event at the same point (the finger stops before it lifts), then it lifts.
    static void drag(Vec2 by, int steps, bool hold, int finger = 0) {
        // The view stands at the scene's origin, so (160, 200) is its middle in window points too.
        // No frame runs between the events, so an offset read right after drag() shows the moves
        // alone, before any inertia.
        Vec2 at(kViewW / 2, kViewH / 2);
        ptest::touchBegan(finger, at);
        for (int i = 0; i < steps; ++i) {
            at = at + by;
            ptest::touchMoved(finger, at);
        }
        if (hold) ptest::touchMoved(finger, at);
        ptest::touchEnded(finger, at);
    }
    // Where a fling of `speed` points a frame rests: the step decays by 5 % a frame and the fling
    // ends once it is at most 1 point a frame.
    static float flingDistance(float speed, int* frames = nullptr) {
        float total = 0.0f;
        int n = 0;
        // The first step is the full speed and decay comes after it. For 30 the steps are 30,
        // 28.5, 27.08 and so on, 67 of them, about 581 points in all.
        for (float v = speed; std::fabs(v) > 1.0f; v *= 0.95f, ++n) total += v;
        if (frames) *frames = n;
        return total;
    }
};

TEST_F(ScrollViewTest, DragsAndFlingsComeToRestWhereTheRulesSay) {
    int flingFrames = 0;
    const float fling30 = flingDistance(30.0f, &flingFrames);
    // Checks the helper's own count, 67 for a speed of 30, so that the 3 seconds played below are
    // known to outlast the fling.
    ASSERT_GT(flingFrames, 60);
    ASSERT_LT(flingFrames, 70);
    const struct {
        const char* name;
        Vec2 by;
        int steps;
        bool hold;
        float start;
        float whileHeld;  // container y right after the finger lifts
        float rest;       // after the fling and the bounce
    } cases[] = {
        {"a drag held still rests where it was let go", {0, 10}, 10, true, kTopAligned, 500, 500},
        {"steps of 0.4 points are inside the dead zone", {0, 0.4f}, 10, true, kTopAligned, 400, 400},
        {"steps of 0.6 points move", {0, 0.6f}, 10, true, kTopAligned, 406, 406},
        {"a horizontal drag does not move a vertical view", {10, 0}, 10, true, kTopAligned, 400, 400},
        {"past the top it stops a tenth of the view below, then bounces back",
         {0, -10},
         10,
         true,
         kTopAligned,
         kTopAligned - kBand,
         kTopAligned},
        {"a fling decays by 5 % a frame", {0, 30}, 1, false, kTopAligned, 430, 430 + fling30},
        {"a fling into the end stops on the band's edge and bounces back",
         {0, 30},
         1,
         false,
         1900,
         1930,
         kBottomAligned},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlainScrollView* view = makeView();
        view->setContainerPosition(Vec2(0, c.start));
        drag(c.by, c.steps, c.hold);
        // No frame has run since the touch, so the band shows here at its limit: ten moves of -10
        // ask for 300 and get 360.
        EXPECT_NEAR(view->getContentOffset().y, c.whileHeld, 0.01f);
        EXPECT_EQ(view->getContentOffset().x, 0.0f);
        play(3.0);
        EXPECT_NEAR(view->getContentOffset().y, c.rest, 0.05f);
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, AFlingStopsOnTheBandEdgeAtOnceAndReturnsOverAFewFrames) {
    PlainScrollView* view = makeView();
    // 1995 plus the 30 of the drag is 2025, still inside the band; one more step of 30 would be
    // 2055 and is cut to 2040.
    view->setContainerPosition(Vec2(0, kBottomAligned - 5));
    drag(Vec2(0, 30), 1, false);
    step.tick();  // the first inertia step reaches the edge
    EXPECT_FLOAT_EQ(view->getContentOffset().y, kBottomAligned + kBand);
    step.ticks(3);
    EXPECT_LT(view->getContentOffset().y, kBottomAligned + kBand) << "the return runs";
    EXPECT_GT(view->getContentOffset().y, kBottomAligned);
    play(0.2);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, kBottomAligned);
}

TEST_F(ScrollViewTest, ATouchDuringAFlingStopsItAndASecondFingerIsIgnored) {
    PlainScrollView* view = makeView();
    drag(Vec2(0, 30), 1, false);
    step.ticks(5);
    const float before = view->getContentOffset().y;
    ptest::touchBegan(0, Vec2(100, 100));
    step.ticks(5);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, before) << "the fling ended in the next frame";

    ptest::touchBegan(1, Vec2(100, 150));
    // Finger 0 is still down, so a view that followed finger 1 would shift by 100 points here.
    ptest::touchMoved(1, Vec2(100, 250));
    ptest::touchEnded(1, Vec2(100, 250));
    ptest::touchEnded(0, Vec2(100, 100));
    play(1.0);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, before);
}

TEST_F(ScrollViewTest, WithoutBounceADragNeverLeavesTheHardRange) {
    PlainScrollView* view = makeView();
    view->m_bBounceable = false;
    // With no band the view stays at 400 instead of 360, and the second drag, which asks for 1980
    // + 150 = 2130, ends at 2000. Neither drag is held, so the fling is bounded as well.
    drag(Vec2(0, -10), 10, false);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, kTopAligned);
    view->setContainerPosition(Vec2(0, kBottomAligned - 20));
    drag(Vec2(0, 15), 10, false);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, kBottomAligned);
    play(2.0);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, kBottomAligned);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewOrOnAHiddenViewAreNotTaken) {
    PlainScrollView* view = makeView();
    // The finger lands 20 points above the view's top edge but within its width, so height alone
    // rules it out.
    ptest::touchBegan(0, Vec2(100, kViewH + 20));
    ptest::touchMoved(0, Vec2(100, kViewH + 120));
    ptest::touchEnded(0, Vec2(100, kViewH + 120));
    EXPECT_FLOAT_EQ(view->getContentOffset().y, kTopAligned);
    view->setVisible(false);
    drag(Vec2(0, 10), 10, true);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, kTopAligned);
}

TEST_F(ScrollViewTest, AHorizontalDragOfAViewThatScrollsBothWaysReturnsToTheLeftEdge) {
    PlainScrollView* view = makeView(SCROLLVIEW_DIRECTION_BOTH);
    // The content is as wide as the view, so x has no range beyond the band: the 40 points asked
    // for are cut to 32, and the return takes it to 0.
    drag(Vec2(8, 0), 5, true);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 32.0f) << "a tenth of the view's width";
    play(1.0);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, kTopAligned);
}

TEST_F(ScrollViewTest, TheVerticalBarRunsBetweenFivePointsFromEachEnd) {
    PlainScrollView* view = makeView();
    ZoScrollBar* bar = ZoScrollBar::createZoScrollBar(view, 2.0f, "bar_h.png", "bar_v.png");
    scene()->addChild(bar);
    ASSERT_NE(bar->m_pVerticalBar, nullptr);
    EXPECT_EQ(bar->m_pHorizontalBar, nullptr) << "a vertical view has no horizontal bar";
    engine::Scale9Sprite* v = bar->m_pVerticalBar;
    // Length: view height squared over content height.
    const float length = kViewH * kViewH / kContentH;
    // 400 * 400 / 2000 = 80, so the centre runs from 355 at the top down to 45 at the bottom.
    EXPECT_FLOAT_EQ(v->getContentSize().height, length);
    const float width = v->getContentSize().width;
    EXPECT_FLOAT_EQ(v->getPositionX(), kViewW + width + 2.0f);
    // At the top the bar's centre is 5 points below the top plus half its length.
    EXPECT_FLOAT_EQ(v->getPositionY(), kViewH - 5.0f - length / 2);
    view->setContainerPosition(Vec2(0, kBottomAligned));
    view->UpdateScrollBar();
    EXPECT_FLOAT_EQ(v->getPositionY(), 5.0f + length / 2);
    // The drag refreshes it.
    view->setContainerPosition(Vec2(0, kTopAligned));
    // 20 moves of 40 take y from 400 to 1200, half way, so r is 0.5 and the centre 40 + 155 + 5 =
    // 200. The finger ends at height 1000, outside the view, and its moves still count.
    drag(Vec2(0, 40), 20, true);
    const float r = (kContentH - 1200.0f) / (kContentH - kViewH);
    EXPECT_FLOAT_EQ(v->getPositionY(), length * 0.5f + r * (kViewH - 10.0f - length) + 5.0f);
    view->setVisible(false);
    EXPECT_FALSE(bar->isVisible()) << "the bar goes with its view";

    PlainScrollView* small = makeView(SCROLLVIEW_DIRECTION_VERTICAL, 300.0f);
    ZoScrollBar* none = ZoScrollBar::createZoScrollBar(small, 0.0f, "bar_h.png", "bar_v.png");
    scene()->addChild(none);
    EXPECT_FALSE(none->m_pVerticalBar->isVisible()) << "no bar for a content that fits";
}

TEST_F(ScrollViewTest, ItClipsToItsRectangleInWindowPoints) {
    engine::Node* holder = addNode(Vec2(0, 40));
    holder->setScale(0.5f);
    auto* view = new PlainScrollView(SCROLLVIEW_DIRECTION_VERTICAL, kContentH);
    view->setPosition(20, 10);
    holder->addChild(view);
    view->release();
    step.tick();
    const auto& log = ptest::scissorLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_TRUE(log.front().enabled);
    // The holder's offset and scale both count: x is 0 + 20 * 0.5 = 10, y is 40 + 10 * 0.5 = 45,
    // and the size halves to 160 by 200.
    EXPECT_EQ(log.front().points, engine::Rect(10, 45, kViewW / 2, kViewH / 2));
    EXPECT_FALSE(log.back().enabled) << "the scissor goes off after the children";
}

}  // namespace
