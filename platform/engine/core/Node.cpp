/*
 * Keeps the scene tree and takes each node through entering, running, exiting and cleanup, while
 * actions, timers and listeners live in the director's services with the node as their target.
 * Child lists stay sorted by z, and drawing and lookups rely on that order. Hooks may change the
 * tree while it is being walked, so hook passes work on retained snapshots and check the parent
 * again before each call. Geometry setters only mark the cached matrix dirty; it is rebuilt when
 * next asked for. The paused flag is handed to new actions and timers, so work set up before a
 * node enters waits for onEnter.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/CallbackGuard.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace engine {
namespace {

// Shared by all trees and only counting up, so a greater arrival_ means a later insertion; 0 is
// left for nodes never inserted.
uint64_t g_uArrival = 0;

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager* actions() { return Director::getInstance()->getActionManager(); }

// The children at the moment a hook pass starts, kept alive through it. Children added meanwhile
// are not visited; children removed meanwhile are skipped by the caller's parent check.
class ChildSnapshot {
public:
    // Copying the pointers lets hooks change the real list without upsetting the loop, and the
    // references keep a removed child's parent_ readable for the caller's check.
    explicit ChildSnapshot(const std::vector<Node*>& children) : nodes_(children) {
        for (Node* n : nodes_) n->retain();
    }
    ~ChildSnapshot() {
        for (Node* n : nodes_) n->release();
    }
    std::vector<Node*>::const_iterator begin() const { return nodes_.begin(); }
    std::vector<Node*>::const_iterator end() const { return nodes_.end(); }

private:
    std::vector<Node*> nodes_;
};

// visit() walks children_ by index with no snapshot, so a change to the list during the pass could
// skip a child, visit it twice or run past the end. Returns true when the caller must give up.
bool refuseDuringRender(const char* what) {
    if (!Renderer::isRendering()) return false;
    reportMisuse(std::string(what) + " during the render pass");
    return true;
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    for (Node* child : children_) {
        // A child that someone else still holds outlives this node, so its parent pointer is
        // cleared before the tree's reference goes.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (listenerCount_ > 0)
        Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    scheduler()->unscheduleAllForTarget(this);
}

Node* Node::create() { return make<Node>(); }

bool Node::init() { return true; }

// ---- Tree ----

void Node::addChild(Node* child) {
    if (!child) {
        reportMisuse("addChild with a null child");
        return;
    }
    addChild(child, child->localZOrder_, child->tag_);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        reportMisuse("addChild with a null child");
        return;
    }
    addChild(child, localZOrder, child->tag_);
}

bool Node::isAncestorOf(const Node* n) const {
    // The walk starts at `n` itself, so a node counts as its own ancestor; addChild relies on this
    // to refuse adding a node to itself.
    for (const Node* p = n; p; p = p->parent_) {
        if (p == this) return true;
    }
    return false;
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    ENGINE_ASSERT_MAIN_THREAD("addChild");
    if (!child) {
        reportMisuse("addChild with a null child");
        return;
    }
    if (refuseDuringRender("addChild")) return;
    if (child->parent_) {
        reportMisuse("addChild of a node that already has a parent (" + child->getDescription() + ")");
        return;
    }
    // Having no parent is not enough: the child may be the root this node hangs under. With A
    // below R, adding R to A passes the parent test, but the walk up from A meets R.
    if (child->isAncestorOf(this)) {
        reportMisuse("addChild of a node to itself or to its own subtree");
        return;
    }
    child->retain();  // the tree's reference
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    insertChild(child);
    // running_ rises only after the children have entered. A child added by a sibling's onEnter is
    // missing from that pass's snapshot, so entering_ makes it enter here instead.
    if (!running_ && !entering_) return;
    // The hooks may remove the child again, or this node.
    CallbackGuard guard(child);
    child->onEnter();
    // onEnter may have removed the child or moved it elsewhere, hence the second look at its
    // parent and running state.
    if (transitionFinished_ && child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        reportMisuse("addChild with a null child");
        return;
    }
    // The name form ends in the tag form, as the others do, so the checks and the insertion exist
    // once.
    child->name_ = name;
    addChild(child, localZOrder, child->tag_);
}

// Needs children_ sorted by z and keeps it so. With z values -1, 0, 0, 2, a new child of z 0 goes
// to index 3, just before the 2.
void Node::insertChild(Node* child) {
    child->arrival_ = ++g_uArrival;
    // After every child with z <= the new one's: a new arrival draws above its equals.
    auto pos = std::upper_bound(children_.begin(), children_.end(), child->localZOrder_,
                                [](int z, const Node* n) { return z < n->localZOrder_; });
    children_.insert(pos, child);
}

void Node::setLocalZOrder(int z) {
    // With no parent there is no list to reorder; the value is used by a later addChild that gives
    // no z.
    if (!parent_) {
        localZOrder_ = z;
        return;
    }
    if (refuseDuringRender("setLocalZOrder")) return;
    std::vector<Node*>& siblings = parent_->children_;
    // Leaves the list before its z changes, because the binary search in insertChild needs sorted
    // siblings. Setting the same z again is not a no-op: the first of two equals moves behind the
    // second and draws on top.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    localZOrder_ = z;
    parent_->insertChild(this);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    ENGINE_ASSERT_MAIN_THREAD("removeChild");
    if (!child || child->parent_ != this) return;
    if (refuseDuringRender("removeChild")) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The hooks may remove the child again, or this node, or free their last owners.
    CallbackGuard guard(child);
    // The child exits and cleans up while still linked, so its hooks can reach the parent and the
    // scene.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // A hook may already have removed the child through a nested call, so the tree's reference is
    // released only if the link is still there.
    if (child->parent_ == this) {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it != children_.end()) {
            children_.erase(it);
            child->parent_ = nullptr;
            child->release();
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Removes the first match only; other children with the same tag stay.
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    if (children_.empty() || refuseDuringRender("removeAllChildren")) return;
    // detachChild erases from children_, so the loop cannot run over it. A child added by a hook
    // meanwhile stays. Overrides of removeChild are not called on this path.
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot) {
        if (child->parent_ == this) detachChild(child, cleanup);
    }
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

Node* Node::getChildByTag(int tag) const {
    // Untagged children carry INVALID_TAG, so searching for that value returns the first of them.
    for (Node* c : children_) {
        if (c->tag_ == tag) return c;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_) {
        if (c->name_ == name) return c;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    // Only the root is tested, so a subtree not attached to a scene gives null.
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// ---- Hooks ----

void Node::onEnter() {
    if (running_) return;
    // Children added while the children enter are entered at once (see addChild).
    entering_ = true;
    if (!children_.empty()) {
        ChildSnapshot snapshot(children_);
        for (Node* child : snapshot) {
            // A child that an earlier sibling's hook has already entered is running by now and is
            // passed over.
            if (child->parent_ == this && !child->running_) child->onEnter();
        }
    }
    entering_ = false;
    resume();
    running_ = true;
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk, so a child added by one of these hooks gets its callback from addChild.
    // Children that already had it are skipped by their own flag.
    transitionFinished_ = true;
    if (children_.empty()) return;
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot) {
        if (child->parent_ == this && child->running_ && !child->transitionFinished_)
            child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    // Cleared first, so children added from here on no longer get the finished callback.
    transitionFinished_ = false;
    if (children_.empty()) return;
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    if (!running_) return;
    pause();
    // Falls before the children exit, so a child added by one of their onExit hooks is not entered
    // into a node that is leaving.
    running_ = false;
    if (children_.empty()) return;
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

void Node::cleanup() {
    // Ending the last action drops the action manager's reference, which may be the last one.
    retain();
    actions()->removeAllActionsFromTarget(this);
    scheduler()->unscheduleAllForTarget(this);
    if (!children_.empty()) {
        ChildSnapshot snapshot(children_);
        for (Node* child : snapshot) {
            if (child->parent_ == this) child->cleanup();
        }
    }
    // May destroy this node, so no member may be touched after it.
    release();
}

void Node::update(float) {}

// ---- Geometry ----

void Node::setPosition(float x, float y) {
    // An unchanged position keeps the cached matrix.
    if (position_.x == x && position_.y == y) return;
    position_ = Vec2(x, y);
    transformDirty_ = true;
}

void Node::setPosition(const Vec2& position) { setPosition(position.x, position.y); }

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    // The anchor in points is a fraction of the size, so a resize also shifts the matrix.
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformDirty_ = true;
}

void Node::setScaleX(float scaleX) { setScale(scaleX, scaleY_); }

void Node::setScaleY(float scaleY) { setScale(scaleX_, scaleY); }

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setVisible(bool visible) { visible_ = visible; }

// ---- Look ----

void Node::setOpacity(uint8_t opacity) { opacity_ = opacity; }

uint8_t Node::getDisplayedOpacity() const {
    float v = opacity_;
    // Stops at the first ancestor that does not cascade, even if higher ones do. The product stays
    // a float and is rounded once: 128 under a parent of 128 gives 128 * 128 / 255 = 64.25, so 64.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) v = v * p->opacity_ / 255.0f;
    return static_cast<uint8_t>(std::lround(v));
}

void Node::setColor(const Color3B& color) { color_ = color; }

Color3B Node::getDisplayedColor() const {
    float r = color_.r, g = color_.g, b = color_.b;
    // Same walk per channel, under its own cascade flag: red 200 below red 128 gives 100.39, so
    // 100.
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255.0f;
        g = g * p->color_.g / 255.0f;
        b = b * p->color_.b / 255.0f;
    }
    return Color3B(static_cast<uint8_t>(std::lround(r)), static_cast<uint8_t>(std::lround(g)),
                   static_cast<uint8_t>(std::lround(b)));
}

// ---- Transforms ----

void Node::setAdditionalTransform(const AffineTransform& transform) {
    additional_ = transform;
    hasAdditional_ = true;
    transformDirty_ = true;
}

void Node::setAdditionalTransform(const Vec2& translation) {
    setAdditionalTransform(AffineTransform::translation(translation.x, translation.y));
}

void Node::clearAdditionalTransform() {
    additional_ = AffineTransform::IDENTITY;
    hasAdditional_ = false;
    transformDirty_ = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
    // The cache is mutable so that const callers can fill it; a setter that affects the matrix
    // must mark it dirty or this returns the old one.
    if (!transformDirty_) return transform_;
    float s = 0, c = 1;
    if (rotation_ != 0) {
        const double rad = rotation_ * 3.14159265358979323846 / 180.0;
        s = static_cast<float>(std::sin(rad));
        c = static_cast<float>(std::cos(rad));
    }
    AffineTransform t;
    // The sign of `s` makes positive angles clockwise with y up: at 90 degrees and scale 1, (1, 0)
    // maps to (0, -1).
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    const Vec2 ap = getAnchorPointInPoints();
    // Shifts the result so the anchor lands on the position. For position (100, 50), size 40 x 20,
    // a middle anchor and scale 2, the anchor is (20, 10) and the shift (60, 30), which takes (20,
    // 10) to (100, 50).
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    // Adding the unscaled anchor back puts the bottom left on the position at scale 1 without
    // rotation. In the example above the shift becomes (80, 40): the growth still spreads from the
    // anchor.
    if (ignoreAnchor_) {
        t.tx += ap.x;
        t.ty += ap.y;
    }
    transform_ = hasAdditional_ ? t * additional_ : t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform acts on a point first
    // and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // For a 40 x 20 node with a middle anchor, (0, 0) here means node point (20, 10).
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    // Covers this node's own content only; children reaching outside it are not counted.
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- Actions ----

Action* Node::runAction(Action* action) {
    // paused_ starts true, so an action given to a node that has not entered is added paused, and
    // resume() in onEnter sets it going.
    actions()->addAction(action, this, paused_);
    return action;
}

void Node::stopAction(Action* action) { actions()->removeAction(action); }

void Node::stopActionByTag(int tag) { actions()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { actions()->removeAllActionsByTag(tag, this); }

void Node::stopAllActions() { actions()->removeAllActionsFromTarget(this); }

Action* Node::getActionByTag(int tag) const { return actions()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return actions()->getNumberOfRunningActionsInTarget(this); }

// ---- Scheduling ----

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) { scheduler()->scheduleUpdate(this, priority, paused_); }

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

bool Node::isUpdateScheduled() const { return scheduler()->isUpdateScheduled(this); }

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler()->schedule(std::move(fn), this, interval, repeat, delay, paused_, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    schedule(std::move(fn), interval, REPEAT_FOREVER, 0, key);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key) {
    schedule(std::move(fn), 0, REPEAT_FOREVER, 0, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // Repeat 0 means one firing, as the count is repeat + 1.
    schedule(std::move(fn), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

void Node::pause() {
    // Kept here as well as in the services, because later runAction and schedule calls pass it on.
    // Children are not paused.
    paused_ = true;
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
}

void Node::resume() {
    // onEnter calls this whatever happened before, so a node paused by hand runs again after it is
    // removed and added back.
    paused_ = false;
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
}

// ---- Render pass ----

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    // Returning here leaves out the whole subtree, whatever the children's own visibility.
    if (!isVisible()) return;
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    const size_t n = children_.size();
    size_t i = 0;
    // The list is sorted, so `i` stops at the first child with z >= 0 and the second loop goes on
    // from there. For z values -2, -1, 0, 3, two children draw, then this node, then the other
    // two.
    for (; i < n && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world);
    renderer->drawNode(this, world);
    for (; i < n; ++i) children_[i]->visit(renderer, world);
}

void Node::draw(Renderer*, const AffineTransform&) {}

std::string Node::getDescription() const {
    // snprintf cuts whatever does not fit; the name is joined as a string outside the buffer, so a
    // long one stays whole.
    char buf[160];
    std::snprintf(buf, sizeof buf, " tag=%d z=%d pos=(%g,%g) size=(%g,%g)%s", tag_, localZOrder_, position_.x,
                  position_.y, contentSize_.width, contentSize_.height, visible_ ? "" : " hidden");
    std::string out = typeNameOf(this);
    if (!name_.empty()) out += " \"" + name_ + "\"";
    return out + buf;
}

}  // namespace engine
