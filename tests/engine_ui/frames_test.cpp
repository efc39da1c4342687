// Sprite sheets, the frame cache, animations and Animate.
#include "UiFixture.h"
#include "engine/core/ActionComposite.h"
#include "engine/ui/Animate.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TextureCache.h"

namespace {

using engine::Animate;
using engine::Animation;
using engine::AnimationCache;
using engine::AssetKind;
using engine::AssetLog;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::SpriteFrameCache;

// Checks how a sprite sheet becomes named frames, how long those frames live, and how they are
// played on a sprite. The tests write a property list and an image manifest through the fixture,
// load the sheet into the shared SpriteFrameCache, then look frames up by name. The lifetime tests
// must tick between loading and dropping, because each frame's creation reference lasts until the
// tick and would otherwise hide who still owns it. The playback tests wrap cached frames in an
// Animation, run it through Animate and step the clock by hand.
class FramesTest : public uitest::UiTest {
protected:
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
    // px/break.plist with two frames on px/break.png (64 × 32 px).
    void putBreakSheet(const std::string& textureFileName = "") {
        manifest("px/break.png 64 32\npx/other.png 16 16\n");
        // The second frame has an offset and unequal sides, so a swapped axis or a forgotten scale
        // shows up in the expected rectangle.
        put("px/break.plist", uitest::sheetPlist(uitest::sheetFrame("break_1_1.png", 0, 0, 32, 32) +
                                                     uitest::sheetFrame("break_1_2.png", 32, 0, 20, 30),
                                                 textureFileName));
    }
};

TEST_F(FramesTest, SheetFramesAreInPointsOnTheSheetTexture) {
    putBreakSheet();
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("px/break.plist"));
    SpriteFrame* f = cache()->getSpriteFrameByName("break_1_2.png");
    ASSERT_NE(f, nullptr);
    // The sheet gives pixels and the frame gives points at half the value: (32, 0, 20, 30) becomes
    // (16, 0, 10, 15).
    EXPECT_EQ(f->getRect(), Rect(16, 0, 10, 15));
    EXPECT_EQ(f->getOriginalSize(), Size(10, 15));
    EXPECT_EQ(f->getTexture()->getName(), "px/break.png");
    EXPECT_EQ(cache()->getSpriteFrames().size(), 2u);

    Sprite* s = Sprite::createWithSpriteFrameName("break_1_2.png");
    EXPECT_FALSE(s->isPlaceholder());
    EXPECT_EQ(s->getResourceName(), "break_1_2.png");
    EXPECT_EQ(s->getContentSize(), Size(10, 15));
    EXPECT_TRUE(s->isFrameDisplayed(f));
    expectAssetLogEmpty();
}

TEST_F(FramesTest, TextureFileNameIsRelativeToTheSheet) {
    putBreakSheet("other.png");
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("px/break.plist"));
    // The sheet names just "other.png"; the folder px/ comes from the sheet's own path.
    EXPECT_EQ(cache()->getSpriteFrameByName("break_1_1.png")->getTexture()->getPath(),
              "/assets/px/other.png");
}

TEST_F(FramesTest, MissingOrBrokenSheetsAddNothingAndAreLogged) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        const char* detail;
    } cases[] = {
        {"missing", nullptr, "missing"},
        {"not xml", "{{{", ""},
        {"no frames", "<plist><dict><key>a</key><string>b</string></dict></plist>",
         "no \"frames\" dictionary"},
    };
    // The missing case runs first, while no earlier row has written s.plist.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshAssets();
        if (c.text) put("s.plist", c.text);
        EXPECT_FALSE(cache()->addSpriteFramesWithFile("s.plist"));
        EXPECT_TRUE(cache()->getSpriteFrames().empty());
        // Either kind is accepted, because the failure may be noted while the property list is
        // read or while its content is taken as a sheet.
        EXPECT_TRUE(AssetLog::contains(AssetKind::SHEET, "s.plist") ||
                    AssetLog::contains(AssetKind::PLIST, "s.plist"))
            << AssetLog::describe();
        env().putFile("/assets/s.plist", "");
    }
}

TEST_F(FramesTest, BadFrameEntryIsSkippedOthersLoad) {
    manifest("t.png 8 8\n");
    // The bad entry's rectangle has one pair of numbers instead of two. Loading still returns true
    // because good.png was usable, and the single log entry below belongs to bad.png.
    put("t.plist",
        uitest::sheetPlist(uitest::sheetFrame("good.png", 0, 0, 4, 4) +
                           "<key>bad.png</key><dict><key>frame</key><string>{{1,2}}</string></dict>"));
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("t.plist"));
    EXPECT_NE(cache()->getSpriteFrameByName("good.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("bad.png"), nullptr);
    EXPECT_EQ(AssetLog::size(), 1u) << AssetLog::describe();
}

TEST_F(FramesTest, RemoveFromFileDropsItsFramesButKeptFramesLive) {
    putBreakSheet();
    cache()->addSpriteFramesWithFile("px/break.plist");
    engine::RefPtr<SpriteFrame> kept(cache()->getSpriteFrameByName("break_1_1.png"));
    step.tick();  // the frames' creation references go
    cache()->removeSpriteFramesFromFile("px/break.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("break_1_1.png"), nullptr);
    // The creation reference went with the tick and the cache's with the removal, so the one left
    // is held by kept. Without the tick the count would be higher.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("px/break.plist"));
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("px/break.plist")) << "loads again after removal";
    // The reload must build a new frame. As kept still holds the old one, its address cannot be
    // reused, so comparing pointers is meaningful.
    EXPECT_NE(cache()->getSpriteFrameByName("break_1_1.png"), kept.get());
}

TEST_F(FramesTest, PurgeKeepsFramesSomeoneRetainsAndTheirTexture) {
    putBreakSheet();
    cache()->addSpriteFramesWithFile("px/break.plist");
    SpriteFrame* kept = cache()->getSpriteFrameByName("break_1_1.png");
    kept->retain();
    step.tick();  // the frames' creation references go
    director()->purgeCachedData();
    EXPECT_EQ(cache()->getSpriteFrameByName("break_1_1.png"), kept);
    EXPECT_EQ(cache()->getSpriteFrameByName("break_1_2.png"), nullptr);
    // One frame survives the purge, and the sheet's texture stays with it because that frame still
    // draws from it.
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), 1u);
    kept->release();
    // After the release nobody outside the cache holds the frame, so this second purge takes the
    // frame and then its texture too.
    director()->purgeCachedData();
    EXPECT_TRUE(cache()->getSpriteFrames().empty());
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(FramesTest, AnimationSkipsNullFramesAndAnimateShowsEachFrameInTurn) {
    putBreakSheet();
    cache()->addSpriteFramesWithFile("px/break.plist");
    SpriteFrame* f1 = cache()->getSpriteFrameByName("break_1_1.png");
    SpriteFrame* f2 = cache()->getSpriteFrameByName("break_1_2.png");
    // The null is left out of both count and time: three frames of 0.05 s last 0.15 s.
    Animation* anim = Animation::createWithSpriteFrames({f1, nullptr, f2, f1}, 0.05f);
    EXPECT_EQ(anim->getFrameCount(), 3u);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.15f);
    EXPECT_EQ(AssetLog::size(), 1u) << "the null frame is noted";

    Sprite* s = Sprite::create();
    scene()->addChild(s);
    Animate* a = Animate::create(anim);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.15f);
    s->runAction(a);
    // The step equals the delay per frame, so each tick lands on the next frame.
    step.setDt(0.05);
    std::vector<const SpriteFrame*> seen;
    // Three ticks show f1, f2 and f1; the two extra ones run past the end to prove that the last
    // frame is not taken away.
    for (int i = 0; i < 5; ++i) {
        step.tick();
        seen.push_back(s->getSpriteFrame());
    }
    // update(0) at the first step, then one frame per 0.05 s; the last frame stays.
    const std::vector<const SpriteFrame*> expected = {f1, f2, f1, f1, f1};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST_F(FramesTest, AnimateLoopsAndEmptyAnimationsTakeTheirTime) {
    putBreakSheet();
    cache()->addSpriteFramesWithFile("px/break.plist");
    Animation* looped = Animation::createWithSpriteFrames(
        {cache()->getSpriteFrameByName("break_1_1.png"), cache()->getSpriteFrameByName("break_1_2.png")},
        0.1f, 3);
    // Two frames of 0.1 s played three times give 0.6 s.
    EXPECT_FLOAT_EQ(Animate::create(looped)->getDuration(), 0.6f);
    Animation* empty = Animation::createWithSpriteFrames({}, 0.1f);
    EXPECT_FLOAT_EQ(empty->getDuration(), 0.0f);

    Sprite* s = Sprite::create();
    scene()->addChild(s);
    s->runAction(Animate::create(empty));
    // An animation without frames must still finish and be removed, and must leave the sprite
    // without a frame.
    step.ticks(2);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(s->getSpriteFrame(), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(FramesTest, AnimationCacheReplacesAndRemovesByName) {
    AnimationCache* ac = AnimationCache::getInstance();
    Animation* a = Animation::createWithSpriteFrames({}, 0.1f);
    Animation* b = Animation::createWithSpriteFrames({}, 0.2f);
    ac->addAnimation(a, "light_1");
    // Adding under a name already in use replaces the entry, so the count stays at one.
    ac->addAnimation(b, "light_1");
    EXPECT_EQ(ac->getAnimation("light_1"), b);
    EXPECT_EQ(ac->getAnimationCount(), 1u);
    ac->removeAnimation("light_1");
    EXPECT_EQ(ac->getAnimation("light_1"), nullptr);
    EXPECT_EQ(ac->getAnimation("never"), nullptr);
    // Removing a name that was never added must do nothing.
    ac->removeAnimation("never");
}

}  // namespace
