#pragma once
// The skeletal actors: engine nodes that each hold one skeleton node of the shared cache
// (SpineMgr) at their origin and forward its completions to a virtual.
// - SpineClear (skeleton 2): the mascot of the play screen and of the clear celebration. Two idle
//   cycles that alternate by themselves: calm ("idle1" looping, "idle2" once after 6 to 9 s) and
//   worried ("idle4" looping, "idle3" once after 6 to 9 s); a mission clear returns to the cycle
//   the mascot was in.
// - SpineHammer (skeleton 1): hidden until IdleMotion; hides itself 0.5 s after "hammer" ends.
// - SpineClearWater (5) and SpineSodaClear (6): the water stage's celebration figures.
// - TreasureGoal (7): the treasure-goal marker, "t_goal" looping for its life.
// Follow-up animations start through a one-shot action on the actor, never inside the skeleton's
// notification. Without skeleton data an actor has no skeleton node and its motions do nothing.
//
// Ownership: two-phase engine nodes (engine::make), children of their screens. Main thread only.
#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace skeleton {
class SkeletonNode;
class TrackEntry;
}  // namespace skeleton

// The skeleton node of a cached index, or none without data; added to owner at its origin with a
// completion listener that calls onComplete.
skeleton::SkeletonNode* AttachSkeleton(engine::Node* owner, int index, int z,
                                       std::function<void(skeleton::TrackEntry*)> onComplete);

class SpineClear : public engine::Node {
public:
    bool init() override;
    // Seconds before the once-only idle: 6 + (0 to 2) + [0, 1).
    static float sIdleDelay();

    void IdleMotion();
    void IdleMotion3();
    void IdleMotion4();
    void ClearMotion();
    void JumpMotion();
    void JumpMotion2();
    void SetFlipX();
    virtual void Complete(skeleton::TrackEntry* entry);

    skeleton::SkeletonNode* skeletonNode = nullptr;
    bool worried = false;
};

class SpineHammer : public engine::Node {
public:
    bool init() override;
    void IdleMotion();
    void SetFlipX(bool flip);
    virtual void AnimationEnd(int track);

    skeleton::SkeletonNode* skeletonNode = nullptr;
};

class SpineClearWater : public engine::Node {
public:
    bool init() override;
    void ClearWaterMotion();
    virtual void Complete(skeleton::TrackEntry* entry);

    skeleton::SkeletonNode* skeletonNode = nullptr;
};

class SpineSodaClear : public engine::Node {
public:
    bool init() override;
    void SodaClearMotion();
    virtual void Complete(skeleton::TrackEntry* entry);

    skeleton::SkeletonNode* skeletonNode = nullptr;
};

class TreasureGoal : public engine::Node {
public:
    bool init() override;

    skeleton::SkeletonNode* skeletonNode = nullptr;
};
