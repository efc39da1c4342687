/*
 * Interpolates between neighbouring control points. startWithTarget fixes the share of progress
 * each segment gets and takes the node's position as the first reference. Each update then works
 * out the path point, compares the node's position with the one last written to notice a move by
 * others, and stores what it wrote for the next comparison.
 */
#include "frame/MovePath.h"

#include "engine/core/Node.h"
#include "engine/core/PointArray.h"

MovePath* MovePath::create(float duration, engine::PointArray* points) {
    auto* action = new MovePath();
    action->initWithDuration(duration);
    action->m_pPoints = points;
    if (points) points->retain();
    action->autorelease();
    return action;
}

MovePath::~MovePath() {
    if (m_pPoints) m_pPoints->release();
}

MovePath* MovePath::clone() const { return create(duration_, m_pPoints); }

void MovePath::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    const size_t count = m_pPoints ? m_pPoints->count() : 0;
    // Five points make four segments of 0.25 each. With fewer than two points 1.0 keeps update
    // from dividing by zero.
    m_fSegmentTime = count > 1 ? 1.0f / static_cast<float>(count - 1) : 1.0f;
    m_prevPos = target->getPosition();
    m_accumDiff = engine::Vec2::ZERO;
}

void MovePath::update(float t) {
    if (!target_ || !m_pPoints || m_pPoints->count() == 0) return;
    engine::Vec2 point;
    // The end is handled apart because segment + 1 would lie past the last point.
    if (t >= 1.0f) {
        point = m_pPoints->getControlPointAtIndex(static_cast<long>(m_pPoints->count()) - 1);
    } else {
        const float clamped = t > 0.0f ? t : 0.0f;
        // With five points t = 0.6 gives segment 2 and within = 0.4, so 40 % of the way from point
        // 2 to point 3.
        const long segment = static_cast<long>(clamped / m_fSegmentTime);
        const float within = (clamped - static_cast<float>(segment) * m_fSegmentTime) / m_fSegmentTime;
        const engine::Vec2 from = m_pPoints->getControlPointAtIndex(segment);
        const engine::Vec2 to = m_pPoints->getControlPointAtIndex(segment + 1);
        point = from + (to - from) * within;
    }

    const engine::Vec2 now = target_->getPosition();
    if (now.x != m_prevPos.x || now.y != m_prevPos.y) {
        m_accumDiff += now - m_prevPos;
        point += m_accumDiff;
    }
    target_->setPosition(point.x, point.y);
    m_prevPos = point;
}
