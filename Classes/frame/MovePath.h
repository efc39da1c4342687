#pragma once
// MovePath: moves its node along a polyline, equal time per segment (the falls of pieces). The
// points are in the node's parent space. A move made by something else during the path (another
// action, a direct setPosition) shifts the node by that amount in the frame it is seen; later
// frames place the node on the path again.
//
// Main thread only, like every action.
#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace engine {
class PointArray;
}

class MovePath : public engine::ActionInterval {
public:
    // Autoreleased. `points` is retained while the action lives; it should hold at least two
    // points (fewer: the node goes to the one point, or stays put with none).
    static MovePath* create(float duration, engine::PointArray* points);

    MovePath* clone() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

protected:
    MovePath() = default;
    ~MovePath() override;

    engine::PointArray* m_pPoints = nullptr;
    float m_fSegmentTime = 1.0f;
    engine::Vec2 m_prevPos;
    engine::Vec2 m_accumDiff;
};
