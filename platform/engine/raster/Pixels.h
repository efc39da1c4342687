#pragma once
// Pixels: an RGBA picture in memory, top row first, 8 bits a channel, colour premultiplied by
// alpha (so drawing over is one multiply-add per channel). A packed pixel holds red in the low
// byte, then green, blue and alpha: the bytes lie in memory as R, G, B, A.
//
// decodeImage and savePng go through SDL2_image; neither needs a display.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

inline constexpr uint32_t packPixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> data;  // width × height, premultiplied

    Pixels() = default;
    Pixels(int w, int h, uint32_t fill = 0) : width(w), height(h), data(size_t(w) * size_t(h), fill) {}
    bool empty() const { return data.empty(); }
    uint32_t at(int x, int y) const { return data[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t& at(int x, int y) { return data[size_t(y) * size_t(width) + size_t(x)]; }
    // The straight (not premultiplied) colour of a pixel.
    Color4B colorAt(int x, int y) const;
};

// A PNG or JPEG file's bytes into premultiplied pixels; false when they are no readable image.
bool decodeImage(const std::string& bytes, Pixels* out);
// The pixels as the bytes of a PNG file (straight alpha); empty when they cannot be encoded.
std::string encodePng(const Pixels& pixels);
// Writes the pixels as a PNG file (straight alpha). False with `error` set when it cannot.
bool savePng(const Pixels& pixels, const std::string& path, std::string* error);

}  // namespace engine
