#pragma once
// The puzzle engine's few ways of using the scene graph: layers and pictures, adding a node whose
// creation reference the caller hands on, and the timed steps the cells and pieces run. Keeping
// them here keeps the rules free of action plumbing.
//
// Thread rules: main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

namespace engine {
class Sprite;
}

namespace puzzle {

// The window size in design points.
engine::Size WindowSize();
// The scheduler's time scale (actions, updates and timers run that much faster).
void SetTimeScale(float scale);
float GetTimeScale();

// A plain node; the caller holds its one reference.
engine::Node* MakeLayer();
// A picture of an image file: a plain node named after the image, centred, without a size of its
// own. The caller holds its one reference.
engine::Node* MakePicture(const std::string& file);
// An engine sprite of an image file, sized by the picture and named after it, centred. The
// caller holds its one reference.
engine::Sprite* MakeSprite(const std::string& file);
// A white motion streak of a texture; the caller holds its one reference.
engine::Node* MakeStreak(float fade, float minSeg, float stroke, const std::string& texture);
// Adds child to parent at z and gives up the caller's reference: the parent owns the child.
void AdoptChild(engine::Node* parent, engine::Node* child, int z);
// Moves a node into another layer at z, keeping it alive and its actions running.
void MoveToLayer(engine::Node* node, engine::Node* layer, int z);
// Drops the caller's reference to a node that was never given a parent.
void ReleaseDetached(engine::Node*& node);
// Removes a picture from its parent with cleanup and forgets it (nothing for none).
template <class T>
void RemovePicture(T*& picture);
void RemoveFromParent(engine::Node* node);

// fn runs after `seconds` as an action on node (in the next frame for 0 or less).
void RunAfter(engine::Node* node, float seconds, std::function<void()> fn);
// fn runs in the next frame as an instant action on node.
void RunNextFrame(engine::Node* node, std::function<void()> fn);
// The fall: after `delay`, node moves along `path` (at equal time per segment) in `duration`,
// then onEnd runs.
void RunFall(engine::Node* node, const std::vector<engine::Vec2>& path, float duration, float delay,
             std::function<void()> onEnd);
// A move by `offset` and back, `half` seconds each, tagged.
void RunBounce(engine::Node* node, const engine::Vec2& offset, float half, int tag);
void RunMoveBy(engine::Node* node, const engine::Vec2& offset, float seconds, std::function<void()> onEnd);
// From scale 0 to 1 in `seconds`, then onEnd.
void RunGrow(engine::Node* node, float seconds, std::function<void()> onEnd);
// After `delay`, a move to `to` in `seconds`, then onEnd (none allowed).
void RunMoveTo(engine::Node* node, const engine::Vec2& to, float seconds, float delay,
               std::function<void()> onEnd);
// Scale to 0 in `half` seconds, then middle, then back to 1 in `half` seconds.
void RunShrinkAndGrow(engine::Node* node, float half, std::function<void()> middle);
// Scale to `peak` in `rise` seconds, hold `hold`, back to 1 in `rise` seconds, then onEnd (none allowed).
void RunPulse(engine::Node* node, float peak, float rise, float hold, std::function<void()> onEnd);
// A node that moves to `to` in `seconds`, then onEnd, then removes itself.
void RunFlyAndRemove(engine::Node* node, const engine::Vec2& to, float seconds, std::function<void()> onEnd);
// A portal's front picture pulses for ever.
void RunPortalPulse(engine::Node* node);

template <class T>
void RemovePicture(T*& picture) {
    if (!picture) return;
    RemoveFromParent(picture);
    picture = nullptr;
}

}  // namespace puzzle
