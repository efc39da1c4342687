/*
 * Runs an endless loop of actions for one flyer. StartMove picks a curve and queues a wait, the
 * flight, a pause and a call to EndMove, which calls StartMove again. SetStartPosition has to come
 * first, since a flight begins from that point, and StartMove is called from outside once, because
 * another call would add a second loop.
 */
#include "meta/SplineSprite.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionMove.h"
#include "engine/core/PointArray.h"
#include "engine/ui/Animate.h"
#include "frame/AnimatePacker.h"
#include "frame/Singleton.h"

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

}  // namespace

SplineSprite::SplineSprite(int index) : m_iIndex(index) {
    initWithSpriteFrameName("spline_1_1.png");
    if (g_pDataMgr && index >= 0 && index < stSpline::kRows) m_pSpline = g_pDataMgr->splines[index].get();
}

void SplineSprite::SetStartPosition(float x, float y) {
    m_fStartX = x;
    m_fStartY = y;
    setPosition(x, y);
}

void SplineSprite::setPosition(float x, float y) {
    const engine::Vec2& now = getPosition();
    if (x == now.x && y == now.y) return;
    // Rotation 0 means heading up: from (0, 0) to (0, 10) atan2 gives -90 degrees, and 90 - 90 is
    // 0. Heading right gives -270, the same as a quarter turn clockwise. Without the return above,
    // a move of no distance would turn the sprite to -90.
    setRotation(-std::atan2(now.y - y, now.x - x) * kDegreesPerRadian - 90.0f);
    engine::Sprite::setPosition(x, y);
}

void SplineSprite::StartMove() {
    // One draw picks scale, time, delay and points together, so a curve keeps its own values.
    const int k = std::rand() % 2;
    float duration = 0.0f;
    engine::FiniteTimeAction* flight = nullptr;
    if (m_pSpline) {
        setScale(float(m_pSpline->scale[k]) / 100.0f);
        duration = float(m_pSpline->time[k]) / 1000.0f;
    }
    setPosition(m_fStartX, m_fStartY);
    const float delay = m_pSpline ? float(m_pSpline->delay[k]) / 1000.0f : 0.0f;
    if (m_pSpline && m_pSpline->points[k].size() >= 2) {
        engine::PointArray* points = engine::PointArray::create(m_pSpline->points[k].size());
        for (const stPathPoint& p : m_pSpline->points[k]) points->addControlPoint(engine::Vec2(p.x, p.y));
        flight = engine::CardinalSplineBy::create(duration, points, 0.0f);
    } else {
        // A missing or empty path file: the flyer waits out the flight and tries again.
        flight = engine::DelayTime::create(duration);
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(delay), flight,
                                       engine::DelayTime::create(kPauseSeconds),
                                       engine::CallFunc::create([this] { EndMove(); })));

    stopActionByTag(kTagAnimation);
    char name[32];
    // Rows up to 3 draw spline_1 or spline_2, higher rows spline_3 or spline_4.
    std::snprintf(name, sizeof name, "spline_%d", (m_iIndex <= 3 ? 1 : 3) + std::rand() % 2);
    if (engine::Animate* animate = Singleton<AnimatePacker>::getInstance()->getAnimate(name)) {
        engine::Action* forever = engine::RepeatForever::create(animate);
        forever->setTag(kTagAnimation);
        runAction(forever);
    }
}
