#pragma once
// Node: the element of the scene graph. A node owns (retains) its children, carries its own
// geometry and look, and is the target of actions, timers, per-frame updates and event listeners.
//
// Draw and touch order: children with z < 0, then the node, then children with z >= 0; within one
// z the later arrival draws on top and gets touches first. setLocalZOrder counts as a new arrival.
//
// Transform: world = parent × translate(position) × rotate × scale × translate(-anchor) ×
// additional. Rotation is in degrees, clockwise positive. Nodes that ignore the anchor for their
// position (scenes, layers) place their bottom left at the position; scale and rotation still pivot
// on the anchor.
//
// Lifetime: see Ref. While a callback runs for a node (action step, update, timer, touch, key or
// custom handler) the node and all its ancestors stay alive, so a node may remove itself or its
// parent from its own callback; it dies when the callback returns if nothing else holds it.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Action;
class Renderer;
class Scene;
class Touch;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Construct with `new` (engine::make for init and autorelease); never on the stack.
    Node();
    // Autoreleased.
    static Node* create();
    // Follows construction (see engine::make). Returns false when the node cannot be built.
    virtual bool init();

    // ---- Tree ----
    // Adds `child` (retained) at z `localZOrder` with the child's tag or name as given; the forms
    // without z keep the child's current z and tag. A running parent enters the child at once
    // (onEnter, and onEnterTransitionDidFinish once the parent's transition has finished).
    // Misuse, refused: a null child, this node, a child that has a parent, an ancestor of this node,
    // any change during the render pass.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);

    // Removes this node from its parent, with cleanup.
    void removeFromParent();
    // With cleanup, the subtree's actions get stop() once and its timers and updates end; without,
    // they pause, and adding the node again resumes them. A running child exits at once
    // (onExitTransitionDidStart, onExit). Not a child: nothing happens.
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren();

    Node* getParent() const { return parent_; }
    // In draw order.
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // The first child in draw order with that tag or name; null when none.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // True between onEnter and onExit: the node is in the running scene.
    bool isRunning() const { return running_; }

    // ---- Hooks ----
    // Enters the children first, then resumes this node and marks it running.
    virtual void onEnter();
    // Marks the transition finished, then passes it to the children.
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    // Pauses this node, marks it stopped, then exits its children.
    virtual void onExit();
    // Stops this node's actions (stop() once each), ends its timers and updates, then the children's.
    virtual void cleanup();
    // Called each frame in phase 3 after scheduleUpdate(), with the scaled dt.
    virtual void update(float dt);

    // ---- Geometry ----
    // The float form is the one setter every move goes through: the Vec2 form, setPositionX/Y and
    // all actions forward to it. Subclasses that override one form should `using Node::setPosition`.
    virtual void setPosition(float x, float y);
    virtual void setPosition(const Vec2& position);
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Normalised: (0, 0) bottom left, (1, 1) top right. Default (0, 0) for plain nodes.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale (equal to y for a uniform scale).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // Hidden nodes are not drawn but keep their actions, updates, timers and listeners.
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return visible_; }

    // ---- Look ----
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity times that of each ancestor, up the chain of ancestors that cascade.
    uint8_t getDisplayedOpacity() const;
    // Children of a cascading node show its displayed opacity multiplied into theirs.
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- Transforms ----
    // Applied innermost: moves what is drawn (and the world conversions) but not getPosition(),
    // until cleared.
    void setAdditionalTransform(const AffineTransform& transform);
    void setAdditionalTransform(const Vec2& translation);
    void clearAdditionalTransform();
    bool hasAdditionalTransform() const { return hasAdditional_; }
    const AffineTransform& getAdditionalTransform() const { return additional_; }

    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // AR: node points relative to the anchor point.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle through getNodeToParentTransform(), in the parent's space.
    Rect getBoundingBox() const;

    // ---- Actions ----
    // Runs `action` on this node and returns it. It takes its first step in the action phase of
    // the next tick that begins while this node is running. Misuse, refused: null, or an action
    // already running.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    // The oldest running action with the tag.
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    // Actions run on this node and not yet finished or stopped, waiting ones included.
    size_t getNumberOfRunningActions() const;

    // ---- Scheduling ---- (see Scheduler for the exact rules)
    void scheduleUpdate();
    // Lower priorities update first.
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    // `fn(dt)` fires repeat + 1 times (REPEAT_FOREVER: no bound), the first after `delay` when it
    // is above 0, else after one interval; interval 0 fires every frame. A key already scheduled on
    // this node is replaced.
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void schedule(std::function<void(float)> fn, const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    // Timers and the update.
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Pauses or resumes this node's actions, timers and update (onExit and onEnter call these).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    // ---- Render pass ----
    // Visits visible nodes in draw order; drawing the tree is the only thing it may do.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld);
    // Draw hook, called in the render pass with this node's world transform.
    virtual void draw(Renderer* renderer, const AffineTransform& nodeToWorld);

    // One line for tree dumps: type, name, tag, z, position and the like.
    virtual std::string getDescription() const;

protected:
    ~Node() override;
    // Scenes and layers: the position places the bottom left.
    void setIgnoreAnchorPointForPosition(bool ignore);
    void markTransformDirty() { transformDirty_ = true; }

private:
    friend class Renderer;
    friend class EventDispatcher;

    void insertChild(Node* child);
    void detachChild(Node* child, bool cleanup);
    bool isAncestorOf(const Node* n) const;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    uint64_t arrival_ = 0;
    int localZOrder_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    AffineTransform additional_;
    mutable AffineTransform transform_;

    Color3B color_;
    uint8_t opacity_ = 255;

    bool visible_ = true;
    bool running_ = false;
    bool entering_ = false;
    bool paused_ = true;
    bool transitionFinished_ = false;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool ignoreAnchor_ = false;
    bool hasAdditional_ = false;
    mutable bool transformDirty_ = true;

    uint32_t listenerCount_ = 0;  // kept by the event dispatcher
    uint64_t drawnPass_ = 0;      // kept by the renderer
};

}  // namespace engine
