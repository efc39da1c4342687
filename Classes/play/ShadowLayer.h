#pragma once
// ShadowLayer: the dark layer of the tutorial overlay and of the booster target picker. A black
// layer (alpha 220) over the window, drawn through the "shaders/shadow.*" program, which leaves a
// round light of radius "lightSize" around "position" and a second fixed light of "spineSize" at
// "spinePosition" (the mascot's corner at the top left). Positions are design points; the shader
// receives pixels (x and sizes times g_fScaleFactorX, y times g_fScaleFactorY).
//
// While visible with a light size other than 0 the light pulses 2 points around its size, one
// swing every pi seconds; hidden or without light the pulse clock stands still. Users set both
// sizes together (setLightSize, setShaderLightSize); 0 means no light.
//
// The program is rebuilt when the graphics context is recreated ("event_renderer_recreated").
// Ownership: a child of its user's clipping node. Main thread only.
#include "engine/ui/LayerColor.h"

namespace engine {
class ShaderProgram;
}

class ShadowLayer : public engine::LayerColor {
public:
    static constexpr uint8_t kAlpha = 220;
    static constexpr float kLightSize = 25.0f;
    static constexpr float kSpineX = 44.0f;
    static constexpr float kSpineFromTop = 79.0f;
    static constexpr float kSpineSize = 41.0f;
    static constexpr float kPulse = 2.0f;

    // Autoreleased; null when the layer cannot be initialised.
    static ShadowLayer* create();

    void setLightPosition(const engine::Vec2& point) { lightPosition = point; }
    void setLightPosition(float x, float y) { lightPosition = engine::Vec2(x, y); }
    void setLightSize(float size) { lightSize = size; }
    void setShaderLightSize(float size);
    void LoadShadowLayerShader();

    void draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) override;
    void update(float dt) override;

    engine::ShaderProgram* shaderProgram = nullptr;  // held by the layer's program state
    engine::Vec2 lightPosition;
    float shaderLightSize = 0.0f;
    float lightSize = 0.0f;
    engine::Vec2 spinePosition;
    float shaderSpineSize = 0.0f;
    float spineSize = 0.0f;
    engine::Vec2 scaledPosition;
    float elapsed = 0.0f;

private:
    ShadowLayer() = default;
    bool InitShadowLayer();
};
