/*
 * Maps a frame in pixels to a window in points. Scales and window size are computed from the
 * stored frame, design and policy on each call, so a new frame size counts at once.
 */
#include "engine/core/View.h"

#include "engine/core/Diagnostics.h"

namespace engine {
namespace {
GLContextAttrs g_glAttrs;
}

ResolutionPolicy fitRuleFor(const Size& frame) {
    // 768 × 1024 gives 1.33, below 1.5, and fits exactly; 640 × 960 gives 1.5 and keeps the width.
    // A zero width is never divided by.
    const bool wide = frame.width > 0 && frame.height / frame.width < kDesignHeight / kDesignWidth;
    return wide ? ResolutionPolicy::EXACT_FIT : ResolutionPolicy::FIXED_WIDTH;
}

View* View::create(const std::string& name) { return create(name, Size(640, 960)); }

View* View::create(const std::string& name, const Size& frameSizeInPixels) {
    auto* v = new View();
    v->name_ = name;
    v->frame_ = frameSizeInPixels;
    v->autorelease();
    return v;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // The negated tests refuse NaN too; the earlier design stays in force.
    if (!(width > 0) || !(height > 0)) {
        reportMisuse("design resolution must be positive");
        return;
    }
    design_ = Size(width, height);
    policy_ = policy;
    hasDesign_ = true;
}

float View::getScaleX() const { return hasDesign_ ? frame_.width / design_.width : 1.0f; }

float View::getScaleY() const {
    if (!hasDesign_) return 1.0f;
    return policy_ == ResolutionPolicy::EXACT_FIT ? frame_.height / design_.height : getScaleX();
}

Size View::getWinSize() const {
    if (!hasDesign_) return frame_;
    if (policy_ == ResolutionPolicy::EXACT_FIT) return design_;
    // A 640 × 1136 frame with a 320-wide design has scale 2, so the window is 320 × 568.
    return Size(design_.width, frame_.height / getScaleX());
}

void View::setGLContextAttrs(const GLContextAttrs& attrs) { g_glAttrs = attrs; }

GLContextAttrs View::getGLContextAttrs() { return g_glAttrs; }

}  // namespace engine
