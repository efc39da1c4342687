#pragma once
// ShadowLayer: the darkening layer over the play screen, black at alpha 220 across the window,
// with a round light around a point whose radius pulses 2 points about the light size while the
// layer is shown. Its users put it inside an inverted clipping node so cut-out areas stay bright.
//
// Main thread only.
#include "engine/ui/LayerColor.h"

class ShadowLayer : public engine::LayerColor {
public:
    // Autoreleased; null when the layer cannot be made.
    static ShadowLayer* create();

    void setLightPosition(const engine::Vec2& point);
    void setLightPosition(float x, float y);
    // The light's base radius in design points; 0 means no light.
    void setLightSize(float size);
    // The radius handed to the shader, in pixels.
    void setShaderLightSize(float size);

    void update(float dt) override;

    engine::Vec2 lightPosition;
    float shaderLightSize = 0.0f;
    float lightSize = 25.0f;
    float elapsed = 0.0f;

protected:
    ShadowLayer() = default;
    bool initShadow();
};
