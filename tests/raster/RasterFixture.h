#pragma once
// The back end's test fixture: the engine test's blank running scene at 640 × 960 pixels (320 ×
// 480 points, 2 pixels a point), pictures of the test's own under the asset root, and one call
// that runs a frame and paints it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/raster/Rasterizer.h"
#include "engine_ui/UiFixture.h"

namespace rastertest {

class RasterTest : public uitest::UiTest {
protected:
    // A picture of w × h pixels, coloured by `at(x, y)` (y down from the top row), as a PNG under
    // the asset root.
    void picture(const std::string& name, int w, int h, const std::function<engine::Color4B(int, int)>& at) {
        engine::Pixels p(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const engine::Color4B c = at(x, y);
                p.at(x, y) = engine::packPixel(c.r * c.a / 255, c.g * c.a / 255, c.b * c.a / 255, c.a);
            }
        }
        put(name, engine::encodePng(p));
    }
    void solid(const std::string& name, int w, int h, engine::Color4B c) {
        picture(name, w, h, [c](int, int) { return c; });
    }
    // One frame: the render pass, then the painting.
    void paint() {
        step.tick();
        raster.paint(director());
    }
    engine::Color4B at(float x, float y) const { return raster.colorAt(engine::Vec2(x, y)); }
    // Pixels of the frame that are not black.
    int inkCount() const {
        int n = 0;
        for (uint32_t p : raster.frame().data) n += (p & 0xFFFFFF) != 0;
        return n;
    }

    engine::Rasterizer raster;
};

inline bool isBlack(const engine::Color4B& c) { return c.r == 0 && c.g == 0 && c.b == 0; }

}  // namespace rastertest
