#include "play/ShadowLayer.h"

#include <cmath>

#include "frame/ScreenGlobals.h"

ShadowLayer* ShadowLayer::create() {
    auto* layer = new ShadowLayer();
    if (!layer->initShadow()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ShadowLayer::initShadow() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 220), g_WinSize.width, g_WinSize.height)) return false;
    lightSize = 25.0f;
    shaderLightSize = lightSize * g_fScaleFactorX;
    scheduleUpdate();
    return true;
}

void ShadowLayer::setLightPosition(const engine::Vec2& point) { lightPosition = point; }
void ShadowLayer::setLightPosition(float x, float y) { lightPosition = engine::Vec2(x, y); }
void ShadowLayer::setLightSize(float size) { lightSize = size; }
void ShadowLayer::setShaderLightSize(float size) { shaderLightSize = size * g_fScaleFactorX; }

// The light breathes while it is shown; hidden or without light its clock stands still.
void ShadowLayer::update(float dt) {
    if (!isVisible() || lightSize == 0.0f) return;
    shaderLightSize = g_fScaleFactorX * (lightSize + 2.0f * std::sin(2.0f * elapsed));
    elapsed += dt;
}
