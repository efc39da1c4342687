#pragma once
// LayerColor: a coloured layer (colour and opacity from a Color4B) of a given size, with Layer's
// touch mode, a blend function and an optional program state. Its draw hook runs in the render
// pass and logs the program state's uniforms; a subclass may override draw, call this one first
// and then set uniforms on its program after use() (those are logged as they are set).
// Main thread only.
#include <cstdint>

#include "engine/core/Layer.h"
#include "engine/ui/BlendFunc.h"
#include "engine/ui/ShaderProgram.h"

namespace engine {

class LayerColor : public Layer, public ProgramStateHolder {
public:
    LayerColor();
    // Transparent black over the window.
    static LayerColor* create();
    // Over the window.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
    std::string getDescription() const override;

private:
    BlendFunc blend_;
};

}  // namespace engine
