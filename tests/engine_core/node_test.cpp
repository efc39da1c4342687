// The node tree: order, lookups, hooks, transforms and conversions, the additional transform,
// opacity and colour cascade.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/RefPtr.h"
#include "support/EngineTest.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using Log = std::vector<std::string>;

// Small trees are built, mostly under the running scene, and checked through the calls that read
// them back or through the renderer after a tick. Hook tests use Node subclasses that write into
// the fixture's log, so one comparison covers both which hooks ran and their order. Geometry and
// colour tests compare against values worked out by hand, with a tolerance where rotation may
// round. New nodes are held by the pool until a tick, which is why tests that watch for
// destruction tick first.
class NodeTest : public ptest::EngineTest {
protected:
    Log log;  // outlives the nodes, which may exit as the test ends
};

// ---- order and lookups ----

TEST_F(NodeTest, ChildrenKeepDrawOrderByZThenArrival) {
    Node* p = Node::create();
    scene()->addChild(p);
    const std::vector<std::pair<std::string, int>> adds{{"a", 0}, {"b", -2}, {"c", 0},
                                                        {"d", 5}, {"e", -2}, {"f", 0}};
    for (const auto& [name, z] : adds) {
        Node* n = Node::create();
        n->setName(name);
        p->addChild(n, z);
    }
    auto names = [&] {
        std::string out;
        for (Node* c : p->getChildren()) out += c->getName();
        return out;
    };
    EXPECT_EQ(names(), "beacfd");
    // Setting the z it already has still moves a behind c and f, so beacfd becomes becfad. The
    // call is not a no-op for an unchanged value.
    p->getChildByName("a")->setLocalZOrder(0);  // a new arrival among its equals
    EXPECT_EQ(names(), "becfad");
    p->getChildByName("d")->setLocalZOrder(-9);
    EXPECT_EQ(names(), "dbecfa");
    EXPECT_EQ(p->getChildByName("zz"), nullptr);
}

TEST_F(NodeTest, TagsAndNamesFindTheFirstChildInDrawOrder) {
    Node* p = Node::create();
    Node* late = Node::create();
    Node* early = Node::create();
    // The arguments are z, then tag. Both children carry tag 7, and the one added second has the
    // lower z, so the lookup must follow draw order and not arrival.
    p->addChild(late, 3, 7);
    p->addChild(early, 1, 7);
    EXPECT_EQ(p->getChildByTag(7), early);
    EXPECT_EQ(p->getChildByTag(8), nullptr);
    Node* named = Node::create();
    p->addChild(named, 0, std::string("title"));
    EXPECT_EQ(p->getChildByName("title"), named);
    EXPECT_EQ(named->getLocalZOrder(), 0);
    // Removes just the first match, early. The other child with tag 7 stays, which leaves late and
    // named for the count of 2.
    p->removeChildByTag(7);
    EXPECT_EQ(p->getChildByTag(7), late);
    EXPECT_EQ(p->getChildrenCount(), 2u);
    // The one- and two-argument forms keep the child's own tag and z.
    Node* kept = Node::create();
    kept->setTag(4);
    kept->setLocalZOrder(-1);
    p->addChild(kept);
    EXPECT_EQ(p->getChildren().front(), kept);
    EXPECT_EQ(p->getChildByTag(4), kept);
    // Having a parent is not enough for a scene: p is still detached, so the lookup finds none
    // until p itself is added.
    EXPECT_EQ(kept->getScene(), nullptr);
    scene()->addChild(p);
    EXPECT_EQ(kept->getScene(), scene());
}

// ---- hooks ----

class Hooks : public Node {
public:
    // The log is held by pointer and written to even during exit, so it must outlive the node.
    Hooks(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    // Logs before the base call, which enters the children, so a parent's line comes ahead of its
    // children's. The children report their parent as not running because that flag is set only
    // after they have entered. onEntered runs last, when this node's own subtree is in.
    void onEnter() override {
        log_->push_back(name_ + " enter, parent running " + flag(getParent() && getParent()->isRunning()));
        Node::onEnter();
        if (onEntered) onEntered();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back(name_ + " finish");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        log_->push_back(name_ + " exitStart");
        Node::onExitTransitionDidStart();
    }
    // Logs on both sides of the base call. The children's exit lines fall between the two, and the
    // second line shows the running and paused state the base call leaves behind.
    void onExit() override {
        log_->push_back(name_ + " exit");
        Node::onExit();
        log_->push_back(name_ + " exited, running " + flag(isRunning()) + ", paused " + flag(isPaused()));
    }
    void cleanup() override {
        log_->push_back(name_ + " cleanup");
        Node::cleanup();
    }
    std::function<void()> onEntered;

private:
    static std::string flag(bool b) { return b ? "yes" : "no"; }
    Log* log_;
    std::string name_;
};

TEST_F(NodeTest, AddingToARunningParentEntersAtOnceChildrenFirst) {
    auto* parent = engine::make<Hooks>(&log, "parent");
    parent->addChild(engine::make<Hooks>(&log, "child"));
    EXPECT_TRUE(log.empty());  // not running: nothing yet
    scene()->addChild(parent);
    // Two passes over the subtree: both nodes enter before either gets its finish hook.
    EXPECT_EQ(log, (Log{"parent enter, parent running yes", "child enter, parent running no", "parent finish",
                        "child finish"}));
    EXPECT_TRUE(parent->isRunning());
    EXPECT_FALSE(parent->isPaused());
    log.clear();
    // Passing false leaves out the cleanup hook, so no cleanup line may appear in the log. The
    // node survives without a parent because no tick has yet released its creation reference.
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(log, (Log{"parent exitStart", "child exitStart", "parent exit", "child exit",
                        "child exited, running no, paused yes", "parent exited, running no, paused yes"}));
    log.clear();
    scene()->addChild(parent);
    // This form does clean up, after the exit hooks and down to the child, so the child's cleanup
    // is the last line.
    parent->removeFromParent();
    EXPECT_EQ(log.back(), "child cleanup");
}

TEST_F(NodeTest, ANodeAddedWhileItsParentEntersIsEnteredToo) {
    auto* parent = engine::make<Hooks>(&log, "parent");
    auto* first = engine::make<Hooks>(&log, "first");
    parent->addChild(first);
    // The hook adds a sibling while the parent is still going through its children. The new node
    // must be entered exactly once: a missed one would stay not running, and a doubled one would
    // log two enter lines.
    first->onEntered = [&] { parent->addChild(engine::make<Hooks>(&log, "late")); };
    scene()->addChild(parent);
    EXPECT_EQ(log, (Log{"parent enter, parent running yes", "first enter, parent running no",
                        "late enter, parent running no", "parent finish", "first finish", "late finish"}));
    for (Node* c : parent->getChildren()) EXPECT_TRUE(c->isRunning());
}

// Leaves with its parent when it exits.
class TakesParentAlong : public Node {
public:
    // Runs inside the parent's removeChild call and pulls the parent out of the scene from there.
    // The check on the grandparent skips this when the parent is not attached to anything.
    void onExit() override {
        Node::onExit();
        if (getParent() && getParent()->getParent()) getParent()->removeFromParent();
    }
};

TEST_F(NodeTest, AnExitHookMayRemoveTheParentThatIsRemovingIt) {
    Node* parent = Node::create();
    scene()->addChild(parent);
    auto* child = engine::make<TakesParentAlong>();
    parent->addChild(child);
    step.tick();  // only the tree holds them now
    engine::Handle<Node> hp(parent), hc(child);
    parent->removeChild(child);
    // No tick comes between the removal and these checks, so both nodes must be gone by the time
    // removeChild returns, although the nested removal dropped the tree's hold on the parent
    // halfway through.
    EXPECT_EQ(hp.get(), nullptr);
    EXPECT_EQ(hc.get(), nullptr);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

// ---- transforms ----

struct TransformCase {
    // Becomes the test's name suffix, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    // local is a point in the node's own space; world is where it lands before the parent's offset
    // of (100, 50), which the test adds. Rotation is in degrees, clockwise.
    Vec2 local, world;
};

class Transforms : public NodeTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(Transforms, ConvertBetweenNodeAndWorld) {
    const TransformCase& c = GetParam();
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    scene()->addChild(parent);
    Node* n = Node::create();
    n->setPosition(c.position);
    n->setAnchorPoint(c.anchor);
    n->setContentSize(c.size);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    parent->addChild(n);
    // Goes out to world space and back, so a pair of conversions that are wrong in the same way is
    // still caught by the first check against the expected point.
    const Vec2 w = n->convertToWorldSpace(c.local);
    EXPECT_TRUE(w.fuzzyEquals(c.world + Vec2(100, 50), 1e-3f)) << c.name << ": " << w.x << "," << w.y;
    const Vec2 back = n->convertToNodeSpace(w);
    EXPECT_TRUE(back.fuzzyEquals(c.local, 1e-3f)) << c.name;
    // The AR forms measure from the anchor point.
    const Vec2 ar = n->convertToNodeSpaceAR(w);
    EXPECT_TRUE((ar + n->getAnchorPointInPoints()).fuzzyEquals(c.local, 1e-3f)) << c.name;
    EXPECT_TRUE(n->convertToWorldSpaceAR(ar).fuzzyEquals(w, 1e-3f)) << c.name;
}

// A point is taken relative to the anchor, scaled, rotated, then moved to the position. In
// "scaled_xy" (40, 30) lies (20, 15) from the anchor and scales to (40, 45). In "all" (0, 0) lies
// (-10, 0) from it, scales to (-20, 0), turns to (0, -20) and moves by (5, 5) to (5, -15).
INSTANTIATE_TEST_SUITE_P(
    Cases, Transforms,
    ::testing::Values(
        TransformCase{"plain", {10, 20}, {0, 0}, {40, 30}, 1, 1, 0, {5, 5}, {15, 25}},
        TransformCase{"anchor_middle", {10, 20}, {0.5f, 0.5f}, {40, 30}, 1, 1, 0, {20, 15}, {10, 20}},
        TransformCase{"scaled_xy", {0, 0}, {0.5f, 0.5f}, {40, 30}, 2, 3, 0, {40, 30}, {40, 45}},
        // clockwise: the local +x axis points down the screen
        TransformCase{"rotated_90", {0, 0}, {0, 0}, {40, 30}, 1, 1, 90, {10, 0}, {0, -10}},
        TransformCase{"rotated_anchor", {50, 50}, {0.5f, 0.5f}, {20, 20}, 1, 1, 180, {20, 20}, {40, 40}},
        TransformCase{"all", {5, 5}, {1, 0}, {10, 10}, 2, 2, -90, {0, 0}, {5, -15}}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

TEST_F(NodeTest, BoundingBoxIsTheContentRectangleInTheParent) {
    Node* n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    n->setPosition(100, 100);
    EXPECT_EQ(n->getBoundingBox(), Rect(80, 90, 40, 20));
    // A quarter turn about the anchor at (100, 100) makes the 40 by 20 box 20 wide and 40 high, so
    // its corner goes to (90, 80).
    n->setRotation(90);
    const Rect r = n->getBoundingBox();
    EXPECT_NEAR(r.origin.x, 90, 1e-3);
    EXPECT_NEAR(r.origin.y, 80, 1e-3);
    EXPECT_NEAR(r.size.width, 20, 1e-3);
    EXPECT_NEAR(r.size.height, 40, 1e-3);
    n->setRotation(0);
    n->setScale(0.5f);
    EXPECT_EQ(n->getBoundingBox(), Rect(90, 95, 20, 10));
}

TEST_F(NodeTest, AnAdditionalTransformMovesTheDrawingButNotThePosition) {
    Node* n = Node::create();
    n->setPosition(10, 10);
    scene()->addChild(n);
    n->setAdditionalTransform(Vec2(3, -4));
    EXPECT_EQ(n->getPosition(), Vec2(10, 10));
    EXPECT_EQ(n->convertToWorldSpace(Vec2::ZERO), Vec2(13, 6));
    // The draw list is looked at after a frame has been drawn, to show that the renderer gets the
    // same shifted transform as the conversions.
    step.tick();
    const auto& list = director()->getRenderer()->getDrawList();
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.node == n; });
    ASSERT_NE(it, list.end());
    EXPECT_EQ(it->nodeToWorld.apply(Vec2::ZERO), Vec2(13, 6));
    n->clearAdditionalTransform();
    EXPECT_FALSE(n->hasAdditionalTransform());
    EXPECT_EQ(n->convertToWorldSpace(Vec2::ZERO), Vec2(10, 10));
    // Any affine form: innermost, so it scales about the node's origin.
    n->setAdditionalTransform(engine::AffineTransform::scaling(2, 2));
    // (1, 1) is doubled to (2, 2) and then moved by the position to (12, 12). Applied outermost,
    // the scale would double the position as well and give (22, 22).
    EXPECT_EQ(n->convertToWorldSpace(Vec2(1, 1)), Vec2(12, 12));
}

TEST_F(NodeTest, TouchLocationsConvertIntoTheNode) {
    Node* n = Node::create();
    n->setPosition(50, 60);
    n->setContentSize(Size(10, 10));
    n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    scene()->addChild(n);
    engine::RefPtr<engine::Touch> t = engine::Touch::create(0, Vec2(52, 61));
    // The 10 by 10 node is centred on (50, 60), so its corner is at (45, 55) and the touch at (52,
    // 61) is (7, 6) from it. From the anchor it is (2, 1).
    EXPECT_EQ(n->convertTouchToNodeSpace(t.get()), Vec2(7, 6));
    EXPECT_EQ(n->convertTouchToNodeSpaceAR(t.get()), Vec2(2, 1));
}

// ---- look ----

TEST_F(NodeTest, OpacityAndColourCascadeThroughCascadingAncestorsOnly) {
    Node* grand = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    scene()->addChild(grand);
    grand->addChild(parent);
    parent->addChild(child);
    grand->setOpacity(128);
    parent->setOpacity(128);
    child->setOpacity(200);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 100);  // 200 × 128 / 255
    grand->setCascadeOpacityEnabled(true);
    // The factors are applied level by level: the parent shows 128 × 128 / 255 = 64, and the child
    // then 200 × 64 / 255 = 50, with fractions dropped.
    EXPECT_EQ(child->getDisplayedOpacity(), 50);
    EXPECT_EQ(parent->getDisplayedOpacity(), 64);
    parent->setCascadeOpacityEnabled(false);  // the chain breaks here
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    EXPECT_EQ(child->getOpacity(), 200);

    parent->setColor(engine::Color3B(255, 0, 128));
    child->setColor(engine::Color3B(100, 100, 100));
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(100, 100, 100));
    parent->setCascadeColorEnabled(true);
    // Each channel is multiplied on its own: 100 × 255 / 255 = 100, 100 × 0 / 255 = 0 and 100 ×
    // 128 / 255 = 50.
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(100, 0, 50));
}

TEST_F(NodeTest, VisibilityIsTheNodesOwn) {
    Node* parent = Node::create();
    Node* child = Node::create();
    scene()->addChild(parent);
    parent->addChild(child);
    parent->setVisible(false);
    // isVisible gives the node's own flag and ignores a hidden parent. Whether the node really
    // appears has to be asked of the renderer, after a tick has drawn the new state.
    EXPECT_TRUE(child->isVisible());
    step.tick();
    EXPECT_FALSE(director()->getRenderer()->wasDrawn(child));
    parent->setVisible(true);
    step.tick();
    EXPECT_TRUE(director()->getRenderer()->wasDrawn(child));
}

}  // namespace
