#pragma once
// Movement actions. All set the position through the node's float setPosition.
//
// Stacking (MoveBy, MoveTo, BezierBy, BezierTo): each step first checks whether the node is where
// this action last put it; if something else moved it, the start shifts by that outside move, so
// concurrent moves add up. update(1) lands exactly on the end point when nothing else moved the
// node.
#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

class PointArray;

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;
    bool initWithDuration(float duration, const Vec2& delta);
    // The stacked start: shifted by any outside move since the last step.
    Vec2 stackedStart();
    void place(const Vec2& p);

    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo() = default;
    bool initWithDuration(float duration, const Vec2& position);

    Vec2 end_;
    Vec2 originalStart_;
};

struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// Cubic Bézier from the start through two control points to the end, all relative to the start.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierBy() = default;
    bool initWithDuration(float duration, const BezierConfig& config);

    BezierConfig config_;  // relative to start_
    Vec2 start_;
    Vec2 previous_;
};

// As BezierBy with absolute points.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;

private:
    BezierTo() = default;
    BezierConfig absolute_;
};

// A cardinal spline through `points`, relative to the start position, equal time per segment; the
// end points are repeated as their own neighbours. With fewer than 2 points the node holds still
// for the duration. The points are copied.
class CardinalSplineBy : public ActionInterval {
public:
    static CardinalSplineBy* create(float duration, PointArray* points, float tension);
    CardinalSplineBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ~CardinalSplineBy() override;

private:
    CardinalSplineBy() = default;
    PointArray* points_ = nullptr;  // retained
    float tension_ = 0;
    Vec2 start_;
};

// The point at lt in [0, 1] on the cardinal segment p1..p2 with neighbours p0 and p3.
Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension,
                      float lt);

}  // namespace engine
