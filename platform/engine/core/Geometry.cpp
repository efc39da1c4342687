/*
 * Holds the longer rectangle and transform operations, which work on values and keep no state.
 */
#include "engine/core/Geometry.h"

#include <algorithm>

namespace engine {

// An empty rectangle still counts: joining (10, 10, 5, 5) with a default Rect gives (0, 0, 15,
// 15).
Rect Rect::unionWithRect(const Rect& r) const {
    const float x0 = std::min(getMinX(), r.getMinX());
    const float y0 = std::min(getMinY(), r.getMinY());
    const float x1 = std::max(getMaxX(), r.getMaxX());
    const float y1 = std::max(getMaxY(), r.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    const double rad = degrees * 3.14159265358979323846 / 180.0;
    const float s = static_cast<float>(std::sin(rad));
    const float c = static_cast<float>(std::cos(rad));
    // At 90 degrees s is 1 and c about 0, so (1, 0) goes to (0, -1), clockwise with y up.
    return {c, -s, s, c, 0, 0};
}

Rect AffineTransform::apply(const Rect& r) const {
    // After a rotation any corner may be the outermost, so all four are needed.
    const Vec2 p0 = apply(Vec2(r.getMinX(), r.getMinY()));
    const Vec2 p1 = apply(Vec2(r.getMaxX(), r.getMinY()));
    const Vec2 p2 = apply(Vec2(r.getMinX(), r.getMaxY()));
    const Vec2 p3 = apply(Vec2(r.getMaxX(), r.getMaxY()));
    const float x0 = std::min({p0.x, p1.x, p2.x, p3.x});
    const float x1 = std::max({p0.x, p1.x, p2.x, p3.x});
    const float y0 = std::min({p0.y, p1.y, p2.y, p3.y});
    const float y1 = std::max({p0.y, p1.y, p2.y, p3.y});
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

AffineTransform AffineTransform::inverse() const {
    const float det = a * d - b * c;
    // A transform that flattens the plane, such as scaling(0, 1), has no inverse; the result is
    // then the identity.
    if (det == 0) return {};
    const float k = 1.0f / det;
    return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
}

}  // namespace engine
