// The software back end, one small scene per case with a known answer, checked pixel by pixel.
#include <cmath>

#include "engine/core/Renderer.h"
#include "engine/ui/ClippingNodes.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "raster/RasterFixture.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Vec2;
using rastertest::isBlack;

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kWhite(255, 255, 255, 255);

// Compares red, green and blue only, each within slack. Alpha is left out, so a wrong alpha in the
// frame goes unnoticed here.
void ExpectColor(const Color4B& got, const Color4B& want, int slack, const char* where) {
    EXPECT_NEAR(got.r, want.r, slack) << where;
    EXPECT_NEAR(got.g, want.g, slack) << where;
    EXPECT_NEAR(got.b, want.b, slack) << where;
}

class RasterPixels : public rastertest::RasterTest {};

TEST_F(RasterPixels, ASpriteIsItsColourInsideAndNothingOutside) {
    solid("red.png", 20, 20, kRed);  // 10 × 10 points
    engine::Sprite* s = engine::Sprite::create("red.png");
    s->setPosition(100, 100);
    scene()->addChild(s);
    paint();
    ExpectColor(at(100, 100), kRed, 0, "centre");
    // The sprite spans 95 to 105 on both axes. At 2 pixels a point, pixel centres lie at .25 and
    // .75, so this probe is the centre of the corner pixel.
    ExpectColor(at(95.25f, 104.75f), kRed, 0, "just inside the top left corner");
    for (Vec2 p : {Vec2(94.5f, 100), Vec2(105.5f, 100), Vec2(100, 94.5f), Vec2(100, 105.5f)})
        EXPECT_TRUE(isBlack(at(p.x, p.y))) << p.x << "," << p.y;
    // The probes see only a few places; the count catches a stray or lost pixel anywhere else.
    // Picture pixels map one to one onto frame pixels, hence 400.
    EXPECT_EQ(inkCount(), 20 * 20) << "exactly the sprite's pixels";
}

TEST_F(RasterPixels, NodesScaledToNothingOrHugePaintOnlyWhatTheyCover) {
    solid("red.png", 20, 20, kRed);
    engine::Sprite* flat = engine::Sprite::create("red.png");
    flat->setPosition(100, 100);
    flat->setScale(0);  // a popup before it grows
    scene()->addChild(flat);
    engine::Sprite* thin = engine::Sprite::create("red.png");
    thin->setPosition(100, 100);
    // Only the height collapses: the sprite is still 10 points wide but covers no area, a
    // different degenerate transform from the one above.
    thin->setScale(1, 0);
    scene()->addChild(thin);
    paint();
    EXPECT_EQ(inkCount(), 0);
    // The edges lie at -1e30 and 2e30, far beyond the range of an int. Pixel bounds must be cut to
    // the frame before they become integers, since converting such a float is undefined.
    engine::LayerColor* huge = engine::LayerColor::create(kGreen, 3e30f, 3e30f);
    huge->setPosition(-1e30f, -1e30f);
    scene()->addChild(huge);
    paint();
    // The two collapsed sprites are still in the scene and must add nothing. The count is 320 ×
    // 480 points at 2 pixels a point each way.
    EXPECT_EQ(inkCount(), 640 * 960) << "the whole frame, and no more";
}

// A picture red on its left half and green on its right: where each half lands shows the transform.
TEST_F(RasterPixels, RotationFlipAndAnchorPlacePixelsWhereTheWorldTransformSays) {
    picture("halves.png", 40, 20, [](int x, int) { return x < 20 ? kRed : kGreen; });
    struct Case {
        float rotation;
        bool flipX;
        Vec2 anchor;
    };
    // The cases take rotation and flip apart before joining them, and vary the anchor, so an error
    // in one step of the transform is not hidden by another. The last uses an off-centre anchor
    // with a flip, where mirroring about the wrong line would move the picture.
    const Case cases[] = {{0, false, {0, 0}},
                          {90, false, {0, 0}},
                          {0, true, {0.5f, 0.5f}},
                          {30, false, {1, 1}},
                          {-135, true, {0.25f, 0.75f}}};
    for (const Case& c : cases) {
        freshAssets();
        scene()->removeAllChildren();
        engine::Sprite* s = engine::Sprite::create("halves.png");  // 20 × 10 points
        s->setAnchorPoint(c.anchor);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        s->setPosition(160, 240);
        scene()->addChild(s);
        paint();
        // The probes are the middles of the two halves, 5 points from the seam, so rounding cannot
        // pick the wrong colour. In the first case they land at (165, 245) and (175, 245). The
        // flip mirrors the picture but not the node's coordinates, which is why the expected
        // colours swap below while the points do not.
        const Vec2 left = s->convertToWorldSpace(Vec2(5, 5)), right = s->convertToWorldSpace(Vec2(15, 5));
        const std::string where = "rotation " + std::to_string(c.rotation) + (c.flipX ? " flipped" : "");
        ExpectColor(at(left.x, left.y), c.flipX ? kGreen : kRed, 0, where.c_str());
        ExpectColor(at(right.x, right.y), c.flipX ? kRed : kGreen, 0, where.c_str());
        // Local x 25 is 5 points past the far edge of the 20-point sprite, in whatever direction
        // the rotation has turned it.
        const Vec2 beyond = s->convertToWorldSpace(Vec2(25, 5));
        EXPECT_TRUE(isBlack(at(beyond.x, beyond.y))) << where;
    }
}

// The same halves stored in a sheet a quarter turn clockwise: the upright picture's left half
// (its first 20 columns) is the stored region's top 20 rows.
TEST_F(RasterPixels, ARotatedSheetFrameIsPaintedUpright) {
    // Rows 0 to 19 are red, 20 to 39 green and 40 to 59 white. White lies below the frame's
    // region, so it must never show.
    picture("sheet.png", 40, 60, [](int, int y) { return y < 20 ? kRed : y < 40 ? kGreen : kWhite; });
    // The frame gives the upright size, 40 × 20. Because it is rotated, the region in the sheet is
    // 20 wide and 40 tall: columns 10 to 29, rows 0 to 39.
    const std::string frame =
        "<key>halves</key><dict><key>frame</key><string>{{10,0},{40,20}}</string>"
        "<key>sourceSize</key><string>{40,20}</string><key>rotated</key><true/></dict>";
    put("sheet.plist", uitest::sheetPlist(frame, "sheet.png"));
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    for (bool flipX : {false, true}) {
        scene()->removeAllChildren();
        engine::Sprite* s = engine::Sprite::createWithSpriteFrameName("halves");
        // Stops here if the frame name led to no picture, since the colour checks below would then
        // say nothing about rotation.
        ASSERT_FALSE(s->isPlaceholder());
        s->setFlippedX(flipX);
        s->setPosition(160, 240);
        scene()->addChild(s);
        paint();
        const Vec2 left = s->convertToWorldSpace(Vec2(5, 5)), right = s->convertToWorldSpace(Vec2(15, 5));
        ExpectColor(at(left.x, left.y), flipX ? kGreen : kRed, 0, flipX ? "flipped, left" : "left");
        ExpectColor(at(right.x, right.y), flipX ? kRed : kGreen, 0, flipX ? "flipped, right" : "right");
    }
    // Counts the last pass alone, as the children are removed at the start of each. 800 pixels are
    // the upright 20 × 10 points.
    EXPECT_EQ(inkCount(), 40 * 20) << "nothing of the sheet beyond the frame";
}

TEST_F(RasterPixels, OpacityAndColourMultiply) {
    solid("white.png", 20, 20, kWhite);
    engine::Sprite* s = engine::Sprite::create("white.png");
    s->setPosition(50, 50);
    s->setColor(Color3B(255, 128, 0));
    // Over black, red becomes 255 × 128 / 255 = 128 and green 128 × 128 / 255, about 64. The slack
    // of 2 below allows for rounding in each multiplication.
    s->setOpacity(128);
    scene()->addChild(s);
    engine::Node* parent = addNode(Vec2(0, 0));
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    // The child's own opacity is never set, so the half strength expected of it can come only from
    // its parent.
    engine::Sprite* child = engine::Sprite::create("white.png");
    child->setPosition(80, 50);
    parent->addChild(child);
    paint();
    ExpectColor(at(50, 50), Color4B(128, 64, 0, 255), 2, "colour × opacity over black");
    ExpectColor(at(80, 50), Color4B(128, 128, 128, 255), 2, "a cascading parent's opacity");
}

TEST_F(RasterPixels, AdditiveBlendingAddsAndNormalBlendingCovers) {
    solid("dim.png", 20, 20, Color4B(100, 40, 0, 255));
    for (bool additive : {false, true}) {
        freshAssets();
        scene()->removeAllChildren();
        // Two equal sprites lie exactly on top of each other. Adding gives 100 + 100 = 200 and 40
        // + 40 = 80, while covering leaves 100 and 40. The colour is dim enough that the sum stays
        // under 255 and no clamping blurs the difference.
        for (int i = 0; i < 2; ++i) {
            engine::Sprite* s = engine::Sprite::create("dim.png");
            s->setPosition(100, 100);
            if (additive) s->setBlendFunc(engine::BlendFunc::ADDITIVE);
            scene()->addChild(s);
        }
        paint();
        ExpectColor(at(100, 100), additive ? Color4B(200, 80, 0, 255) : Color4B(100, 40, 0, 255), 1,
                    additive ? "additive" : "normal");
    }
}

TEST_F(RasterPixels, ARectangleClipCutsAtItsEdges) {
    // The rectangle is in the clip node's own coordinates, so with the node at (100, 100) it
    // covers x 100 to 120 and y 100 to 110.
    engine::ClippingRectangleNode* clip = engine::ClippingRectangleNode::create(engine::Rect(0, 0, 20, 10));
    clip->setPosition(100, 100);
    scene()->addChild(clip);
    // The layer runs far past the clip on the right and at the top, so only the clip can stop the
    // green at 120 and 110.
    clip->addChild(engine::LayerColor::create(kGreen, 320, 480));
    paint();
    ExpectColor(at(110, 105), kGreen, 0, "inside");
    ExpectColor(at(100.25f, 100.25f), kGreen, 0, "inside the bottom left corner");
    ExpectColor(at(119.75f, 109.75f), kGreen, 0, "inside the top right corner");
    // Each probe is a quarter point outside one edge, the centre of the first pixel beyond it.
    // Together with the inside probes this fixes the edges to the pixel.
    for (Vec2 p : {Vec2(99.75f, 105), Vec2(120.25f, 105), Vec2(110, 99.75f), Vec2(110, 110.25f)})
        EXPECT_TRUE(isBlack(at(p.x, p.y))) << p.x << "," << p.y;
    EXPECT_EQ(inkCount(), 40 * 20);
}

TEST_F(RasterPixels, AStencilClipShowsWhereItsSpritesAreOrWhereTheyAreNotWhenInverted) {
    solid("mask.png", 20, 20, kWhite);
    for (bool inverted : {false, true}) {
        freshAssets();
        scene()->removeAllChildren();
        engine::Sprite* stencil = engine::Sprite::create("mask.png");
        stencil->setPosition(60, 60);
        // Turned by 45 degrees, the 10-point square reaches 5 × √2, about 7.07 points, from its
        // centre along each axis.
        stencil->setRotation(45);
        engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
        clip->setInverted(inverted);
        scene()->addChild(clip);
        // The layer covers the whole frame, so any black pixel is the stencil's doing.
        engine::LayerColor* layer = engine::LayerColor::create(kRed, 320, 480);
        clip->addChild(layer);
        paint();
        const char* kind = inverted ? "inverted" : "normal";
        // A turned square: its centre and a point past a side's midpoint but inside its corner's box.
        EXPECT_EQ(isBlack(at(60, 60)), inverted) << kind;
        // 6.5 is under 7.07, so the point is inside the turned square, yet it would be outside an
        // unturned one, which ends at 5.
        EXPECT_EQ(isBlack(at(60 + 6.5f, 60)), inverted) << kind << ": inside, near the corner";
        // The offsets add up to 10, more than 7.07, so this point is outside the square although
        // its bounding box holds it. A clip that used only the box would fail here.
        EXPECT_EQ(isBlack(at(60 + 5, 60 + 5)), !inverted) << kind << ": outside the turned square";
        EXPECT_EQ(isBlack(at(200, 200)), !inverted) << kind;
        // The renderer's own answer for a point must match what was painted, with the clip taken
        // into account, in both modes.
        const Vec2 probe(60 + 6.5f, 60);
        EXPECT_EQ(director()->getRenderer()->isPointDrawn(layer, probe), !isBlack(at(probe.x, probe.y)))
            << kind << ": the pixels agree with the point query";
    }
}

// A node that switches the scissor on around its children.
class ScissorNode : public engine::Node {
public:
    // Passed to the scissor as it is, without parentToWorld, so moving the node does not move the
    // box.
    engine::Rect box;
    // The scissor has to be on before the children are visited and off again afterwards; otherwise
    // it would also cut the siblings visited later.
    void visit(engine::Renderer* r, const engine::AffineTransform& parentToWorld) override {
        r->setScissor(box);
        Node::visit(r, parentToWorld);
        r->disableScissor();
    }
};

TEST_F(RasterPixels, TheScissorCutsItsChildrenAndEndsAfterThem) {
    auto* s = engine::make<ScissorNode>();
    s->box = engine::Rect(10, 20, 30, 40);
    scene()->addChild(s);
    s->addChild(engine::LayerColor::create(kGreen, 320, 480));
    // This square lies wholly outside the box, so it would vanish if the scissor were still on.
    engine::LayerColor* after = engine::LayerColor::create(kRed, 10, 10);
    after->setPosition(200, 200);
    scene()->addChild(after);
    paint();
    ExpectColor(at(25, 40), kGreen, 0, "inside the scissor");
    // The box covers x 10 to 40 and y 20 to 60. These probes sit just past its left, right and top
    // edges; the total at the end covers the bottom one.
    EXPECT_TRUE(isBlack(at(9.75f, 40)));
    EXPECT_TRUE(isBlack(at(40.25f, 40)));
    EXPECT_TRUE(isBlack(at(25, 60.25f)));
    ExpectColor(at(205, 205), kRed, 0, "a later sibling, the scissor off");
    EXPECT_EQ(inkCount(), 60 * 80 + 20 * 20);
}

TEST_F(RasterPixels, ALabelsInkLiesInsideItsBoxInItsColour) {
    engine::Label* label = engine::Label::createWithTTF("Tovanis 42", "fonts/none.ttf", 20);
    label->setPosition(160, 240);
    label->setTextColor(Color4B(255, 200, 0, 255));
    scene()->addChild(label);
    paint();
    const engine::Rect box = label->getBoundingBox();
    const engine::Pixels& f = raster.frame();
    // offColour cross-multiplies to compare the red to green ratio with 255 to 200, so it works at
    // any strength. For (128, 100, 0), 100 × 255 = 25500 and 128 × 200 = 25600 differ by 100,
    // within the limit of 510, which is about two steps of green.
    int ink = 0, outside = 0, offColour = 0;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            const Color4B c = f.colorAt(x, y);
            if (isBlack(c)) continue;
            ++ink;
            // Turns a pixel into the point at its centre. Row 0 is the top of the frame while
            // points count upwards from the bottom: in a frame of 960 rows, row 0 becomes y 479.75
            // and row 959 becomes 0.25.
            const Vec2 p((float(x) + 0.5f) / 2, (float(f.height - y) - 0.5f) / 2);
            if (!box.containsPoint(p)) ++outside;
            // Antialiased ink is the label's colour at some strength: red and green in its ratio.
            if (c.b != 0 || std::abs(int(c.g) * 255 - int(c.r) * 200) > 2 * 255) ++offColour;
        }
    }
    EXPECT_GT(ink, 300) << "ten letters of ink";
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(offColour, 0);
    EXPECT_TRUE(raster.frame().colorAt(0, 0).r == 0);
}

TEST_F(RasterPixels, ARadialProgressBarAtAQuarterFillsTheTopRightQuadrant) {
    solid("disc.png", 80, 80, kWhite);  // 40 × 40 points
    engine::ProgressTimer* bar = engine::ProgressTimer::create(engine::Sprite::create("disc.png"));
    bar->setType(engine::ProgressTimer::Type::RADIAL);
    // The sweep starts at the top and runs clockwise, so a quarter of it is exactly the top right
    // quadrant. The picture is a full square, so that quadrant is a solid 40 × 40 pixels.
    bar->setPercentage(25);
    bar->setPosition(160, 240);
    scene()->addChild(bar);
    paint();
    ExpectColor(at(170, 250), kWhite, 0, "top right");
    EXPECT_TRUE(isBlack(at(150, 250))) << "top left";
    EXPECT_TRUE(isBlack(at(150, 230))) << "bottom left";
    EXPECT_TRUE(isBlack(at(170, 230))) << "bottom right";
    // The slack of 80 is one pixel along each of the two 40-pixel straight edges, where rounding
    // may go either way.
    EXPECT_NEAR(inkCount(), 40 * 40, 80) << "a quarter of 80 × 80 pixels";
}

// A 30 × 30 picture: a 10-pixel red frame around green. Its 5-point caps keep their width however
// far the centre stretches.
TEST_F(RasterPixels, ANineSliceKeepsItsCapsAndStretchesItsCentre) {
    picture("frame.png", 30, 30, [](int x, int y) {
        const bool edge = x < 10 || y < 10 || x >= 20 || y >= 20;
        return edge ? kRed : kGreen;
    });
    // The last rectangle is the stretching centre, in points. The picture is 15 points wide, so a
    // centre starting at 5 and 5 wide leaves a 5-point cap on each side, just the red frame.
    engine::Scale9Sprite* s =
        engine::Scale9Sprite::create("frame.png", engine::Rect(), engine::Rect(5, 5, 5, 5));
    // With 5-point caps kept, the centre grows from 5 × 5 to 90 × 50 points.
    s->setPreferredSize(engine::Size(100, 60));
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(100, 100);
    scene()->addChild(s);
    paint();
    ExpectColor(at(100 + 4.75f, 130), kRed, 0, "the left cap");
    // This and the probe above lie on either side of the seam. Had the whole picture been
    // stretched, the red would be a third of 100 points wide and this point would be red.
    ExpectColor(at(100 + 5.25f, 130), kGreen, 0, "the centre begins 5 points in");
    ExpectColor(at(150, 130), kGreen, 0, "the stretched centre");
    ExpectColor(at(100 + 95.25f, 130), kRed, 0, "the right cap");
    ExpectColor(at(150, 100 + 59.75f), kRed, 0, "the top cap");
    EXPECT_EQ(inkCount(), 200 * 120);
}

// Particles rise straight up from the emitter at 40 points a second and fade out over a second.
TEST_F(RasterPixels, ParticlesArePaintedAlongTheirPathsInTheirColour) {
    engine::ValueMap d;
    d["maxParticles"] = engine::Value(60);
    // Longer than the time played below, so even the oldest particle is still alive and visible
    // when the frame is painted.
    d["particleLifespan"] = engine::Value(1.0);
    d["angle"] = engine::Value(90.0);
    d["speed"] = engine::Value(40.0);
    d["startParticleSize"] = engine::Value(6.0);
    d["startColorRed"] = engine::Value(1.0);
    d["startColorGreen"] = engine::Value(0.0);
    d["startColorBlue"] = engine::Value(0.0);
    d["startColorAlpha"] = engine::Value(1.0);
    d["finishColorAlpha"] = engine::Value(0.0);
    d["duration"] = engine::Value(-1.0);
    engine::ParticleSystemQuad* p = engine::ParticleSystemQuad::create(d);
    p->setPosition(160, 100);
    scene()->addChild(p);
    play(0.75);
    paint();
    int above = 0, elsewhere = 0, offColour = 0;
    const engine::Pixels& f = raster.frame();
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            const Color4B c = f.colorAt(x, y);
            if (isBlack(c)) continue;
            const Vec2 pt((float(x) + 0.5f) / 2, (float(f.height - y) - 0.5f) / 2);
            // In 0.75 seconds at 40 points a second the oldest particle has risen 30 points, to y
            // 130. Half the start size of 6 is added at both ends, giving 97 to 133.
            const bool onPath = std::fabs(pt.x - 160) <= 2 && pt.y >= 97 && pt.y <= 100 + 40 * 0.75f + 3;
            ++(onPath ? above : elsewhere);
            // Fading over black only darkens the red, so any green or blue means a wrong colour.
            offColour += c.g != 0 || c.b != 0;
        }
    }
    EXPECT_GT(above, 100) << "a column of particles over the emitter";
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(offColour, 0);
}

// A node type the back end does not know, painted by a painter as a picture over its content
// rectangle with its own transform (as skeleton nodes paint their skin's picture).
class Badge : public engine::Node {};

TEST_F(RasterPixels, APainterPaintsNodesOfItsOwnType) {
    solid("badge.png", 10, 10, kGreen);
    int asked = 0;
    // Returning true means the node has been painted; returning false leaves it to the back end's
    // own painting. The counter is captured by reference, so it must outlive the last paint.
    raster.addPainter([&asked](engine::Node* n, const engine::AffineTransform& w, engine::Rasterizer& r) {
        ++asked;
        // The count comes before this test, so it includes nodes the painter turns down.
        if (!dynamic_cast<Badge*>(n)) return false;
        // The rectangle is in the node's own coordinates and w places and turns it. The white tint
        // leaves the picture's colour unchanged.
        r.drawPicture("badge.png", w, engine::Rect(Vec2::ZERO, n->getContentSize()),
                      Color4B(255, 255, 255, 255));
        return true;
    });
    auto* badge = engine::make<Badge>();
    badge->setContentSize(engine::Size(20, 10));
    badge->setPosition(50, 50);
    badge->setRotation(90);
    scene()->addChild(badge);
    solid("red.png", 20, 20, kRed);
    engine::Sprite* s = engine::Sprite::create("red.png");
    s->setPosition(200, 200);
    scene()->addChild(s);
    paint();
    const Vec2 inside = badge->convertToWorldSpace(Vec2(15, 5));
    ExpectColor(at(inside.x, inside.y), kGreen, 0, "the painted node, turned");
    ExpectColor(at(200, 200), kRed, 0, "other nodes paint as before");
    EXPECT_EQ(asked, 3) << "asked for the scene, the badge and the sprite";
    // The badge's 20 × 10 points make 800 pixels whichever way it is turned, and the sprite adds
    // 400 elsewhere.
    EXPECT_EQ(inkCount(), 40 * 20 + 20 * 20);
}

TEST_F(RasterPixels, AMissingImageIsAPlaceholderSquareWithItsName) {
    engine::Sprite* s = engine::Sprite::create("nowhere/lost_picture.png");
    ASSERT_TRUE(s->isPlaceholder());
    s->setPosition(160, 240);
    scene()->addChild(s);
    paint();
    const engine::Rect box = s->getBoundingBox();  // 35 × 35 points
    int magenta = 0, light = 0, total = 0;
    // Starts at a pixel centre and steps one pixel at a time. The box runs from 142.5 to 177.5
    // across, so the samples go from 142.75 to 177.25, which is 70. Quarters and halves are exact
    // in a float, so no sample is lost to rounding.
    for (float y = box.getMinY() + 0.25f; y < box.getMaxY(); y += 0.5f) {
        for (float x = box.getMinX() + 0.25f; x < box.getMaxX(); x += 0.5f) {
            const Color4B c = at(x, y);
            ++total;
            magenta += c.r == 255 && c.g == 0 && c.b == 255;
            // Magenta has no green, so green above half strength marks lettering. Softened letter
            // edges may fall in neither count, which is why the two need not add up to the total.
            light += c.g > 128;
        }
    }
    EXPECT_EQ(total, 70 * 70);
    EXPECT_GT(magenta, total / 2);
    EXPECT_GT(light, 20) << "the name is written on it";
    EXPECT_EQ(inkCount(), 70 * 70) << "nothing outside the square";
}

}  // namespace
