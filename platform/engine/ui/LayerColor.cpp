/*
 * Provides a layer of one colour, held in the node's own colour and opacity and sized by its
 * content size. Creation and init without a size take the window size at that moment, and every
 * route ends in the three-argument initWithColor. Drawing only logs the program used.
 */
#include "engine/ui/LayerColor.h"

#include <cstdio>

#include "engine/core/Director.h"

namespace engine {

LayerColor::LayerColor() : blend_(BlendFunc::ALPHA_NON_PREMULTIPLIED) {}

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    // The new object's first reference is released on failure or handed to the autorelease pool on
    // success, so a caller that keeps the layer must retain it or add it to a parent.
    auto* l = new LayerColor();
    if (!l->initWithColor(color, width, height)) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Color3B has no alpha, so it goes to the opacity: (255,0,0,128) becomes red at opacity 128.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::draw(Renderer*, const AffineTransform&) { logProgramForDraw(this); }

std::string LayerColor::getDescription() const {
    char buf[48];
    const Color3B& c = getColor();
    std::snprintf(buf, sizeof buf, " colour=(%d,%d,%d,%d)", c.r, c.g, c.b, getOpacity());
    return Layer::getDescription() + buf;
}

}  // namespace engine
