// Skeleton nodes painted as their current skin's picture, with the node's transform and the pose.
#include <string>

#include "engine/raster/SkeletonPainter.h"
#include "raster/RasterFixture.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonNode.h"

namespace {

using engine::Color4B;
using engine::Vec2;

// 40 × 20 points; "slide" moves the root 30 points right over one second and fades it to half.
const char* kDescription = R"({ "format": "zo-skeleton", "version": 1, "size": [40, 20],
  "skins": [{"name": "red", "picture": "pics/red.png"}, {"name": "green", "picture": "pics/green.png"}, "bare"],
  "animations": { "slide": { "duration": 1.0, "keys": [ { "time": 0, "x": 0, "opacity": 1 },
                                                        { "time": 1.0, "x": 30, "opacity": 0.5 } ] } } })";

// The atlas, loader and data are raw pointers that the fixture disposes of itself, while the node
// lives in the scene. Each is built from the one before, so TearDown takes them apart in reverse.
class SkeletonPaint : public rastertest::RasterTest {
protected:
    void SetUp() override {
        RasterTest::SetUp();
        solid("pics/red.png", 8, 8, Color4B(255, 0, 0, 255));
        solid("pics/green.png", 8, 8, Color4B(0, 255, 0, 255));
        put("sk/s.atlas", "s.png\n");
        put("sk/s.json", kDescription);
        atlas = skeleton::SkeletonAtlas::create("sk/s.atlas");
        loader = skeleton::AttachmentLoader::create(atlas);
        skeleton::SkeletonJsonReader reader(loader);
        data = reader.readSkeletonDataFile("sk/s.json");
        // A failure here leaves node null and skips the test body, but TearDown still runs, hence
        // its check.
        ASSERT_NE(data, nullptr) << reader.getError();
        engine::addSkeletonPainter(&raster);
        node = skeleton::SkeletonNode::createWithData(data);
        node->setPosition(100, 100);
        scene()->addChild(node);
    }
    void TearDown() override {
        if (node) node->removeFromParent();
        node = nullptr;
        // A frame passes between removing the node and disposing of the data it was built on, so
        // the data is still there for whatever the node does on its way out.
        step.tick();
        skeleton::disposeSkeletonData(data);
        skeleton::AttachmentLoader::dispose(loader);
        skeleton::SkeletonAtlas::dispose(atlas);
        RasterTest::TearDown();
    }
    skeleton::SkeletonAtlas* atlas = nullptr;
    skeleton::AttachmentLoader* loader = nullptr;
    skeleton::SkeletonData* data = nullptr;
    skeleton::SkeletonNode* node = nullptr;
};

TEST_F(SkeletonPaint, TheCurrentSkinsPictureCoversTheNodeAndFollowsTheSkin) {
    ASSERT_TRUE(node->setSkin("red"));
    node->setRotation(90);
    paint();
    // Only 2 points from the far end of the 40-point node, so the 8 × 8 pixel picture must be both
    // stretched to the full length and turned to reach it.
    const Vec2 end = node->convertToWorldSpace(Vec2(38, 10));
    EXPECT_EQ(at(end.x, end.y).r, 255) << "the picture, turned with the node";
    // Each square point is 2 × 2 pixels, so the node covers 3200 pixels at any quarter turn.
    EXPECT_EQ(inkCount(), 40 * 20 * 4);
    ASSERT_TRUE(node->setSkin("green"));
    paint();
    EXPECT_EQ(at(end.x, end.y).g, 255);
    ASSERT_TRUE(node->setSkin("bare"));
    paint();
    EXPECT_EQ(inkCount(), 0) << "a skin without a picture shows nothing";
}

TEST_F(SkeletonPaint, TheRootPoseMovesAndFadesThePicture) {
    ASSERT_TRUE(node->setSkin("red"));
    // Played once, not looped, so after one second the pose is the last key: x 30 and opacity 0.5,
    // which turns 255 into about 128.
    node->setAnimation(0, "slide", false);
    play(1.0);
    paint();
    // The node itself has not moved; the pose shifts only the picture, so the 30 points are added
    // by hand below.
    const Vec2 centre = node->convertToWorldSpace(Vec2(20, 10));
    EXPECT_NEAR(at(centre.x + 30, centre.y).r, 128, 2) << "moved 30 points right, half faded";
    // The picture reached from 20 points left of this centre to 20 right, and now covers 10 to 50
    // right of it. A point 15 to the left was covered before and must now be bare.
    EXPECT_EQ(at(centre.x - 15, centre.y).r, 0) << "no longer where it started";
}

}  // namespace
