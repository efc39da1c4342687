// Animation lists read from XML into the frame and animation caches.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/FileUtils.h"
#include "engine/ui/Animate.h"
#include "engine/ui/Animation.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "frame/AnimatePacker.h"
#include "frame/Singleton.h"
#include "support/EngineTest.h"

namespace {

using engine::AnimationCache;
using engine::SpriteFrameCache;

// Builds sprite sheets and animation lists as strings, writes them under the asset root and checks
// what the packer makes of them. Loading a list fills the sprite frame cache, the animation cache
// and the packer's static maps; an animation is then fetched by name, while freeing goes by the
// path of the list. Those maps and caches are shared by the whole process, so the fixture frees
// the lists after each test. In a sheet made here the frames are 32 x 32 and stacked downwards, so
// the third starts at y = 64.
std::string Sheet(const std::string& texture, std::initializer_list<const char*> frames) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
    int y = 0;
    for (const char* f : frames) {
        s += std::string("<key>") + f + "</key><dict><key>frame</key><string>{{0," + std::to_string(y) +
             "},{32,32}}</string><key>sourceSize</key><string>{32,32}</string></dict>";
        y += 32;
    }
    return s + "</dict><key>textureFileName</key><string>" + texture + "</string></dict></plist>";
}

// The delay and flipX are passed as text so that a test can write values a number or bool could
// not express, such as "True". flipY is fixed to true, which gives the two flips different values
// by default.
std::string Animation(const char* name, const char* delay, std::initializer_list<const char*> frames,
                      const char* flipX = "false") {
    std::string s = std::string("<animation><name>") + name + "</name><delay>" + delay + "</delay><flipX>" +
                    flipX + "</flipX><flipY>true</flipY>";
    for (const char* f : frames) s += std::string("<spriteFrame>") + f + "</spriteFrame>";
    return s + "</animation>";
}

// The sheets go into fx, and the lists there name them without a folder, as in a.plist: a sheet is
// looked up beside the list that names it.
class Packer : public ptest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        packer = Singleton<AnimatePacker>::getInstance();
        put("fx/a.plist", Sheet("a.png", {"a1.png", "a2.png"}));
        put("fx/b.plist", Sheet("b.png", {"b1.png", "b2.png"}));
    }
    // Names each list that a test here loads, whether or not the test just run did so, since
    // freeing a path that was not loaded changes nothing. A test that loads another path must add
    // it here. The freeing has to come before the instance is destroyed, because it goes through
    // the packer.
    void TearDown() override {
        for (const char* f : {"fx/one.xml", "fx/two.xml", "px/spline.xml", "px/effect.xml", "fx/missing.xml"})
            packer->freeAnimations(f);
        Singleton<AnimatePacker>::destroyInstance();
        EngineTest::TearDown();
    }
    void put(const std::string& path, const std::string& bytes) {
        env().putFile(env().assetRoot() + "/" + path, bytes);
    }
    void putList(const std::string& path, const std::string& body) {
        put(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pack>\n" + body + "\n</pack>\n");
    }
    AnimatePacker* packer = nullptr;
};

TEST_F(Packer, LoadsSheetsAndAnimationsThatGiveANewActionEachTime) {
    putList("fx/one.xml", "<plist>a.plist</plist><plist>b.plist</plist>" +
                              Animation("blink", "0.05", {"a1.png", "b1.png", "a2.png"}));
    packer->loadAnimations("fx/one.xml");
    // No animation uses b2.png; it is there because loading a sheet brings in all its frames.
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("b2.png"), nullptr);
    engine::Animation* animation = AnimationCache::getInstance()->getAnimation("blink");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getFrameCount(), 3u);
    EXPECT_EQ(animation->getLoops(), 1u);
    // Three frames of 0.05 seconds each.
    EXPECT_NEAR(animation->getDuration(), 0.15f, 1e-6);

    engine::Animate* first = packer->getAnimate("blink");
    // Each call makes a new action from the one cached animation, so two sprites can play it
    // without sharing progress.
    engine::Animate* second = packer->getAnimate("blink");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NEAR(first->getDuration(), 0.15f, 1e-6);
    EXPECT_EQ(packer->getAnimate("nothing"), nullptr);

    const stAnimate& record = *AnimatePacker::nameToAnimateMap.at("blink");
    EXPECT_FLOAT_EQ(record.delay, 0.05f);
    EXPECT_FALSE(record.flipX);
    EXPECT_TRUE(record.flipY);
    EXPECT_EQ(record.spriteFrames, (std::vector<std::string>{"a1.png", "b1.png", "a2.png"}));
    EXPECT_EQ(AnimatePacker::pathToPlistsMap.at("fx/one.xml").size(), 2u);
    EXPECT_EQ(AnimatePacker::pathToNameMap.at("fx/one.xml"), std::set<std::string>{"blink"});

    // Played on a sprite, it shows the frames in order.
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("a1.png");
    scene()->addChild(sprite);
    sprite->runAction(packer->getAnimate("blink"));
    step.tick();
    // Runs for the full 0.15 seconds, so the check falls at the end of the animation, where the
    // last of its frames, a2.png, stays on the sprite.
    step.runFor(0.15);
    EXPECT_EQ(sprite->getSpriteFrame(), SpriteFrameCache::getInstance()->getSpriteFrameByName("a2.png"));
}

TEST_F(Packer, FlipsAreTrueOnlyForTheExactWord) {
    // Only x1 has the exact text. The others differ by a capital, by a trailing space and by the
    // word itself, so the value is neither trimmed nor compared without regard to case.
    putList("fx/one.xml", "<plist>a.plist</plist>" + Animation("x1", "0.1", {"a1.png"}, "true") +
                              Animation("x2", "0.1", {"a1.png"}, "True") +
                              Animation("x3", "0.1", {"a1.png"}, "true ") +
                              Animation("x4", "0.1", {"a1.png"}, "yes"));
    packer->loadAnimations("fx/one.xml");
    EXPECT_TRUE(AnimatePacker::nameToAnimateMap.at("x1")->flipX);
    EXPECT_FALSE(AnimatePacker::nameToAnimateMap.at("x2")->flipX);
    EXPECT_FALSE(AnimatePacker::nameToAnimateMap.at("x3")->flipX);
    EXPECT_FALSE(AnimatePacker::nameToAnimateMap.at("x4")->flipX);
}

TEST_F(Packer, OnlyTextRightAfterAKnownStartTagCounts) {
    // The stray tags set nothing because no animation is open yet. Inside one, <Delay> with a
    // capital is an unknown tag, so 7 is ignored and 0.2 counts in spite of the attribute. The
    // unknown <other> does not hide the spriteFrame within it, and text after an end tag is
    // dropped. What remains is the name late, a delay of 0.2 and the frame a2.png.
    putList("fx/one.xml",
            "<name>stray</name><delay>9</delay><spriteFrame>a1.png</spriteFrame>"  // before any animation
            "<plist>a.plist</plist>"
            "<animation>ignored text<name>late</name> between <Delay>7</Delay><delay attr=\"x\">0.2</delay>"
            "<other><spriteFrame>a2.png</spriteFrame></other>tail</animation>");
    packer->loadAnimations("fx/one.xml");
    ASSERT_EQ(AnimatePacker::nameToAnimateMap.count("late"), 1u);
    EXPECT_EQ(AnimatePacker::nameToAnimateMap.count("stray"), 0u);
    const stAnimate& record = *AnimatePacker::nameToAnimateMap.at("late");
    EXPECT_FLOAT_EQ(record.delay, 0.2f);
    EXPECT_EQ(record.spriteFrames, std::vector<std::string>{"a2.png"});
}

TEST_F(Packer, MissingFramesAreSkippedAndAnAnimationWithoutFramesIsNotCached) {
    putList("fx/one.xml", "<plist>a.plist</plist>" +
                              Animation("some", "0.1", {"a1.png", "zz.png", "a2.png"}) +
                              Animation("none", "0.1", {"zz.png"}));
    packer->loadAnimations("fx/one.xml");
    ASSERT_NE(AnimationCache::getInstance()->getAnimation("some"), nullptr);
    // zz.png is in no sheet, so two of the three listed frames remain.
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("some")->getFrameCount(), 2u);
    EXPECT_EQ(packer->getAnimate("none"), nullptr);
    // The name is still recorded for the file, although no animation was cached under it.
    EXPECT_EQ(AnimatePacker::pathToNameMap.at("fx/one.xml").count("none"), 1u);
}

TEST_F(Packer, AMissingOrBrokenFileLoadsNothing) {
    packer->loadAnimations("fx/missing.xml");
    // at() throws on an absent key, so this also checks that a failed load leaves an entry, an
    // empty one, for the path.
    EXPECT_TRUE(AnimatePacker::pathToPlistsMap.at("fx/missing.xml").empty());
    EXPECT_TRUE(AnimatePacker::pathToNameMap.at("fx/missing.xml").empty());
    put("fx/one.xml", "<pack><plist>a.plist</plist><animation><name>cut");
    packer->loadAnimations("fx/one.xml");  // not well-formed: what was read before the error stands
    // The text ends inside <name>, so the animation is never closed and none reaches the cache.
    EXPECT_EQ(AnimationCache::getInstance()->getAnimationCount(), 0u);
    engine::AssetLog::clear();
    packer->freeAnimations("fx/never.xml");  // never loaded: nothing changes
}

TEST_F(Packer, TheLaterLoadOfANameWinsAndFreeingEitherFileRemovesIt) {
    putList("fx/one.xml", "<plist>a.plist</plist>" + Animation("shared", "0.1", {"a1.png"}));
    putList("fx/two.xml", "<plist>b.plist</plist>" + Animation("shared", "0.2", {"b1.png", "b2.png"}));
    packer->loadAnimations("fx/one.xml");
    packer->loadAnimations("fx/two.xml");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("shared")->getFrameCount(), 2u);
    EXPECT_FLOAT_EQ(AnimatePacker::nameToAnimateMap.at("shared")->delay, 0.2f);
    // The entry called shared now comes from two.xml, but freeing works by name: one.xml listed
    // that name too, so the later version goes with it. The sheets are kept apart, so only the
    // frames of a.plist leave and those of b.plist stay.
    packer->freeAnimations("fx/one.xml");
    EXPECT_EQ(packer->getAnimate("shared"), nullptr);
    EXPECT_EQ(AnimatePacker::nameToAnimateMap.count("shared"), 0u);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("a1.png"), nullptr);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("b1.png"), nullptr);
    EXPECT_EQ(AnimatePacker::pathToPlistsMap.count("fx/one.xml"), 0u);
}

TEST_F(Packer, ThePackagedListsHoldEveryAnimationTheScreensAskFor) {
    // The second round shows that lists which were freed can be loaded again in full.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        packer->loadAnimations("px/spline.xml");
        packer->loadAnimations("px/effect.xml");
        for (const char* name : {"spline_1", "spline_2", "spline_3", "spline_4", "light_short", "light_1",
                                 "light_2", "light_3", "bubble2"}) {
            engine::Animate* animate = packer->getAnimate(name);
            ASSERT_NE(animate, nullptr) << name;
            EXPECT_GT(animate->getDuration(), 0.0f) << name;
        }
        // These frames are looked up directly by name, so the animation checks above would not
        // notice if one were absent.
        for (const char* frame : {"eff_rainbow_s_1.png", "eff_rainbow_1.png", "eff_rainbow_4.png",
                                  "eff_rainbow_5.png", "bubble_21.png"})
            EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame), nullptr) << frame;
        packer->freeAnimations("px/spline.xml");
        packer->freeAnimations("px/effect.xml");
        EXPECT_EQ(packer->getAnimate("spline_1"), nullptr);
        EXPECT_EQ(packer->getAnimate("bubble2"), nullptr);
    }
    // Covers both rounds: no load may have reported a missing asset.
    EXPECT_EQ(engine::AssetLog::size(), 0u) << engine::AssetLog::describe();
}

}  // namespace
