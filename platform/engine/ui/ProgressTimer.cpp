/*
 * Works out which part of a sprite a percentage fills and returns it as a rectangle. The setters
 * clamp their input, so getFilledRect can take the percentage, midpoint and rates as valid
 * fractions, run Span once per axis and scale the result by the content size. That size is copied
 * in setSprite, so a later resize of the sprite does not reach the timer until setSprite runs
 * again.
 */
#include "engine/ui/ProgressTimer.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// The filled interval of one axis, in 0..1.
void Span(float mid, float rate, float alpha, float* lo, float* hi) {
    // Rate 0 gives 1 whatever alpha is, and rate 1 gives alpha itself. Rate 0.5 at 25% gives 0.5 +
    // 0.125 = 0.625.
    const float extent = (1 - rate) + alpha * rate;
    *lo = mid - extent / 2;
    *hi = mid + extent / 2;
    // Slide the interval back inside without changing its length. Midpoint 0, rate 1 at 25% starts
    // as -0.125..0.125 and becomes 0..0.25; midpoint 1 ends as 0.75..1 through the next block.
    if (*lo < 0) {
        *hi -= *lo;
        *lo = 0;
    }
    if (*hi > 1) {
        *lo -= *hi - 1;
        *hi = 1;
    }
    *lo = Clamp01(*lo);
}

}  // namespace

ProgressTimer::ProgressTimer() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    ProgressTimer* t = make<ProgressTimer>();
    if (t) t->setSprite(sprite);
    return t;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::min(100.0f, std::max(0.0f, percentage));
}
void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(Clamp01(midpoint.x), Clamp01(midpoint.y));
}
void ProgressTimer::setBarChangeRate(const Vec2& rate) { rate_ = Vec2(Clamp01(rate.x), Clamp01(rate.y)); }

Rect ProgressTimer::getFilledRect() const {
    const Size& s = getContentSize();
    if (type_ == Type::RADIAL) return percentage_ > 0 ? Rect(0, 0, s.width, s.height) : Rect();
    const float alpha = percentage_ / 100;
    float x0, x1, y0, y1;
    Span(midpoint_.x, rate_.x, alpha, &x0, &x1);
    Span(midpoint_.y, rate_.y, alpha, &y0, &y1);
    return Rect(x0 * s.width, y0 * s.height, (x1 - x0) * s.width, (y1 - y0) * s.height);
}

std::string ProgressTimer::getDescription() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %s %g%%", type_ == Type::BAR ? "bar" : "radial", percentage_);
    return Node::getDescription() + buf + (sprite_ ? " image=\"" + sprite_->getResourceName() + "\"" : "");
}

}  // namespace engine
