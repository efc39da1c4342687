/*
 * Drifts four desserts across the screen in an endless loop. The constructor creates the sprites
 * and their paths, then starts each one; StartMove picks a random direction, speed, size and spin,
 * and its last action calls StartMove again for the same dessert.
 */
#include "meta/FloatingDessert.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Random.h"
#include "engine/ui/Sprite.h"
#include "frame/ScreenGlobals.h"

namespace {

// Seconds of the wait before each dessert's crossing, bounds included.
constexpr int kWaitMin[FloatingDessert::kDesserts] = {11, 26, 21, 16};
// Added to the minimum: the first dessert waits 11 to 15 s.
constexpr int kWaitSpan = 4;

}  // namespace

FloatingDessert::FloatingDessert(float height) {
    init();
    for (int i = 0; i < kDesserts; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "map/fd_%d.png", i + 1);
        m_pDessert[i] = engine::Sprite::create(name);
        const engine::Size size = m_pDessert[i]->getContentSize();
        m_pDessert[i]->setPosition(-size.width, -size.height);
        addChild(m_pDessert[i]);
    }
    const float w = g_WinSize.width;
    const float h = height;
    // Both ends of each path lie outside the width by height area, so the jump to a new start is
    // out of view. At 320 by 480 the first path runs from (384, 576) to (-64, 24).
    m_pPath[0] = new stPath{{1.2f * w, 1.2f * h}, {-0.2f * w, 0.05f * h}};
    m_pPath[1] = new stPath{{-0.2f * w, 1.05f * h}, {1.2f * w, 0.03f * h}};
    m_pPath[2] = new stPath{{1.2f * w, 0.75f * h}, {-0.3f * w, 0.6f * h}};
    m_pPath[3] = new stPath{{0.4f * w, 1.2f * h}, {0.6f * w, -0.2f * h}};
    // Comes after the paths are made, because StartMove reads them.
    for (int i = 0; i < kDesserts; ++i) StartMove(i);
}

FloatingDessert::~FloatingDessert() {
    for (stPath* path : m_pPath) delete path;
}

void FloatingDessert::StartMove(int i) {
    if (i < 0 || i >= kDesserts) return;
    engine::Sprite* dessert = m_pDessert[i];
    // Ends the previous round's endless rotation, which would otherwise add to the new one.
    dessert->stopAllActions();
    const bool backwards = std::rand() % 2 == 1;
    const engine::Vec2 from = backwards ? m_pPath[i]->second : m_pPath[i]->first;
    const engine::Vec2 to = backwards ? m_pPath[i]->first : m_pPath[i]->second;
    const int spin = engine::randomInt(6, 12);
    const int travel = engine::randomInt(20, 30);
    const int wait = engine::randomInt(kWaitMin[i], kWaitMin[i] + kWaitSpan);
    const float turn = std::rand() % 2 == 0 ? 360.0f : -360.0f;

    dessert->setPosition(from);
    dessert->setScale(engine::randomReal(0.8f, 1.2f));
    dessert->runAction(engine::RepeatForever::create(engine::RotateBy::create(float(spin), turn)));
    // The move is timed, not paced: the same path takes 20 to 30 s, so speed varies by round.
    dessert->runAction(engine::Sequence::create(engine::DelayTime::create(float(wait)),
                                                engine::MoveTo::create(float(travel), to),
                                                engine::CallFunc::create([this, i] { StartMove(i); })));
}
