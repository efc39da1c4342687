#pragma once
// CollectSpr: one goal icon of the mission panel with its count (or, for the gold goal, the
// percentage done) and its clear mark. A completed count hides the label and shows the mark; a
// completed goal of either kind makes the play controller's mascot celebrate. A gain pulses the
// icon, one pulse at a time.
//
// Ownership: a child of the mission panel for the stage. Main thread only.
#include "engine/core/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class CollectSpr : public engine::Node {
public:
    static constexpr float kIconScale = 0.7f;
    static constexpr float kPulseScale = 1.2f;

    CollectSpr(const char* picture, int goalKind);
    void SetRemainCount(int remain, int total);
    // To 1.2 and back, 0.1 s a step when slow or in percent mode, else 0.06 s.
    void AnimateGain(bool slow);

    bool animating = false;
    bool percent;
    engine::Sprite* icon = nullptr;
    engine::Label* label = nullptr;
    engine::Sprite* clearMark = nullptr;
};
