/*
 * Adds each frame's time to a clock and derives the scale from its sine and cosine, with updates
 * scheduled only between onEnter and onExit.
 */
#include "frame/AniSprite.h"

#include <cmath>

namespace {
constexpr float kClockWrap = 31.41592653589793f;  // 10 pi: keeps the breathing clock small
}

AniSprite::AniSprite(const std::string& image, bool fromFrameCache) {
    if (fromFrameCache) {
        initWithSpriteFrameName(image);
    } else {
        initWithFile(image);
    }
}

void AniSprite::SetOriScale(float x, float y) {
    m_fOriScaleX = x;
    m_fOriScaleY = y;
}

void AniSprite::onEnter() {
    Sprite::onEnter();
    scheduleUpdate();
}

void AniSprite::onExit() {
    unscheduleUpdate();
    Sprite::onExit();
}

void AniSprite::update(float dt) {
    m_fTime += dt;
    setScale(m_fOriScaleX * (1.0f + 0.03f * (std::sin(4.0f * m_fTime) + 1.0f)),
             m_fOriScaleY * (1.0f + 0.03f * (std::cos(4.0f * m_fTime) + 1.0f)));
    // At 10 pi the angle 4 * time has made 20 full turns, so restarting at 0 causes no visible
    // jump.
    if (m_fTime > kClockWrap) m_fTime = 0.0f;
}
