/*
 * Builds autoreleased point lists and answers clamped lookups; clone() goes through create() and
 * then copies the elements.
 */
#include "engine/core/PointArray.h"

namespace engine {

PointArray* PointArray::create(size_t capacity) {
    auto* p = new PointArray();
    p->points_.reserve(capacity);
    p->autorelease();
    return p;
}

Vec2 PointArray::getControlPointAtIndex(long index) const {
    if (points_.empty()) return Vec2::ZERO;
    // With 3 points, -4 becomes 0 and 7 becomes 2.
    if (index < 0) index = 0;
    if (static_cast<size_t>(index) >= points_.size()) index = static_cast<long>(points_.size()) - 1;
    return points_[static_cast<size_t>(index)];
}

PointArray* PointArray::clone() const {
    auto* p = create(points_.size());
    p->points_ = points_;
    return p;
}

}  // namespace engine
