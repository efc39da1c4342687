// The drawing layer over the real fixture files in tests/fixtures/ui: an animation list read with
// the SAX parser into sheets and animations, particle lists and shader sources.
#include <cstdlib>

#include "UiFixture.h"
#include "engine/ui/Animate.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/SAXParser.h"
#include "engine/ui/ShaderProgram.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"

namespace {

using engine::FileUtils;
using engine::SpriteFrameCache;

// Runs the drawing layer on files from the source tree instead of files written by the test. In
// the first test an XML list is parsed into plain records, the sheets it names are loaded into the
// frame cache, and the records then become an Animation that is cached by name and played on a
// sprite. That order matters, since frames can be looked up only after their sheet is loaded. The
// second test loads particle lists, shader pairs and a digit font, and both end by requiring an
// empty asset log.
class FixturesTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        useAssetFolder(TOV_SOURCE_DIR "/tests/fixtures/ui");
    }
};

// The element-state reading of an animation list: only text right after a start tag counts.
struct ListReader : engine::SAXDelegator {
    struct Anim {
        std::string name;
        float delay = 0;
        bool flipX = false;
        std::vector<std::string> frames;
    };
    // Remembers which element was opened last, so that textHandler() knows where its text belongs.
    // An element not listed here gives 0 and its text is ignored.
    void startElement(void*, const char* name, const char**) override {
        const std::string n = name;
        state = n == "plist"         ? 1
                : n == "animation"   ? 2
                : n == "name"        ? 3
                : n == "delay"       ? 4
                : n == "flipX"       ? 5
                : n == "spriteFrame" ? 7
                                     : 0;
        // A new record is opened on the start tag, so the name, delay, flip and frames that follow
        // are stored in it through back().
        if (state == 2) anims.emplace_back();
    }
    // Resetting on each end tag drops the white space between elements. Without it, the line break
    // after a closing spriteFrame would be stored as another frame name.
    void endElement(void*, const char*) override { state = 0; }
    void textHandler(void*, const char* s, int len) override {
        // Built from the given length, as the parser's text need not end in a zero byte.
        const std::string t(s, static_cast<size_t>(len));
        if (state == 1) plists.push_back(t);
        // Sheet names may come before the first animation, but the other fields need a record, and
        // back() on an empty vector is undefined.
        if (anims.empty()) return;
        if (state == 3) anims.back().name = t;
        if (state == 4) anims.back().delay = static_cast<float>(std::atof(t.c_str()));
        if (state == 5) anims.back().flipX = t == "true";
        if (state == 7) anims.back().frames.push_back(t);
    }
    int state = 0;
    std::vector<std::string> plists;
    std::vector<Anim> anims;
};

TEST_F(FixturesTest, AnimationListLoadsSheetsAndBuildsAnimations) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string xml = fu->fullPathForFilename("px/ui_anim.xml");
    ASSERT_FALSE(xml.empty());
    ListReader reader;
    engine::SAXParser parser;
    ASSERT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&reader);
    ASSERT_TRUE(parser.parse(xml));
    ASSERT_EQ(reader.plists, std::vector<std::string>{"ui_sheet.plist"});
    ASSERT_EQ(reader.anims.size(), 1u);
    EXPECT_TRUE(reader.anims[0].flipX);

    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const std::string& p : reader.plists)
        EXPECT_TRUE(frames->addSpriteFramesWithFile(fu->fullPathFromRelativeFile(p, xml)));
    std::vector<engine::SpriteFrame*> list;
    for (const std::string& f : reader.anims[0].frames) {
        // A failed lookup gives null, which must not reach the animation. It adds nothing to the
        // asset log either, as the check at the end shows.
        if (engine::SpriteFrame* frame = frames->getSpriteFrameByName(f)) list.push_back(frame);
    }
    engine::Animation* anim = engine::Animation::createWithSpriteFrames(list, reader.anims[0].delay);
    EXPECT_EQ(anim->getFrameCount(), 2u) << "the missing frame name is skipped";
    // Two frames sharing 0.1 seconds means a delay of 0.05 each. The missing name takes up no
    // time.
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.1f);
    engine::AnimationCache::getInstance()->addAnimation(anim, reader.anims[0].name);

    engine::Sprite* s = engine::Sprite::createWithSpriteFrameName("light_1_1.png");
    EXPECT_EQ(s->getContentSize(), engine::Size(32, 32));
    EXPECT_EQ(s->getTexture()->getName(), "/assets/px/ui_sheet.png");
    scene()->addChild(s);
    s->runAction(engine::Animate::create(engine::AnimationCache::getInstance()->getAnimation("light_1")));
    // The full length of the animation, after which the sprite stays on the second and last frame.
    step.runFor(0.1);
    EXPECT_EQ(s->getResourceName(), "light_1_2.png");
    expectAssetLogEmpty();
}

TEST_F(FixturesTest, ParticleListsAndShaders) {
    FileUtils* fu = FileUtils::getInstance();
    auto* star =
        engine::ParticleSystemQuad::create(fu->getValueMapFromFile("particle/p_star.plist"), "particle/");
    EXPECT_FLOAT_EQ(star->getDuration(), 0.8f);
    EXPECT_EQ(star->getTotalParticles(), 40);
    EXPECT_EQ(star->getTextureFileName(), "particle/star.png");
    // An empty particle list is a valid file: it gives an inert system and leaves no entry in the
    // log.
    auto* empty =
        engine::ParticleSystemQuad::create(fu->getValueMapFromFile("particle/p_empty.plist"), "particle/");
    EXPECT_TRUE(empty->isInert());

    for (const auto& pair : {std::make_pair("shaders/vignette.vsh", "shaders/vignette.fsh"),
                             std::make_pair("shaders/shadow.vert", "shaders/shadow.frag")}) {
        engine::ShaderProgram* p = engine::ShaderProgram::createWithFilenames(pair.first, pair.second);
        EXPECT_TRUE(p->isLinked()) << pair.first;
        EXPECT_NE(p->getFragmentSource().find("uniform"), std::string::npos);
    }
    engine::Label* moves = engine::Label::createWithCharMap("fonts/number.png", 29, 40, '0');
    moves->setString("25");
    // Each character cell is 29 pixels wide, so two digits take 58 pixels, which is 29 points.
    EXPECT_FLOAT_EQ(moves->getContentSize().width, 29.0f);
    expectAssetLogEmpty();
}

}  // namespace
