#pragma once
// Shake: shakes its node with 2D simplex noise through the node's additional transform, so the
// node's position never changes. Full strength for the first half, then fading linearly to 0 at
// the end; the offset is cleared at the end and whenever the action stops early.
//
// Main thread only.
#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

class Shake : public engine::ActionInterval {
public:
    // Autoreleased. speed: noise units per unit of progress; strength: the largest offset in points.
    static Shake* create(float duration, float speed, float strength);

    Shake* clone() const override;
    // Draws a new seed in [-1000, 1000) from the engine's shared generator.
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;

    // The offset at progress t for a seed (what update applies before the end).
    static engine::Vec2 sOffsetAt(float seed, float speed, float strength, float t);

protected:
    Shake() = default;

    float m_fSpeed = 0.0f;
    float m_fStrength = 0.0f;
    float m_fSeed = 0.0f;
};
