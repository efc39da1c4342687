#pragma once
// Texture2D: an image as the headless engine knows it: its size in pixels, whether it is the
// placeholder for a missing image, and its sampling settings (recorded only; nothing is drawn).
// Sizes in points are pixels divided by the director's content scale factor (2 in the game).
//
// Made by TextureCache; main thread only.
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Texture2D : public Ref {
public:
    enum class Filter { NEAREST, LINEAR };
    enum class Wrap { CLAMP_TO_EDGE, REPEAT, MIRRORED_REPEAT };
    struct TexParams {
        Filter minFilter = Filter::LINEAR;
        Filter magFilter = Filter::LINEAR;
        Wrap wrapS = Wrap::CLAMP_TO_EDGE;
        Wrap wrapT = Wrap::CLAMP_TO_EDGE;
    };

    // The placeholder for a missing image: 70 × 70 pixels (35 × 35 points), never 0, so sizes
    // divide safely.
    static constexpr int kPlaceholderPixels = 70;

    // The name it was asked for, and the cache key (the full path, or the name when missing).
    const std::string& getName() const { return name_; }
    const std::string& getPath() const { return path_; }
    bool isPlaceholder() const { return placeholder_; }

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSizeInPixels() const { return Size(float(pixelsWide_), float(pixelsHigh_)); }
    // In points.
    Size getContentSize() const;

    void setTexParameters(const TexParams& params) { params_ = params; }
    const TexParams& getTexParameters() const { return params_; }

    std::string getDescription() const;

private:
    friend class TextureCache;
    Texture2D(std::string name, std::string path, int w, int h, bool placeholder);

    std::string name_;
    std::string path_;
    int pixelsWide_;
    int pixelsHigh_;
    bool placeholder_;
    TexParams params_;
};

// Points per pixel for the current content scale (1 / factor; a factor <= 0 counts as 1).
float pointsPerPixel();

}  // namespace engine
