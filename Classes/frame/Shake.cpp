/*
 * Computes an offset from the seed, the settings and the progress, and sets it as the node's
 * additional transform. Each update replaces the previous offset, so nothing adds up, and both the
 * last update and stop clear it.
 */
#include "frame/Shake.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "frame/SimplexNoise.h"

Shake* Shake::create(float duration, float speed, float strength) {
    auto* action = new Shake();
    action->initWithDuration(duration);
    action->m_fSpeed = speed;
    action->m_fStrength = strength;
    action->autorelease();
    return action;
}

Shake* Shake::clone() const { return create(duration_, m_fSpeed, m_fStrength); }

void Shake::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    m_fSeed = engine::randomReal(-1000.0f, 1000.0f);
}

engine::Vec2 Shake::sOffsetAt(float seed, float speed, float strength, float t) {
    // 0.5 at t = 0.75 and 0 at t = 1; both branches give 1 at t = 0.5, so the strength does not
    // jump.
    const float decay = t < 0.5f ? 1.0f : 2.0f - 2.0f * t;
    const float a = seed + speed * t;
    // Far from a in the noise plane; swapping the two coordinates gives each axis its own sample.
    const float b = seed + 1000.0f + speed * t;
    return engine::Vec2(SimplexNoise2D(a, b) * strength * decay, SimplexNoise2D(b, a) * strength * decay);
}

void Shake::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->clearAdditionalTransform();
        return;
    }
    target_->setAdditionalTransform(sOffsetAt(m_fSeed, m_fSpeed, m_fStrength, t));
}

void Shake::stop() {
    // Cleared before the base stop, while target_ is still at hand.
    if (target_) target_->clearAdditionalTransform();
    ActionInterval::stop();
}
