/*
 * Animates a node's look by interpolating between a start and an end value. In the node actions,
 * startWithTarget records the node's current state and update computes each value from that
 * record, not from the previous frame, so errors do not add up. A start must therefore come before
 * any update, and changes made to the same property by others during the run are overwritten.
 */
#include "engine/core/ActionLook.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {
namespace {
// The end value is returned directly because a + (b - a) can differ from b by rounding.
float lerp(float a, float b, float t) { return t >= 1.0f ? b : a + (b - a) * t; }
}  // namespace

// ---- ScaleTo ----

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    a->autorelease();
    return a;
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

// Needs a non-null target, since its scale is read here; starting again reads it afresh.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

// ---- RotateBy ----

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->delta_ = deltaAngle;
    a->autorelease();
    return a;
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not reduced to one turn, so a delta of 720 spins the node round twice.
    if (target_) target_->setRotation(lerp(start_, start_ + delta_, t));
}

// ---- RotateTo ----

RotateTo* RotateTo::create(float duration, float angle) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->end_ = angle;
    a->autorelease();
    return a;
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // From 350 to 10 the difference is -340, which becomes 20. fmod keeps the result strictly
    // between -360 and 360, so one correction is enough, and the uneven comparisons turn -180 into
    // 180 while leaving 180 alone.
    double diff = std::fmod(static_cast<double>(end_) - target->getRotation(), 360.0);
    if (diff > 180) diff -= 360;
    if (diff <= -180) diff += 360;
    diff_ = static_cast<float>(diff);
    // In that example the start becomes -10, the same direction as 350, and the angle runs from
    // -10 up to 10.
    start_ = end_ - diff_;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(t >= 1.0f ? end_ : start_ + diff_ * t);
}

// ---- FadeTo / FadeIn / FadeOut ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->to_ = opacity;
    a->autorelease();
    return a;
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float v = lerp(from_, to_, t);
    // Clamped before narrowing, because a value outside 0 to 255 would not fit uint8_t. lround
    // then takes 127.5 to 128.
    v = v < 0 ? 0 : (v > 255 ? 255 : v);
    target_->setOpacity(static_cast<uint8_t>(std::lround(v)));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    // Only the end is fixed. The inherited start reads the current opacity, so a node at 128 fades
    // in from 128, not from 0.
    a->to_ = 255;
    a->autorelease();
    return a;
}

FadeIn* FadeIn::clone() const { return create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->to_ = 0;
    a->autorelease();
    return a;
}

FadeOut* FadeOut::clone() const { return create(duration_); }

// ---- ActionTween ----

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    auto* a = new ActionTween();
    a->initWithDuration(duration);
    a->key_ = key;
    a->from_ = from;
    a->to_ = to;
    a->autorelease();
    return a;
}

ActionTween* ActionTween::clone() const { return create(duration_, key_, from_, to_); }

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Gives null when the node does not implement the delegate; the tween then still runs its full
    // time.
    delegate_ = dynamic_cast<ActionTweenDelegate*>(target);
}

void ActionTween::update(float t) {
    // stop() clears target_ but leaves delegate_ set, so target_ has to be tested as well.
    if (target_ && delegate_) delegate_->updateTweenAction(lerp(from_, to_, t), key_);
}

}  // namespace engine
