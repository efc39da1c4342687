// Clipping rectangles, stencils, the scissor, and what the render pass says was drawn where.
#include "UiFixture.h"
#include "engine/core/ActionMove.h"
#include "engine/ui/ClippingNodes.h"
#include "engine/ui/Sprite.h"
#include "support/SceneQuery.h"
#include "support/UiQuery.h"

namespace {

using engine::ClippingNode;
using engine::ClippingRectangleNode;
using engine::Node;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;

// Builds small scenes of clipping nodes, runs a frame with step.tick(), then asks the record of
// that render pass whether a given window point of a sprite was drawn. The sprites come from two
// manifest entries: one is stretched over the window as the thing being clipped, the other serves
// as a stencil picture. Changes to a node show up in the queries only after another tick. Sizes in
// the manifest are pixels and the scene uses points, at two pixels to the point.
class ClipTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        manifest("bg/bg_black.png 2 2\npanel/default_panel.png 70 70\n");
    }
    // A sprite covering the whole window, anchored at its bottom left, at the origin of `parent`.
    Sprite* cover(Node* parent) {
        // The 2 by 2 pixel image is 1 by 1 point, so the scale equals the size in points: 320 by
        // 480.
        Sprite* s = Sprite::create("bg/bg_black.png");
        s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        s->setScale(320, 480);
        parent->addChild(s);
        return s;
    }
    // A 35-point cell picture centred on p.
    Sprite* cell(Node* parent, Vec2 p) {
        // 70 pixels make 35 points, and the position is the picture's centre, so it reaches 17.5
        // points each way. At (100, 100) it spans 82.5 to 117.5 on both axes.
        Sprite* s = Sprite::create("panel/default_panel.png");
        s->setPosition(p);
        parent->addChild(s);
        return s;
    }
};

// The region is in the clip node's own space: moved up by 100, its height of 315 covers window y
// from 100 to 415. The points at 99, 110, 414 and 416 sit on either side of those two edges.
TEST_F(ClipTest, RectangleClipShowsOnlyInsideItsRegion) {
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(0, 0, 320, 315));
    clip->setPosition(0, 100);
    scene()->addChild(clip);
    Sprite* s = cover(clip);
    // Undoes the parent's offset so that the sprite still starts at the window's bottom. Otherwise
    // the points below 100 would be missed by the sprite itself and would prove nothing about the
    // clip.
    s->setPosition(0, -100);
    step.tick();
    const struct {
        Vec2 p;
        bool drawn;
    } cases[] = {
        {{10, 110}, true}, {{10, 99}, false}, {{319, 414}, true}, {{10, 416}, false}, {{160, 5}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ptest::isPointDrawn(s, c.p), c.drawn) << c.p.x << "," << c.p.y;
    }
    clip->setClippingEnabled(false);
    step.tick();
    EXPECT_TRUE(ptest::isPointDrawn(s, {10, 5}));
}

// The 10 by 10 region under a scale of 2 covers 20 by 20 points, so 19 is inside and 21 is
// outside.
TEST_F(ClipTest, RectangleClipFollowsTheNodesScale) {
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(0, 0, 10, 10));
    clip->setScale(2);
    scene()->addChild(clip);
    Sprite* s = cover(clip);
    // The parent's scale doubles this as well: 160 by 240 becomes 320 by 480, so the sprite still
    // fills the window and only the clip can hide a point.
    s->setScale(160, 240);
    step.tick();
    EXPECT_TRUE(ptest::isPointDrawn(s, {19, 19}));
    EXPECT_FALSE(ptest::isPointDrawn(s, {21, 5}));
}

TEST_F(ClipTest, StencilShowsWhereItHasAPictureOrWhereNotWhenInverted) {
    const struct {
        bool inverted;
        bool insideDrawn;
        bool outsideDrawn;
    } cases[] = {{false, true, false}, {true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inverted ? "inverted" : "normal");
        // Each case starts from an empty scene, so the clip of the previous case is not drawn
        // along with the new one.
        scene()->removeAllChildren();
        Node* stencil = Node::create();
        cell(stencil, {100, 100});
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setInverted(c.inverted);
        clip->setAlphaThreshold(0.99f);
        scene()->addChild(clip);
        Sprite* s = cover(clip);
        step.tick();
        EXPECT_EQ(ptest::isPointDrawn(s, {100, 100}), c.insideDrawn);
        // The picture ends at 117.5, so 117 is just inside it and 119, in the next check, just
        // outside.
        EXPECT_EQ(ptest::isPointDrawn(s, {117, 117}), c.insideDrawn);
        EXPECT_EQ(ptest::isPointDrawn(s, {119, 100}), c.outsideDrawn);
        EXPECT_EQ(ptest::isPointDrawn(s, {300, 400}), c.outsideDrawn);
        EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.99f);
        EXPECT_FALSE(ptest::wasDrawn(stencil)) << "the stencil itself is not drawn";
    }
}

// The two pictures span x 82.5 to 117.5 and 182.5 to 217.5. The gap at 150 shows that the stencil
// is the pictures themselves and not one box around them both.
TEST_F(ClipTest, StencilIsTheUnionOfItsVisibleSpritesAndHidingCountsNextPass) {
    Node* stencil = Node::create();
    cell(stencil, {100, 100});
    Node* mask = Node::create();  // like a portal mask: a holder inside the stencil
    stencil->addChild(mask);
    Sprite* masked = cell(mask, {200, 100});
    ClippingNode* clip = ClippingNode::create(stencil);
    scene()->addChild(clip);
    Sprite* s = cover(clip);
    step.tick();
    EXPECT_TRUE(ptest::isPointDrawn(s, {100, 100}));
    EXPECT_TRUE(ptest::isPointDrawn(s, {200, 100}));
    EXPECT_FALSE(ptest::isPointDrawn(s, {150, 100}));

    mask->setVisible(false);
    // Queries answer from the last completed pass, so hiding the mask has no effect until the next
    // tick.
    EXPECT_TRUE(ptest::isPointDrawn(s, {200, 100})) << "the last pass still had it";
    step.tick();
    EXPECT_FALSE(ptest::isPointDrawn(s, {200, 100}));
    EXPECT_TRUE(ptest::isPointDrawn(s, {100, 100}));

    mask->setVisible(true);
    // 35 points scaled by 9 and 2 give 315 by 70 around (200, 100), which is y 65 to 135. That
    // puts 130 inside and 140 outside.
    masked->setScale(9, 2);  // scaled pictures count at their drawn size
    step.tick();
    EXPECT_TRUE(ptest::isPointDrawn(s, {300, 130}));
    EXPECT_FALSE(ptest::isPointDrawn(s, {300, 140}));
}

// Covers three cases: a stencil without pictures hides all the content, the same stencil inverted
// hides none, and a clipping node created without a stencil also shows nothing.
TEST_F(ClipTest, EmptyStencilHidesAllOrNothing) {
    ClippingNode* normal = ClippingNode::create(Node::create());
    ClippingNode* inverted = ClippingNode::create(Node::create());
    inverted->setInverted(true);
    scene()->addChild(normal);
    scene()->addChild(inverted);
    Sprite* a = cover(normal);
    Sprite* b = cover(inverted);
    ClippingNode* none = ClippingNode::create();
    scene()->addChild(none);
    Sprite* c = cover(none);
    step.tick();
    EXPECT_FALSE(ptest::isPointDrawn(a, {160, 240}));
    EXPECT_TRUE(ptest::isPointDrawn(b, {160, 240}));
    EXPECT_FALSE(ptest::isPointDrawn(c, {160, 240}));
    // wasDrawn() tells whether the node took part in the pass, while isPointDrawn() also applies
    // the clips. A sprite can therefore pass the first and fail the second at each point tried.
    EXPECT_TRUE(ptest::wasDrawn(a)) << "clipped away, yet drawn";
}

// A point has to pass both clips. The mask spans 32.5 to 67.5, so (50, 50) fails the inner one,
// (150, 400) lies above the board's 315, and (150, 50) passes both.
TEST_F(ClipTest, ClipsNest) {
    // The board: a rectangle clip holding an inverted stencil clip, as the play stage builds it.
    ClippingRectangleNode* board = ClippingRectangleNode::create(Rect(0, 0, 320, 315));
    scene()->addChild(board);
    Node* stencil = Node::create();
    cell(stencil, {50, 50});
    ClippingNode* layer = ClippingNode::create(stencil);
    layer->setInverted(true);
    board->addChild(layer);
    Sprite* s = cover(layer);
    step.tick();
    EXPECT_FALSE(ptest::isPointDrawn(s, {50, 50})) << "hidden under the mask";
    EXPECT_TRUE(ptest::isPointDrawn(s, {150, 50}));
    EXPECT_FALSE(ptest::isPointDrawn(s, {150, 400})) << "outside the board";
}

TEST_F(ClipTest, StencilEntersAndExitsWithTheClippingNode) {
    // The test holds its own references because neither node is on the scene while the first ticks
    // run. The reference to the clip also keeps it, and its stencil, usable after
    // removeFromParent().
    engine::RefPtr<Node> stencil(Node::create());
    Sprite* pic = cell(stencil.get(), {0, 0});
    engine::RefPtr<ClippingNode> clip(ClippingNode::create(stencil.get()));
    pic->runAction(engine::MoveBy::create(0.1f, Vec2(10, 0)));
    step.ticks(3);
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_EQ(pic->getPositionX(), 0) << "off stage: its action waits";
    scene()->addChild(clip.get());
    EXPECT_TRUE(stencil->isRunning());
    // Longer than the 0.1 second move, so the action has finished and x rests exactly at its
    // target of 10.
    step.runFor(0.2);
    EXPECT_FLOAT_EQ(pic->getPositionX(), 10);

    Node* other = Node::create();
    // Swapping the stencil of a running clip stops the old one and starts the new one at once,
    // without a tick.
    clip->setStencil(other);
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(other->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(other->isRunning());
}

// A node that clips its children with the scissor, intersecting an ancestor's, as a scroll view
// does in its visit.
class ScissorNode : public Node {
public:
    static ScissorNode* create(const Rect& window) {
        ScissorNode* n = engine::make<ScissorNode>();
        n->window_ = window;
        return n;
    }
    // Narrows the scissor for the children and puts back what was set before, so that siblings
    // visited later keep the ancestor's window. The window is used as it stands, without applying
    // parentToWorld, so it is given in window coordinates.
    void visit(engine::Renderer* r, const engine::AffineTransform& parentToWorld) override {
        if (!isVisible()) return;
        const bool restore = r->isScissorEnabled();
        const Rect parent = r->getScissorRect();
        Rect rect = window_;
        // With parent (0, 0, 200, 200) and window (100, 100, 200, 200) the edges become 100 to 200
        // on both axes, giving (100, 100, 100, 100). When the two do not meet, the parent's
        // rectangle is kept, which avoids a negative width or height.
        if (restore && parent.intersectsRect(window_)) {
            const float x0 = std::max(parent.getMinX(), window_.getMinX());
            const float y0 = std::max(parent.getMinY(), window_.getMinY());
            const float x1 = std::min(parent.getMaxX(), window_.getMaxX());
            const float y1 = std::min(parent.getMaxY(), window_.getMaxY());
            rect = Rect(x0, y0, x1 - x0, y1 - y0);
        } else if (restore) {
            rect = parent;
        }
        r->setScissor(rect);
        Node::visit(r, parentToWorld);
        if (restore)
            r->setScissor(parent);
        else
            r->disableScissor();
    }

private:
    Rect window_;
};

TEST_F(ClipTest, ScissorActsInPlaceAndIsLoggedInPointsAndPixels) {
    ScissorNode* outer = ScissorNode::create(Rect(0, 0, 200, 200));
    ScissorNode* inner = ScissorNode::create(Rect(100, 100, 200, 200));
    scene()->addChild(outer);
    outer->addChild(inner);
    Sprite* inInner = cover(inner);
    Sprite* inOuter = cover(outer);
    Sprite* outside = cover(scene());
    step.tick();

    const auto& log = ptest::scissorLog();
    // The four entries follow the visit: outer sets its window, inner sets the overlap, inner
    // restores outer's window, and outer turns the scissor off.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].points, Rect(0, 0, 200, 200));
    EXPECT_EQ(log[0].pixels, Rect(0, 0, 400, 400));
    EXPECT_EQ(log[1].points, Rect(100, 100, 100, 100));
    EXPECT_EQ(log[2].points, Rect(0, 0, 200, 200)) << "restored after the inner children";
    EXPECT_FALSE(log[3].enabled);
    EXPECT_EQ(log[0].frame, director()->getTotalFrames());

    EXPECT_TRUE(ptest::isPointDrawn(inInner, {150, 150}));
    EXPECT_FALSE(ptest::isPointDrawn(inInner, {50, 50}));
    EXPECT_TRUE(ptest::isPointDrawn(inOuter, {50, 50}));
    // x = 250 is beyond outer's 200. The sprite added straight to the scene is drawn there,
    // because the scissor is off again by then.
    EXPECT_FALSE(ptest::isPointDrawn(inOuter, {250, 50}));
    EXPECT_TRUE(ptest::isPointDrawn(outside, {250, 50}));
    EXPECT_FALSE(director()->getRenderer()->isScissorEnabled());
}

TEST_F(ClipTest, ScissorIsOffWhenAPassStartsAndHiddenNodesSetNone) {
    engine::Renderer* r = director()->getRenderer();
    // Left over from outside a pass. If it survived into the next one, the sprite would show only
    // in a 1 by 1 corner, and (100, 100) would not be drawn.
    r->setScissor(Rect(0, 0, 1, 1));
    Sprite* s = cover(scene());
    step.tick();
    EXPECT_TRUE(ptest::isPointDrawn(s, {100, 100}));
    EXPECT_TRUE(ptest::scissorLog().empty());

    ScissorNode* hidden = ScissorNode::create(Rect(0, 0, 10, 10));
    hidden->setVisible(false);
    scene()->addChild(hidden);
    step.tick();
    EXPECT_TRUE(ptest::scissorLog().empty());
}

}  // namespace
