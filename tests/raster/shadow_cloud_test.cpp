// The shadow layer's pulsing light and its holes in the painted frame, and the clouds' lanes,
// directions and crossings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "engine/core/RefPtr.h"
#include "engine/ui/LayerColor.h"
#include "frame/AniSprite.h"
#include "frame/ScreenGlobals.h"
#include "play/FloatingCloud.h"
#include "play/ShadowLayer.h"
#include "raster/RasterFixture.h"

namespace {

// The fixture's frame: 320 x 480 points at 2 pixels a point, no extra height.
class ShadowCloudTest : public rastertest::RasterTest {
protected:
    void SetUp() override {
        RasterTest::SetUp();
        g_WinSize = engine::Size(320, 480);
        g_WinCenter = engine::Vec2(160, 240);
        g_fScaleFactorX = g_fScaleFactorY = 2.0f;
        g_fUiCenterY = 0.0f;
    }
    void TearDown() override {
        g_WinSize = engine::Size();
        g_WinCenter = engine::Vec2();
        g_fScaleFactorX = g_fScaleFactorY = 1.0f;
        RasterTest::TearDown();
    }
    float Uniform(ShadowLayer* layer, const char* name, int i = 0) {
        engine::UniformValue v;
        EXPECT_TRUE(layer->shaderProgram && layer->shaderProgram->getUniform(name, &v)) << name;
        return v.v[i];
    }
};

TEST_F(ShadowCloudTest, NewLayerHasItsLightsAndHandsPixelsToTheShader) {
    ShadowLayer* layer = ShadowLayer::create();
    ASSERT_NE(layer, nullptr);
    scene()->addChild(layer);
    EXPECT_EQ(layer->getDisplayedOpacity(), 220);
    EXPECT_EQ(layer->getContentSize(), engine::Size(320, 480));
    EXPECT_FLOAT_EQ(layer->lightSize, 25.0f);
    // The second light: 44 points from the left, 79 below the top, 41 wide; the shader gets pixels.
    EXPECT_FLOAT_EQ(Uniform(layer, "spinePosition", 0), 88.0f);
    EXPECT_FLOAT_EQ(Uniform(layer, "spinePosition", 1), (480.0f - 79.0f) * 2.0f);
    EXPECT_FLOAT_EQ(Uniform(layer, "spineSize"), 82.0f);

    layer->setLightPosition(100, 200);
    layer->setLightSize(0);
    layer->setShaderLightSize(30);
    paint();
    EXPECT_FLOAT_EQ(Uniform(layer, "position", 0), 200.0f);
    EXPECT_FLOAT_EQ(Uniform(layer, "position", 1), 400.0f);
    EXPECT_FLOAT_EQ(Uniform(layer, "lightSize"), 60.0f);
    EXPECT_FLOAT_EQ(Uniform(layer, "color", 3), 220.0f / 255.0f);
}

TEST_F(ShadowCloudTest, LightPulsesTwoPointsAroundItsSizeOnlyWhileShown) {
    ShadowLayer* layer = ShadowLayer::create();
    scene()->addChild(layer);
    layer->setLightSize(28);
    layer->setShaderLightSize(28);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 200; ++i) {  // a little over pi seconds
        play(1.0 / 60.0);
        lo = std::min(lo, layer->shaderLightSize);
        hi = std::max(hi, layer->shaderLightSize);
    }
    EXPECT_NEAR(lo, 26.0f * 2.0f, 0.05f);
    EXPECT_NEAR(hi, 30.0f * 2.0f, 0.05f);

    // Hidden, and without light: the clock and the shader size stand still.
    for (bool hide : {true, false}) {
        layer->setVisible(!hide);
        if (!hide) layer->setLightSize(0);
        const float clock = layer->elapsed, size = layer->shaderLightSize;
        play(0.5);
        EXPECT_EQ(layer->elapsed, clock);
        EXPECT_EQ(layer->shaderLightSize, size);
    }
}

TEST_F(ShadowCloudTest, PaintedLayerLeavesTheLightAndTheCornerUncovered) {
    scene()->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)));
    ShadowLayer* layer = ShadowLayer::create();
    scene()->addChild(layer);
    layer->setVisible(false);  // keeps the radius still
    layer->setLightPosition(200, 150);
    layer->setLightSize(30);
    layer->setShaderLightSize(30);
    layer->setVisible(true);
    layer->unscheduleUpdate();
    paint();
    auto lit = [&](float x, float y) { return at(x, y).r == 255; };
    EXPECT_TRUE(lit(200, 150));
    EXPECT_TRUE(lit(200 + 28, 150));
    EXPECT_FALSE(lit(200 + 32, 150));
    EXPECT_TRUE(lit(44, 480 - 79));  // the corner light
    EXPECT_TRUE(lit(44, 480 - 79 - 39));
    EXPECT_FALSE(lit(44, 480 - 79 - 43));
    EXPECT_FALSE(lit(160, 400));
    EXPECT_NEAR(at(160, 400).r, 255 - 220, 2);

    // Sizes 0: only the corner stays lit.
    layer->setLightSize(0);
    layer->setShaderLightSize(0);
    paint();
    EXPECT_FALSE(lit(200, 150));
    EXPECT_TRUE(lit(44, 480 - 79));
}

TEST(FloatingCloudLanes, LanesZeroAndTwoMoveTogetherAndLaneOneAgainst) {
    for (int d : {0, 1}) {
        EXPECT_EQ(FloatingCloud::MovesLeft(d, 0), FloatingCloud::MovesLeft(d, 2));
        EXPECT_NE(FloatingCloud::MovesLeft(d, 0), FloatingCloud::MovesLeft(d, 1));
        EXPECT_NE(FloatingCloud::MovesLeft(0, d * 2), FloatingCloud::MovesLeft(1, d * 2));
    }
    EXPECT_TRUE(FloatingCloud::MovesLeft(0, 1));
    EXPECT_TRUE(FloatingCloud::MovesLeft(1, 0));
}

// The trio (cloud, delay, travel time) of each lane.
std::set<std::tuple<AniSprite*, int, int>> Trios(const FloatingCloud& f) {
    std::set<std::tuple<AniSprite*, int, int>> s;
    for (int i = 0; i < FloatingCloud::kClouds; ++i) s.insert({f.clouds[i], f.delays[i], f.travelTimes[i]});
    return s;
}

TEST_F(ShadowCloudTest, CloudsCrossFromMidScreenThenFromOffScreenAfterTheirDelays) {
    auto* f = new FloatingCloud();
    scene()->addChild(f);
    f->release();
    const float lanes[] = {100, 130, 160};
    for (int i = 0; i < 3; ++i) {
        const engine::Vec2 p = f->clouds[i]->getPosition();
        EXPECT_EQ(p.y, lanes[i]);
        EXPECT_GE(p.x, 70);
        EXPECT_LE(p.x, 250);
        EXPECT_GE(f->travelTimes[i], 101);
        EXPECT_LE(f->travelTimes[i], 120);
    }
    const auto trios = Trios(*f);
    // No delay on the first crossing: every cloud is under way in the first second.
    engine::Vec2 was[3];
    for (int i = 0; i < 3; ++i) was[i] = f->clouds[i]->getPosition();
    play(1.0);
    for (int i = 0; i < 3; ++i) EXPECT_NE(f->clouds[i]->getPosition().x, was[i].x) << i;

    // The frame the third cloud arrives starts the second crossing.
    ASSERT_TRUE(step.runUntil([&] { return f->arrivals == 2; }, 121 * 60, "two arrivals"));
    ASSERT_TRUE(step.runUntil([&] { return f->arrivals == 0; }, 121 * 60, "the third arrival"));
    EXPECT_EQ(Trios(*f), trios);
    EXPECT_EQ(f->arrivals, 0);
    for (int i = 0; i < 3; ++i) {
        AniSprite* c = f->clouds[i];
        const float w = c->getContentSize().width;
        const bool left = FloatingCloud::MovesLeft(f->direction, i);
        EXPECT_EQ(c->getPosition().y, lanes[i]);
        // Waiting off-screen on its side (the delays are at least a second).
        EXPECT_FLOAT_EQ(c->getPosition().x, left ? 320 + w / 2 : -w / 2) << i;
    }
}

}  // namespace
