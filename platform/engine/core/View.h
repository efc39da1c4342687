#pragma once
// The headless view: a frame size in pixels and a design resolution in points. Nothing is shown.
//
// Before a design resolution is set, the window size is the frame size. With one set:
// - EXACT_FIT: the window is the design size; scaleX = frameW / designW, scaleY = frameH / designH.
// - FIXED_WIDTH: scale = frameW / designW on both axes; the window is designW × frameH / scale.
// The visible size is the window size and the visible origin is always (0, 0).
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

enum class ResolutionPolicy { EXACT_FIT, FIXED_WIDTH };

// Graphics context attributes: recorded, never used. All zero until set.
struct GLContextAttrs {
    int redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;
    int depthBits = 0, stencilBits = 0;
    int multisamplingCount = 0;
};

// The game's design: 320 × 480 points at content scale 2 (points = image pixels / 2), one frame
// every 1/60 s. Frames with height / width below 1.5 fit exactly; others keep the width.
constexpr float kDesignWidth = 320;
constexpr float kDesignHeight = 480;
constexpr float kContentScale = 2;
constexpr double kFrameInterval = 1.0 / 60.0;
ResolutionPolicy fitRuleFor(const Size& frameSizeInPixels);

class View : public Ref {
public:
    // Autoreleased; the frame defaults to 640 × 960 pixels.
    static View* create(const std::string& name);
    static View* create(const std::string& name, const Size& frameSizeInPixels);

    const std::string& getViewName() const { return name_; }
    void setFrameSize(float width, float height) { frame_ = Size(width, height); }
    const Size& getFrameSize() const { return frame_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    bool hasDesignResolution() const { return hasDesign_; }
    const Size& getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Pixels per point; 1 before a design resolution is set.
    float getScaleX() const;
    float getScaleY() const;
    // In points.
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

private:
    View() = default;
    std::string name_;
    Size frame_{640, 960};
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
    bool hasDesign_ = false;
};

}  // namespace engine
