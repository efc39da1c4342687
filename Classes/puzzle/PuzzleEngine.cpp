/*
 * Wraps the scene graph in small helpers that create nodes, hand over their references and run
 * timed steps. The Make functions return a node with one reference held by the caller, which
 * AdoptChild passes to a parent or ReleaseDetached drops. The Run functions build an action
 * sequence and start it on the given node, so a step lives only as long as that node keeps its
 * actions. Callbacks are moved into the sequence and run at their place in it, after the function
 * itself has returned.
 */
#include "puzzle/PuzzleEngine.h"

#include <utility>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "engine/ui/MotionStreak.h"
#include "engine/ui/Sprite.h"

namespace puzzle {

namespace {

// A plain node the caller owns: engine::Node's constructor is for subclasses.
class PuzzleNode : public engine::Node {};

// The function is not tested for being empty. RunMoveTo and RunPulse leave the step out when they
// have no callback; the other helpers always add it.
engine::CallFunc* Call(std::function<void()> fn) { return engine::CallFunc::create(std::move(fn)); }

}  // namespace

engine::Node* MakeLayer() {
    engine::Node* node = new PuzzleNode();
    // Creation with new does not initialise the node, so init has to be called by hand before use.
    node->init();
    return node;
}

engine::Node* MakePicture(const std::string& file) {
    // The image is not loaded here; the file only becomes the node's name.
    engine::Node* node = MakeLayer();
    node->setName(file);
    node->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    return node;
}

// A picture the asset policy refuses still gives a sprite, an empty one.
engine::Sprite* MakeSprite(const std::string& file) {
    auto* sprite = new engine::Sprite();
    if (!sprite->initWithFile(file)) sprite->init();
    sprite->setName(file);
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    return sprite;
}

engine::Node* MakeStreak(float fade, float minSeg, float stroke, const std::string& texture) {
    engine::MotionStreak* streak =
        engine::MotionStreak::create(fade, minSeg, stroke, engine::Color3B(255, 255, 255), texture);
    // create leaves the caller without a reference of its own. The retain gives it one, so a
    // streak can go through AdoptChild like the nodes made with new.
    streak->retain();
    return streak;
}

engine::Size WindowSize() { return engine::Director::getInstance()->getWinSize(); }

void SetTimeScale(float scale) { engine::Director::getInstance()->getScheduler()->setTimeScale(scale); }
float GetTimeScale() { return engine::Director::getInstance()->getScheduler()->getTimeScale(); }

void AdoptChild(engine::Node* parent, engine::Node* child, int z) {
    // The parent must take its reference before the caller's is released, or the child could be
    // destroyed in between.
    parent->addChild(child, z);
    child->release();
}

void MoveToLayer(engine::Node* node, engine::Node* layer, int z) {
    // A node already in the layer is left alone, and its z stays as it was even if another is
    // passed.
    if (node->getParent() == layer) return;
    // Between the two parents this may be the only reference, so it must last until addChild has
    // run.
    engine::RefPtr<engine::Node> keep(node);
    node->removeFromParentAndCleanup(false);
    layer->addChild(node, z);
}

void ReleaseDetached(engine::Node*& node) {
    if (!node) return;
    node->release();
    node = nullptr;
}

void RemoveFromParent(engine::Node* node) {
    // Cleanup also stops the node's actions, so callbacks still waiting on it from RunAfter do not
    // run.
    if (node) node->removeFromParentAndCleanup(true);
}

void RunAfter(engine::Node* node, float seconds, std::function<void()> fn) {
    if (seconds <= 0.0f) {
        RunNextFrame(node, std::move(fn));
        return;
    }
    node->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), Call(std::move(fn))));
}

void RunNextFrame(engine::Node* node, std::function<void()> fn) { node->runAction(Call(std::move(fn))); }

// Equal time per segment, as one eased move: a chain of straight moves of equal length in time.
void RunFall(engine::Node* node, const std::vector<engine::Vec2>& path, float duration, float delay,
             std::function<void()> onEnd) {
    std::vector<engine::FiniteTimeAction*> moves;
    // Three points in 0.6 s give two segments of 0.3 s each, so a longer segment is travelled
    // faster. path[0] is only the starting point: the node is not moved there. An empty or
    // one-point path counts as one segment to avoid dividing by zero.
    size_t segments = path.size() > 1 ? path.size() - 1 : 1;
    float each = duration / static_cast<float>(segments);
    for (size_t i = 1; i < path.size(); ++i) moves.push_back(engine::MoveTo::create(each, path[i]));
    // With nowhere to go, the node waits out the duration, so onEnd still comes at the expected
    // time.
    if (moves.empty()) moves.push_back(engine::DelayTime::create(duration));
    // A rate of 1 leaves the timing linear. The delay is added outside the ease and so is not part
    // of the eased time.
    engine::FiniteTimeAction* fall = engine::EaseIn::create(engine::Sequence::create(moves), 1.0f);
    std::vector<engine::FiniteTimeAction*> steps;
    if (delay > 0.0f) steps.push_back(engine::DelayTime::create(delay));
    steps.push_back(fall);
    steps.push_back(Call(std::move(onEnd)));
    node->runAction(engine::Sequence::create(steps));
}

void RunBounce(engine::Node* node, const engine::Vec2& offset, float half, int tag) {
    engine::Action* bounce =
        engine::Sequence::create(engine::MoveBy::create(half, offset), engine::MoveBy::create(half, -offset));
    // The tag is on the whole sequence, so a lookup by tag finds both halves as one action.
    bounce->setTag(tag);
    node->runAction(bounce);
}

void RunMoveBy(engine::Node* node, const engine::Vec2& offset, float seconds, std::function<void()> onEnd) {
    node->runAction(
        engine::Sequence::create(engine::MoveBy::create(seconds, offset), Call(std::move(onEnd))));
}

void RunGrow(engine::Node* node, float seconds, std::function<void()> onEnd) {
    // Set at once rather than by an action, so the node is not seen at its old scale first.
    node->setScale(0.0f);
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(seconds, 1.0f), Call(std::move(onEnd))));
}

void RunMoveTo(engine::Node* node, const engine::Vec2& to, float seconds, float delay,
               std::function<void()> onEnd) {
    std::vector<engine::FiniteTimeAction*> steps;
    if (delay > 0.0f) steps.push_back(engine::DelayTime::create(delay));
    steps.push_back(engine::MoveTo::create(seconds, to));
    if (onEnd) steps.push_back(Call(std::move(onEnd)));
    node->runAction(engine::Sequence::create(steps));
}

void RunShrinkAndGrow(engine::Node* node, float half, std::function<void()> middle) {
    // The callback runs while the scale is 0, so a change of picture made there is not seen.
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(half, 0.0f), Call(std::move(middle)),
                                             engine::ScaleTo::create(half, 1.0f)));
}

void RunPulse(engine::Node* node, float peak, float rise, float hold, std::function<void()> onEnd) {
    // Lasts twice rise plus hold: a rise of 0.1 and a hold of 0.3 take 0.5 s before onEnd.
    std::vector<engine::FiniteTimeAction*> steps = {engine::ScaleTo::create(rise, peak),
                                                    engine::DelayTime::create(hold),
                                                    engine::ScaleTo::create(rise, 1.0f)};
    if (onEnd) steps.push_back(Call(std::move(onEnd)));
    node->runAction(engine::Sequence::create(steps));
}

void RunFlyAndRemove(engine::Node* node, const engine::Vec2& to, float seconds, std::function<void()> onEnd) {
    // onEnd runs before the removal, while the node is still in its parent.
    node->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, to), Call(std::move(onEnd)),
                                             engine::RemoveSelf::create()));
}

void RunPortalPulse(engine::Node* node) {
    // Only the vertical scale changes, between 1 and 0.6, in a cycle of 0.8 s. It never finishes
    // by itself and ends when the node's actions are stopped.
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.4f, 1.0f, 0.6f), engine::ScaleTo::create(0.4f, 1.0f, 1.0f))));
}

}  // namespace puzzle
