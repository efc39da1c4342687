#pragma once
// TextInk: text turned into coverage pictures through SDL2_ttf. A picture is white, its alpha the
// ink; the painter tints it. Fonts are TrueType files read through FileUtils (the label's own
// font when it is packaged as a file), else the bundled font: "fonts/bundled/DejaVuSans-Bold.ttf"
// under the asset root, then the copy this build made, then the system's. Pictures are cached by
// font, size, outline and text, and the cache is emptied when it grows large.
//
// Main thread only.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/raster/Pixels.h"

namespace engine {

class TextInk {
public:
    TextInk();
    ~TextInk();
    TextInk(const TextInk&) = delete;
    TextInk& operator=(const TextInk&) = delete;

    // The ink of `text` on one line at `pixelSize` (the font's em in pixels), widened by an
    // outline of `outline` pixels when above 0. Null when no font at all could be opened, or the
    // text has no ink. The picture stays valid until the next call.
    const Pixels* line(const std::string& fontName, int pixelSize, int outline, const std::string& text);
    // The font's ascent and line height in pixels (0 when no font).
    int lineSkip(const std::string& fontName, int pixelSize);
    // Whether a font file could be opened at all.
    bool hasFont();

private:
    struct Face;
    Face* FaceFor(const std::string& fontName, int pixelSize, int outline);

    std::map<std::tuple<std::string, int, int>, std::unique_ptr<Face>> faces_;
    std::map<std::tuple<std::string, int, int, std::string>, Pixels> cache_;
    std::string bundledBytes_;
    bool bundledTried_ = false;
};

// The bundled font's name under the asset root.
inline constexpr const char* kBundledFont = "fonts/bundled/DejaVuSans-Bold.ttf";

}  // namespace engine
