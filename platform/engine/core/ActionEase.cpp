/*
 * Bends the progress of a wrapped action along a curve. The wrapper keeps time itself through the
 * inherited advance; the inner action only gets start, update and stop, and its own advance is not
 * used. The inner action is retained for the life of the ease.
 */
#include "engine/core/ActionEase.h"

#include <cmath>

#include "engine/core/Diagnostics.h"

namespace engine {
ActionEase::~ActionEase() {
    // inner_ is still null when initWithAction refused a null action and wrap() released the ease.
    if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        reportMisuse("ease of a null action");
        return false;
    }
    // The duration is copied once, so a later setDuration on the inner action does not change the
    // ease.
    initWithDuration(action->getDuration());
    action->retain();
    inner_ = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stopOnce();
    ActionInterval::stop();
}

// The end points bypass the curve, because its float arithmetic could miss 0 or 1 slightly and the
// inner action would then not land on its exact end value.
void ActionEase::update(float t) { inner_->update(t == 0.0f || t == 1.0f ? t : ease(t)); }

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* e = new EaseIn();
    e->rate_ = rate;
    return wrap(e, action);
}
EaseIn* EaseIn::clone() const { return create(static_cast<ActionInterval*>(inner_->clone()), rate_); }
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* e = new EaseOut();
    e->rate_ = rate;
    return wrap(e, action);
}
EaseOut* EaseOut::clone() const { return create(static_cast<ActionInterval*>(inner_->clone()), rate_); }
// The inverse of EaseIn at the same rate: with rate 2, t = 0.25 gives 0.5 here and 0.0625 there.
float EaseOut::ease(float t) const { return std::pow(t, 1.0f / rate_); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return wrap(new EaseBackOut(), action); }
EaseBackOut* EaseBackOut::clone() const { return create(static_cast<ActionInterval*>(inner_->clone())); }
float EaseBackOut::ease(float t) const {
    // At t = 0.5, u is -0.5 and the result is about 1.088, already past the end value.
    const float u = t - 1;
    return u * u * (2.70158f * u + 1.70158f) + 1;
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) { return wrap(new EaseBounceOut(), action); }
EaseBounceOut* EaseBounceOut::clone() const { return create(static_cast<ActionInterval*>(inner_->clone())); }
// The arcs meet at 1, so the curve has no jumps: at t = 1/2.75 the first gives 1, and the second
// gives 0.25 + 0.75.
float EaseBounceOut::ease(float t) const {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace engine
