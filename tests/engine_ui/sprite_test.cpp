// Textures, sprites and the placeholder rules: sizes from the manifest or the file header, points
// as pixels / 2, missing images and frames never null unless the policy is strict.
#include "engine/ui/Sprite.h"

#include "UiFixture.h"
#include "engine/core/Director.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"
#include "support/SceneQuery.h"

namespace {

using engine::AssetKind;
using engine::AssetLog;
using engine::AssetPolicy;
using engine::Size;
using engine::Sprite;
using engine::TextureCache;

// Creates sprites by file name, by frame name and with no image, and checks the size, name and
// placeholder state each one reports. A test first describes its images through manifest lines or
// files under the asset root, then creates the sprite, then reads the sprite and the asset log.
// The texture cache, the log and the asset policy are shared state behind these calls, so what an
// earlier creation left there affects a later one in the same test.
class SpriteTest : public uitest::UiTest {};

// One row: what the asset root holds before the sprite is created, and what the sprite and the log
// must show afterwards. The name to ask for is not in the row; it comes from the array beside the
// table.
struct SizeCase {
    const char* what;
    const char* manifestLines;
    const char* file;  // put under the asset root when not null
    std::string bytes;
    Size points;
    bool placeholder;
    size_t logEntries;
};

TEST_F(SpriteTest, ImageSizeComesFromManifestThenHeaderThenPlaceholder) {
    const SizeCase cases[] = {
        {"manifest size", "play/gauge.png 400 28\n", nullptr, "", {200, 14}, false, 0},
        {"manifest wins over the header",
         "a.png 10 20 # comment\n",
         "a.png",
         uitest::pngHeader(64, 64),
         {5, 10},
         false,
         0},
        {"png header", "", "b.png", uitest::pngHeader(30, 50), {15, 25}, false, 0},
        {"jpeg header", "", "c.jpg", uitest::jpegHeader(90, 44), {45, 22}, false, 0},
        {"listed without a size", "d.png\n", nullptr, "", {35, 35}, false, 0},
        {"present but no header", "", "e.png", "not an image", {35, 35}, false, 1},
        {"missing", "", nullptr, "", {35, 35}, true, 1},
        {"one-point square", "bg/bg_black.png 2 2\n", nullptr, "", {1, 1}, false, 0},
        {"truncated png header", "", "f.png", uitest::pngHeader(30, 50).substr(0, 20), {35, 35}, false, 1},
        {"png of zero width", "", "g.png", uitest::pngHeader(0, 50), {35, 35}, false, 1},
        {"jpeg cut before its frame header",
         "",
         "h.jpg",
         uitest::jpegHeader(90, 44).substr(0, 22),
         {35, 35},
         false,
         1},
    };
    // Matched with the rows by index alone. The loop runs over the rows, so a new row needs its
    // name at the same position here, or later rows test the wrong file and the last one reads
    // past the end.
    const char* names[] = {"play/gauge.png", "a.png",           "b.png", "c.jpg", "d.png", "e.png",
                           "nope.png",       "bg/bg_black.png", "f.png", "g.png", "h.jpg"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SizeCase& c = cases[i];
        SCOPED_TRACE(c.what);
        // The expected log counts are per row: two rows in a row expect one entry each, which only
        // holds if the log starts empty every time.
        freshAssets();
        manifest(c.manifestLines);
        if (c.file) put(c.file, c.bytes);
        Sprite* s = Sprite::create(names[i]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), c.points);
        // Size alone does not tell a placeholder. Both a file with an unreadable header and a
        // missing file give 35 x 35 with one log entry, but only the missing one is a placeholder;
        // a name listed without a size gives 35 x 35 and logs nothing.
        EXPECT_EQ(s->isPlaceholder(), c.placeholder);
        EXPECT_EQ(s->getResourceName(), names[i]);
        EXPECT_EQ(AssetLog::size(), c.logEntries) << AssetLog::describe();
    }
}

TEST_F(SpriteTest, TextureIsCachedPerPathAndPurgedWhenUnused) {
    manifest("x.png 8 8\n");
    Sprite* a = Sprite::create("x.png");
    Sprite* b = Sprite::create("x.png");
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);

    // The parent keeps a alive over the coming tick; b has no parent, so nothing holds it once the
    // frame ends.
    scene()->addChild(a);
    step.tick();  // b's creation reference goes
    director()->purgeCachedData();
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u) << "a sprite still holds it";
    a->removeFromParent();
    step.tick();
    // With a out of the tree and the frame over, no sprite uses the texture, so the same purge
    // that kept it before now drops it.
    director()->purgeCachedData();
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(SpriteTest, MissingImageIsLoggedOnceWhileCached) {
    Sprite* a = Sprite::create("gone.png");
    Sprite* b = Sprite::create("gone.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->isPlaceholder());
    EXPECT_EQ(a->getContentSize(), Size(35, 35));
    // Two sprites asked for the same name, yet there is one entry: the second request does not
    // report the miss again.
    ASSERT_EQ(AssetLog::size(), 1u);
    EXPECT_TRUE(AssetLog::contains(AssetKind::IMAGE, "gone.png"));
    // Compared before the tick below, which moves the frame total on.
    EXPECT_EQ(AssetLog::entries()[0].frame, director()->getTotalFrames());
    scene()->addChild(a);
    step.tick();
    EXPECT_NE(ptest::dumpTree(scene()).find("image=\"gone.png\" placeholder"), std::string::npos)
        << ptest::dumpTree(scene());
}

TEST_F(SpriteTest, StrictPolicyGivesNullForMissingImagesAndFrames) {
    manifest("ok.png 4 4\n");
    AssetPolicy::strict({AssetKind::IMAGE});
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_NE(Sprite::create("ok.png"), nullptr);
    EXPECT_NE(Sprite::createWithSpriteFrameName("no_frame.png"), nullptr) << "frames stay lenient";

    // The new set replaces the old one instead of adding to it: missing.png gave null a moment ago
    // and gives a sprite again below.
    AssetPolicy::strict({AssetKind::FRAME});
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_frame.png"), nullptr);
    EXPECT_NE(Sprite::create("missing.png"), nullptr);

    ptest::resetEngineState();
    EXPECT_FALSE(AssetPolicy::isStrict(AssetKind::FRAME)) << "a reset brings the lenient policy back";
    // The lenient calls above had logged their misses, so an empty log shows that the reset clears
    // it as well.
    EXPECT_EQ(AssetLog::size(), 0u);
}

TEST_F(SpriteTest, MissingFrameGivesPlaceholderOfDefaultSizeThatRecordsTheName) {
    Sprite* s = Sprite::createWithSpriteFrameName("eff_rainbow_1.png");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaceholder());
    EXPECT_EQ(s->getResourceName(), "eff_rainbow_1.png");
    EXPECT_EQ(s->getContentSize(), Size(35, 35));
    EXPECT_TRUE(AssetLog::contains(AssetKind::FRAME, "eff_rainbow_1.png"));
    // The placeholder is not entered in the cache under the missing name, so a direct lookup still
    // tells that the frame does not exist.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("eff_rainbow_1.png"), nullptr);
}

TEST_F(SpriteTest, SetTextureReplacesImageAndSize) {
    manifest("a.png 20 20\nb.png 40 10\n");
    Sprite* s = Sprite::create("a.png");
    s->setTexture("b.png");
    EXPECT_EQ(s->getResourceName(), "b.png");
    EXPECT_EQ(s->getContentSize(), Size(20, 5));
    // A missing file does not leave the old picture in place: name, size and placeholder state all
    // move on to the failed request.
    s->setTexture("lost.png");
    EXPECT_TRUE(s->isPlaceholder());
    EXPECT_EQ(s->getResourceName(), "lost.png");
    EXPECT_EQ(s->getContentSize(), Size(35, 35));
}

TEST_F(SpriteTest, TextureRectBeyondTheImageTilesOnlyWithRepeat) {
    manifest("bg/bg_vignette.png 64 64\n");
    // The image is 32 x 32 points, but the content size follows the rect given here.
    Sprite* s = Sprite::create("bg/bg_vignette.png", engine::Rect(0, 0, 320, 480));
    EXPECT_EQ(s->getContentSize(), Size(320, 480));
    EXPECT_FALSE(s->isTiled());
    engine::Texture2D::TexParams p;
    p.wrapS = p.wrapT = engine::Texture2D::Wrap::REPEAT;
    // The wrap mode is set on the texture after the sprite was made, and the sprite answers
    // differently at once, so tiling depends on the present rect and texture together.
    s->getTexture()->setTexParameters(p);
    EXPECT_TRUE(s->isTiled());
    // 10 x 10 fits inside the 32 x 32 points of the image, so nothing repeats although the wrap
    // mode is still REPEAT.
    s->setTextureRect(engine::Rect(0, 0, 10, 10));
    EXPECT_FALSE(s->isTiled());
}

TEST_F(SpriteTest, FlipsColourAndOpacityAreKept) {
    Sprite* s = Sprite::create();
    // A sprite made with no image is empty, unlike one whose image is missing, which gets 35 x 35.
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_EQ(s->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    s->setFlippedX(true);
    s->setFlippedY(true);
    s->setColor(engine::Color3B(1, 2, 3));
    s->setOpacity(7);
    EXPECT_TRUE(s->isFlippedX());
    EXPECT_TRUE(s->isFlippedY());
    EXPECT_EQ(s->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(s->getOpacity(), 7);
    EXPECT_NE(s->getDescription().find("flipX"), std::string::npos);
}

}  // namespace
