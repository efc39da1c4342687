/*
 * Moves a node along a line, a Bézier curve or a spline as a function of progress t.
 * startWithTarget records the start position, and update computes the position from that start and
 * t instead of adding small increments, so the result does not depend on how many steps were
 * taken. The To variants turn their absolute points into relative ones at each start.
 * CardinalSplineBy does not look for outside moves: its next step overwrites them.
 */
#include "engine/core/ActionMove.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/PointArray.h"

namespace engine {

// ---- MoveBy ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration, delta);
    a->autorelease();
    return a;
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    ActionInterval::initWithDuration(duration);
    delta_ = delta;
    return true;
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

// Started at (0, 0) with delta (100, 0), the action puts the node at (20, 0) for t 0.2. If
// something then moves it to (20, 5), start_ becomes (0, 5) and t 0.3 gives (30, 5). Each call
// must be followed by place, or the same outside move would be added again.
Vec2 MoveBy::stackedStart() {
    const Vec2 now = target_->getPosition();
    if (now != previous_) start_ += now - previous_;
    return start_;
}

void MoveBy::place(const Vec2& p) {
    target_->setPosition(p.x, p.y);
    previous_ = p;
}

void MoveBy::update(float t) {
    if (!target_) return;
    place(stackedStart() + delta_ * t);
}

// ---- MoveTo ----

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration, position);
    a->autorelease();
    return a;
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    ActionInterval::initWithDuration(duration);
    end_ = position;
    return true;
}

// Passes on the absolute end_, so a clone started elsewhere works out its own delta_.
MoveTo* MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Stays fixed while start_ shifts, so their difference is the sum of the outside moves.
    originalStart_ = start_;
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (!target_) return;
    const Vec2 s = stackedStart();
    // Exactly on the end point unless something else moved the node.
    place(t >= 1.0f ? end_ + (s - originalStart_) : s + delta_ * t);
}

// ---- BezierBy / BezierTo ----

namespace {
// One coordinate of a cubic Bézier. The four weights add up to 1: at t 0.5 they are 1/8, 3/8, 3/8
// and 1/8, so the values 0, 0, 100, 100 give 50.
float bezierAt(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy();
    a->initWithDuration(duration, config);
    a->autorelease();
    return a;
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    ActionInterval::initWithDuration(duration);
    config_ = config;
    return true;
}

BezierBy* BezierBy::clone() const { return create(duration_, config_); }

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    const Vec2 now = target_->getPosition();
    if (now != previous_) start_ += now - previous_;
    // The curve is relative to start_, hence the 0 as its first point. A t above 1 holds at
    // endPosition, whereas MoveBy goes on past its end.
    Vec2 offset =
        t >= 1.0f
            ? config_.endPosition
            : Vec2(bezierAt(0, config_.controlPoint_1.x, config_.controlPoint_2.x, config_.endPosition.x, t),
                   bezierAt(0, config_.controlPoint_1.y, config_.controlPoint_2.y, config_.endPosition.y, t));
    const Vec2 p = start_ + offset;
    target_->setPosition(p.x, p.y);
    previous_ = p;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    a->initWithDuration(duration, config);
    // config_ is overwritten at each start, so the absolute points are kept apart for clone and
    // for later starts.
    a->absolute_ = config;
    a->autorelease();
    return a;
}

BezierTo* BezierTo::clone() const { return create(duration_, absolute_); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Needs start_, which the base call has just set.
    config_.controlPoint_1 = absolute_.controlPoint_1 - start_;
    config_.controlPoint_2 = absolute_.controlPoint_2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

// ---- CardinalSplineBy ----

Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension,
                      float lt) {
    const float t2 = lt * lt;
    const float t3 = t2 * lt;
    // Scales the tangents: tension 0 gives 0.5, the Catmull-Rom curve, and tension 1 gives 0,
    // which leaves straight lines between the points. At lt 0 the weights reduce to p1 alone, at
    // lt 1 to p2 alone.
    const float s = (1 - tension) / 2;
    const float b1 = s * ((-t3 + (2 * t2)) - lt);
    const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = s * (t3 - 2 * t2 + lt) + (-2 * t3 + 3 * t2);
    const float b4 = s * (t3 - t2);
    return {p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4};
}

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension) {
    auto* a = new CardinalSplineBy();
    a->ActionInterval::initWithDuration(duration);
    // Null points become an empty array, so update can use points_ without a null check.
    a->points_ = points ? points->clone() : PointArray::create();
    a->points_->retain();
    a->tension_ = tension;
    a->autorelease();
    return a;
}

CardinalSplineBy::~CardinalSplineBy() {
    if (points_) points_->release();
}

CardinalSplineBy* CardinalSplineBy::clone() const { return create(duration_, points_, tension_); }

void CardinalSplineBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void CardinalSplineBy::update(float t) {
    if (!target_) return;
    const long n = static_cast<long>(points_->count());
    if (n < 2) return;
    long p;
    float lt;
    // With lt 0 the spline yields its second point, here the last one, free of rounding from the
    // division below.
    if (t >= 1.0f) {
        p = n - 1;
        lt = 0;
    } else {
        // With 5 points seg is 0.25, so t 0.6 falls in segment 2 with lt 0.4, between points 2 and
        // 3.
        const float seg = 1.0f / static_cast<float>(n - 1);
        p = static_cast<long>(std::floor(t / seg));
        // Rounding may push the quotient for a t just below 1 up to n - 1, and a negative t would
        // give a negative segment.
        if (p > n - 2) p = n - 2;
        if (p < 0) p = 0;
        lt = (t - seg * static_cast<float>(p)) / seg;
    }
    // The indexes run from -1 to n + 1, so this relies on getControlPointAtIndex to repeat the end
    // points.
    const Vec2 at = cardinalSplineAt(
        points_->getControlPointAtIndex(p - 1), points_->getControlPointAtIndex(p),
        points_->getControlPointAtIndex(p + 1), points_->getControlPointAtIndex(p + 2), tension_, lt);
    const Vec2 pos = start_ + at;
    target_->setPosition(pos.x, pos.y);
}

}  // namespace engine
