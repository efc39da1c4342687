#pragma once
// A growable list of points, shared by reference (paths, spline control points).
#include <cstddef>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class PointArray : public Ref {
public:
    // Autoreleased; `capacity` is a hint.
    static PointArray* create(size_t capacity = 0);

    void addControlPoint(const Vec2& p) { points_.push_back(p); }
    size_t count() const { return points_.size(); }
    // The index is clamped into range; (0, 0) when the array is empty.
    Vec2 getControlPointAtIndex(long index) const;
    const std::vector<Vec2>& getControlPoints() const { return points_; }
    // An independent copy, autoreleased.
    PointArray* clone() const;

private:
    PointArray() = default;
    std::vector<Vec2> points_;
};

}  // namespace engine
