#pragma once
// The water goal's view: the water skeleton (index 4) behind the board rises with each row the
// stage puts under water, sends surface bubbles at each rise and plays "clear1" when the stage is
// won. Three bubble lanes send groups of four bubbles up the bubble path record's cardinal
// splines; a bubble fades out once it rises above the water surface.
//
// A bubble path of fewer than two points is flown as a wait of its flight time; negative delays
// and times count as 0. The clear callback runs once: when "clear1" completes, at once when it
// cannot start (no skeleton or no such animation), or after a 5 s fallback.
//
// Ownership: a child of its stage's board layer. Main thread only.
#include <functional>

#include "engine/core/Node.h"

namespace engine {
class Sprite;
}
namespace skeleton {
class SkeletonNode;
}
struct stSplineBubble;

class BubbleSpline : public engine::Node {
public:
    static constexpr int kBubbles = 4;

    explicit BubbleSpline(int lane);
    // A new group: a random position on the lane and flip, then the four flights.
    void MoveAction();
    // One flight ended; the fourth launches the next group.
    void EndMove();
    virtual void StartMove(int index) = 0;

    bool flipped = false;
    int lane;
    stSplineBubble* data = nullptr;
    int finished = 0;
    engine::Sprite* bubbles[kBubbles] = {};
};

class OceanBubbleSpline : public BubbleSpline {
public:
    explicit OceanBubbleSpline(int lane);
    void StartMove(int index) override;
    void update(float dt) override;

    float surface;
    bool faded[kBubbles] = {};
};

class OceanWater : public engine::Node {
public:
    static constexpr float kClearFallback = 5.0f;

    OceanWater();
    void WaterUp(float y, bool sound);
    void ShowSurfaceBubble(float y);
    void ShowClearMotion(const std::function<void()>& callback);
    virtual void AnimationEnd(int track);

    skeleton::SkeletonNode* skeletonNode = nullptr;  // child; none without skeleton data
    OceanBubbleSpline* lanes[3] = {};                // children
    std::function<void()> clearCallback;

private:
    void CallClear();
    void Particle(const char* path, float y);
};
