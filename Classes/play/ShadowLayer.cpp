/*
 * Draws a dark colour layer whose lights come from shader uniforms. Loading the program uploads
 * the fixed spine light once, while each draw uploads the movable light, its size and the layer
 * colour. The per-frame update turns lightSize into the pulsing shaderLightSize that a later draw
 * reads, so the layer's fields carry the data between these calls.
 */
#include "play/ShadowLayer.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/ui/ShaderProgram.h"
#include "frame/ScreenGlobals.h"

namespace {
constexpr const char* kVertexShader = "shaders/shadow.vert";
constexpr const char* kFragmentShader = "shaders/shadow.frag";
constexpr const char* kRendererRecreated = "event_renderer_recreated";
}  // namespace

ShadowLayer* ShadowLayer::create() {
    auto* layer = new ShadowLayer();
    if (!layer->InitShadowLayer()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ShadowLayer::InitShadowLayer() {
    if (!initWithColor(engine::Color4B(0, 0, 0, kAlpha), g_WinSize.width, g_WinSize.height)) return false;
    auto* listener = engine::EventListenerCustom::create(
        kRendererRecreated, [this](engine::EventCustom*) { LoadShadowLayerShader(); });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
    lightSize = kLightSize;
    spinePosition = engine::Vec2(kSpineX, g_WinSize.height - kSpineFromTop - g_fUiCenterY);
    spineSize = kSpineSize;
    // Comes after the sizes and spinePosition are set, because loading copies them into scaled
    // values and uniforms.
    LoadShadowLayerShader();
    scheduleUpdate();
    return true;
}

// Also runs when the renderer is recreated: the new program holds none of the old uniform values,
// so the fixed light is sent again. The pulse restarts at its middle, since sin(0) is 0.
void ShadowLayer::LoadShadowLayerShader() {
    elapsed = 0.0f;
    shaderProgram = engine::ShaderProgram::createWithFilenames(kVertexShader, kFragmentShader);
    setShaderProgram(shaderProgram);
    shaderLightSize = lightSize * g_fScaleFactorX;
    shaderSpineSize = spineSize * g_fScaleFactorX;
    if (!shaderProgram) return;
    shaderProgram->setUniformVec2(
        "spinePosition", engine::Vec2(spinePosition.x * g_fScaleFactorX, spinePosition.y * g_fScaleFactorY));
    shaderProgram->setUniformFloat("spineSize", shaderSpineSize);
}

// Lasts only until the next update that finds the layer visible and lightSize nonzero, which
// recomputes the value from lightSize.
void ShadowLayer::setShaderLightSize(float size) { shaderLightSize = size * g_fScaleFactorX; }

void ShadowLayer::draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) {
    LayerColor::draw(renderer, nodeToWorld);
    if (!shaderProgram) return;
    shaderProgram->use();
    scaledPosition = engine::Vec2(lightPosition.x * g_fScaleFactorX, lightPosition.y * g_fScaleFactorY);
    shaderProgram->setUniformVec2("position", scaledPosition);
    shaderProgram->setUniformFloat("lightSize", shaderLightSize);
    const engine::Color3B& c = getDisplayedColor();
    shaderProgram->setUniformVec4(
        "color", engine::Vec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, getDisplayedOpacity() / 255.0f));
}

void ShadowLayer::update(float dt) {
    if (!isVisible() || lightSize == 0.0f) return;
    // With lightSize 25 and elapsed near 0.785, the sine is 1 and the size is 27 before scaling.
    shaderLightSize = g_fScaleFactorX * (lightSize + kPulse * std::sin(2.0f * elapsed));
    elapsed += dt;
}
