// Colour layers, shader programs and the uniform log, nine-slices, progress bars, particles and
// motion streaks.
#include "UiFixture.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/MotionStreak.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ShaderProgram.h"
#include "engine/ui/Sprite.h"
#include "support/Inject.h"
#include "support/SceneQuery.h"
#include "support/UiQuery.h"

namespace {

using engine::AssetKind;
using engine::AssetLog;
using engine::Color4B;
using engine::LayerColor;
using engine::ProgramState;
using engine::Rect;
using engine::ShaderProgram;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using engine::Vec4;

class DrawingTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        manifest(
            "bg/bg_vignette.png 64 64\nplay/gauge.png 400 28\npopup/9bg_default.png 80 80\nplay/tail.png 8 "
            "8\n");
        put("shaders/a.vsh", "void main() {}\n");
        put("shaders/a.fsh", "void main() {}\n");
    }
};

// A sprite driven by a tween, sending each value to its "radius" uniform, as the vignette does.
class IrisSprite : public Sprite, public engine::ActionTweenDelegate {
public:
    static IrisSprite* create() {
        auto* s = new IrisSprite();
        s->initWithFile("bg/bg_vignette.png");
        s->autorelease();
        return s;
    }
    // The tween calls this on each step. The key is ignored because only one value is driven, and
    // a sprite without a program state simply drops the value.
    void updateTweenAction(float value, const std::string&) override {
        if (ProgramState* st = getProgramState()) st->setUniformFloat("radius", value);
    }
};

TEST_F(DrawingTest, UniformsSetOnAStateAreLoggedWhenTheNodeIsDrawn) {
    IrisSprite* iris = IrisSprite::create();
    ShaderProgram* program = ShaderProgram::createWithFilenames("shaders/a.vsh", "shaders/a.fsh");
    ASSERT_TRUE(program->isLinked());
    // The state is shared by the nodes that use this program, so a uniform set through it is not
    // private to one sprite.
    ProgramState* state = ProgramState::getOrCreate(program);
    EXPECT_EQ(ProgramState::getOrCreate(program), state) << "one shared state per program";
    iris->setProgramState(state);
    state->setUniformVec2("resolution", Vec2(640, 960));
    scene()->addChild(iris);
    iris->runAction(engine::ActionTween::create(0.1f, "radius", 0.7f, -2.0f));

    step.tick();  // the tween's first step sends 0.7
    EXPECT_FLOAT_EQ(ptest::uniformFloat(iris, "radius"), 0.7f);
    EXPECT_EQ(ptest::uniformVec2(iris, "resolution"), Vec2(640, 960));
    // Together with the first tick this takes the tween past its 0.1 seconds, so the value has
    // settled at the end value of -2.
    step.runFor(0.1);
    EXPECT_FLOAT_EQ(ptest::uniformFloat(iris, "radius"), -2.0f);

    iris->setVisible(false);
    step.tick();
    engine::UniformValue v;
    EXPECT_FALSE(ptest::uniformDrawn(iris, "radius", &v)) << "not drawn, nothing logged this pass";
    expectAssetLogEmpty();
}

// A layer that sets uniforms on its program in its draw hook, as the shadow layer does.
class LitLayer : public LayerColor {
public:
    static LitLayer* create(ShaderProgram* program) {
        auto* l = new LitLayer();
        l->initWithColor(Color4B(0, 0, 0, 220));
        l->setShaderProgram(program);
        // Stored once on the state and sent again with each draw, unlike the values in draw(),
        // which are set afresh on the program in each pass.
        l->getProgramState()->setUniformFloat("spineSize", 82);
        l->autorelease();
        return l;
    }
    // The base draw comes first, then the program is made current before its uniforms are set. The
    // opacity of 220 becomes an alpha of 220 / 255, or about 0.863.
    void draw(engine::Renderer* r, const engine::AffineTransform& t) override {
        LayerColor::draw(r, t);
        ShaderProgram* p = getShaderProgram();
        p->use();
        p->setUniformVec2("position", light);
        p->setUniformFloat("lightSize", 50);
        p->setUniformVec4("color", Vec4(0, 0, 0, getDisplayedOpacity() / 255.0f));
        ++draws;
    }
    Vec2 light;
    int draws = 0;
};

TEST_F(DrawingTest, DrawHookUniformsOnTheProgramAreLoggedInTheSamePass) {
    ShaderProgram* program = ShaderProgram::createWithFilenames("shaders/a.vsh", "shaders/a.fsh");
    LitLayer* layer = LitLayer::create(program);
    scene()->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), Size(320, 480));
    EXPECT_EQ(layer->getOpacity(), 220);
    layer->light = Vec2(100, 200);
    step.tick();
    EXPECT_EQ(layer->draws, 1);
    EXPECT_EQ(ptest::uniformVec2(layer, "position"), Vec2(100, 200));
    EXPECT_FLOAT_EQ(ptest::uniformFloat(layer, "lightSize"), 50);
    EXPECT_FLOAT_EQ(ptest::uniformVec4(layer, "color").w, 220 / 255.0f);
    // The value from the state and those from the hook end up in the same log for the layer, so
    // setting one kind does not wipe out the other.
    EXPECT_FLOAT_EQ(ptest::uniformFloat(layer, "spineSize"), 82);
    EXPECT_EQ(ShaderProgram::currentProgram(), program);
    layer->light = Vec2(1, 2);
    step.tick();
    EXPECT_EQ(ptest::uniformVec2(layer, "position"), Vec2(1, 2)) << "each pass logs its own values";
    // Two passes, one use() each from the hook. The base draw does not add to this count.
    EXPECT_EQ(program->getUseCount(), 2u);
}

// By default a missing or empty source still yields a program object that accepts uniforms, so
// callers need not check for null. isLinked() tells the difference, and the log names the file at
// fault.
TEST_F(DrawingTest, MissingOrEmptyShaderIsUnlinkedButStoresUniforms) {
    put("shaders/empty.fsh", "");
    ShaderProgram* missing = ShaderProgram::createWithFilenames("shaders/none.vert", "shaders/a.fsh");
    ShaderProgram* empty = ShaderProgram::createWithFilenames("shaders/a.vsh", "shaders/empty.fsh");
    ASSERT_NE(missing, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(missing->isLinked());
    EXPECT_FALSE(empty->isLinked());
    missing->setUniformFloat("radius", 3);
    engine::UniformValue v;
    ASSERT_TRUE(missing->getUniform("radius", &v));
    EXPECT_FLOAT_EQ(v.asFloat(), 3);
    EXPECT_TRUE(AssetLog::contains(AssetKind::SHADER, "shaders/none.vert"));
    EXPECT_TRUE(AssetLog::contains(AssetKind::SHADER, "shaders/empty.fsh"));

    // Under a strict policy for shaders the same failing request returns null, while a request
    // with good sources still succeeds.
    engine::AssetPolicy::strict({AssetKind::SHADER});
    EXPECT_EQ(ShaderProgram::createWithFilenames("shaders/none.vert", "shaders/a.fsh"), nullptr);
    EXPECT_NE(ShaderProgram::createWithFilenames("shaders/a.vsh", "shaders/a.fsh"), nullptr);
    EXPECT_EQ(ProgramState::getOrCreate(nullptr), nullptr);
}

// Purging drops only the states that no node refers to. The first purge leaves the sprite's state
// in place, as the unchanged pointer shows, and the second removes it once the sprite has let go.
TEST_F(DrawingTest, SharedStatesGoWithPurgeOnceNothingUsesThem) {
    ShaderProgram* program = ShaderProgram::createWithFilenames("shaders/a.vsh", "shaders/a.fsh");
    ProgramState* state = ProgramState::getOrCreate(program);
    Sprite* s = Sprite::create("bg/bg_vignette.png");
    s->setProgramState(state);
    scene()->addChild(s);
    step.tick();
    director()->purgeCachedData();
    EXPECT_EQ(ProgramState::getOrCreate(program), state) << "the sprite holds it";
    s->setProgramState(nullptr);
    director()->purgeCachedData();
    EXPECT_EQ(ptest::liveCount("engine::ProgramState"), 0u);
}

TEST_F(DrawingTest, LayerColorTakesTouchesInLayerMode) {
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 128, 128), 100, 50);
    EXPECT_EQ(layer->getContentSize(), Size(100, 50));
    EXPECT_EQ(layer->getColor(), engine::Color3B(255, 0, 128));
    EXPECT_EQ(layer->getBlendFunc(), engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // Resizing after creation also sets the drawn area: with a width of 20, x = 19 is drawn and x
    // = 21 is not.
    layer->changeWidthAndHeight(20, 30);
    EXPECT_EQ(layer->getContentSize(), Size(20, 30));
    layer->setTouchEnabled(true);
    scene()->addChild(layer);
    ptest::touchBegan(0, {10, 10});
    // One active touch means the layer claimed the press. The release that follows ends it, so no
    // touch is left open.
    EXPECT_EQ(director()->getEventDispatcher()->getActiveTouchCount(), 1u);
    ptest::touchEnded(0, {10, 10});
    step.tick();
    EXPECT_TRUE(ptest::isPointDrawn(layer, {19, 29}));
    EXPECT_FALSE(ptest::isPointDrawn(layer, {21, 29}));
}

// The gauge is 200 by 14 points. Along an axis with rate 1 the filled length is the percentage of
// the full length, and it starts at midpoint * (full - filled). For 25 percent from the right that
// is 50 wide, starting at 1 * (200 - 50) = 150; for half from the centre, 100 wide starting at 50.
// An axis with rate 0 stays full.
TEST_F(DrawingTest, ProgressBarFillsFromTheMidpointAlongTheChangeRate) {
    struct Case {
        const char* what;
        Vec2 midpoint, rate;
        float percent;
        Rect filled;
    } cases[] = {
        {"left to right, half", {0, 0}, {1, 0}, 50, {0, 0, 100, 14}},
        {"left to right, empty", {0, 0}, {1, 0}, 0, {0, 0, 0, 14}},
        {"left to right, full", {0, 0}, {1, 0}, 100, {0, 0, 200, 14}},
        {"over 100 clamps", {0, 0}, {1, 0}, 150, {0, 0, 200, 14}},
        {"right to left", {1, 0}, {1, 0}, 25, {150, 0, 50, 14}},
        {"from the centre", {0.5f, 0.5f}, {1, 0}, 50, {50, 0, 100, 14}},
        {"bottom up", {0, 0}, {0, 1}, 50, {0, 0, 200, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ProgressTimer* bar = engine::ProgressTimer::create(Sprite::create("play/gauge.png"));
        bar->setType(engine::ProgressTimer::Type::BAR);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        EXPECT_EQ(bar->getContentSize(), Size(200, 14));
        EXPECT_EQ(bar->getFilledRect(), c.filled);
    }
    // A bar cannot exist without its sprite, so creation gives null and callers have to check.
    EXPECT_EQ(engine::ProgressTimer::create(nullptr), nullptr);
}

// The image is 40 by 40 points and its centre starts at 19 and is 2 wide, which leaves caps of 19
// on each side. At 250 by 183 the centre grows to 212 by 145, since each axis loses 2 * 19 = 38,
// and the far corner starts at 19 + 212 = 231 and 19 + 145 = 164.
TEST_F(DrawingTest, NineSliceKeepsItsCapsAndStretchesTheCentre) {
    engine::Scale9Sprite* s =
        engine::Scale9Sprite::create("popup/9bg_default.png", Rect(), Rect(19, 19, 2, 2));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getOriginalSize(), Size(40, 40));
    s->setContentSize(Size(250, 183));
    EXPECT_EQ(s->getPreferredSize(), Size(250, 183));
    // The slices are numbered row by row: 0 is the corner at the origin, 4 the centre and 8 the
    // opposite corner.
    const auto slices = s->getSliceRects();
    EXPECT_EQ(slices[0], Rect(0, 0, 19, 19));
    EXPECT_EQ(slices[4], Rect(19, 19, 212, 145));
    EXPECT_EQ(slices[8], Rect(231, 164, 19, 19));
    s->setState(engine::Scale9Sprite::State::GRAY);
    EXPECT_EQ(s->getState(), engine::Scale9Sprite::State::GRAY);
    s->setTexture("popup/9bg_default.png");
    EXPECT_EQ(s->getContentSize(), Size(250, 183)) << "a new image keeps the preferred size";

    engine::Scale9Sprite* missing = engine::Scale9Sprite::create("popup/none.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isPlaceholder());
    // No insets were given, so the centre is the middle third of the 35-point placeholder on each
    // axis.
    EXPECT_EQ(missing->getEffectiveCapInsets(), Rect(35 / 3.0f, 35 / 3.0f, 35 / 3.0f, 35 / 3.0f));
}

TEST_F(DrawingTest, ParticleSystemRecordsItsDictionaryAndEndsAfterItsDuration) {
    engine::ValueMap dict{{"duration", engine::Value(0.5)},
                          {"textureFileName", engine::Value("star.png")},
                          {"maxParticles", engine::Value(30)}};
    auto* p = engine::ParticleSystemQuad::create(dict, "particle/");
    p->setPositionType(engine::ParticleSystemQuad::PositionType::RELATIVE);
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    // Creating the system does not count as a reset, so the count is the number of explicit calls.
    EXPECT_EQ(p->getResetCount(), 1);
    // The folder passed to create() is put in front of the file name from the dictionary.
    EXPECT_EQ(p->getTextureFileName(), "particle/star.png");
    EXPECT_EQ(p->getTotalParticles(), 30);
    EXPECT_EQ(p->getDictionary(), dict);
    scene()->addChild(p);
    // The two runs put the clock at 0.45 and then 0.55 seconds, on either side of the duration of
    // 0.5. A later reset makes the finished system active again.
    step.runFor(0.45);
    EXPECT_TRUE(p->isActive());
    step.runFor(0.1);
    EXPECT_FALSE(p->isActive());
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    p->stopSystem();
    EXPECT_FALSE(p->isActive());

    // A duration of -1 means no end. This system is active without a call to resetSystem(), so
    // creation alone starts it.
    auto* forever = engine::ParticleSystemQuad::create(engine::ValueMap{{"duration", engine::Value(-1)}});
    scene()->addChild(forever);
    step.runFor(5);
    EXPECT_TRUE(forever->isActive());
    EXPECT_NEAR(forever->getElapsed(), 5.0, 0.05) << "a forever system's clock runs too";
}

TEST_F(DrawingTest, EmptyOrMissingListGivesAValidInertSystem) {
    auto* empty = engine::ParticleSystemQuad::create(engine::ValueMap());
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isInert());
    // A reset is still counted on an inert system but cannot make it active, so callers may treat
    // it like any other.
    empty->resetSystem();
    EXPECT_FALSE(empty->isActive());
    EXPECT_EQ(empty->getResetCount(), 1);
    scene()->addChild(empty);
    step.tick();

    put("particle/p.plist", "<plist><dict><key>duration</key><real>0.2</real></dict></plist>");
    auto* fromFile = engine::ParticleSystemQuad::create("particle/p.plist");
    EXPECT_FLOAT_EQ(fromFile->getDuration(), 0.2f);
    // With no folder argument, the folder is taken from the path of the list itself.
    EXPECT_EQ(fromFile->getTextureFolder(), "particle/");
    // Has to come before the missing list is requested, because that request adds an entry to the
    // log.
    expectAssetLogEmpty();
    auto* missing = engine::ParticleSystemQuad::create("particle/none.plist");
    EXPECT_TRUE(missing->isInert());
    EXPECT_TRUE(AssetLog::contains(AssetKind::PLIST, "particle/none.plist"));
}

TEST_F(DrawingTest, MotionStreakRecordsATrailThatFades) {
    auto* streak = engine::MotionStreak::create(0.8f, 2, 15, engine::Color3B::WHITE, "play/tail.png");
    EXPECT_FLOAT_EQ(streak->getFadeTime(), 0.8f);
    EXPECT_FLOAT_EQ(streak->getStroke(), 15);
    EXPECT_EQ(streak->getColor(), engine::Color3B::WHITE);
    EXPECT_FALSE(streak->getTexture()->isPlaceholder());
    streak->setPosition(10, 10);
    scene()->addChild(streak);
    streak->runAction(engine::MoveTo::create(0.2f, Vec2(110, 10)));
    step.runFor(0.25);
    // The move lasts 0.2 seconds, so after 0.25 the streak has arrived, and the trail runs from
    // its oldest point at the start to its newest at the target.
    const auto& trail = streak->getTrail();
    ASSERT_GE(trail.size(), 10u);
    EXPECT_EQ(trail.front().position, Vec2(10, 10));
    EXPECT_EQ(trail.back().position, Vec2(110, 10));
    const size_t whileMoving = trail.size();
    // The time is now about 0.35 seconds, still short of the 0.8 second fade, so no point has gone
    // yet and an equal count really means that none was added.
    step.runFor(0.1);
    EXPECT_EQ(streak->getTrail().size(), whileMoving) << "standing still adds nothing";
    step.runFor(1.0);
    EXPECT_EQ(streak->getTrail().size(), 1u) << "the old points faded; one fresh point marks where it stands";
    streak->reset();
    EXPECT_TRUE(streak->getTrail().empty());

    auto* lost = engine::MotionStreak::create(0.8f, 2, 15, engine::Color3B::WHITE, "play/none.png");
    EXPECT_TRUE(lost->getTexture()->isPlaceholder());
    EXPECT_TRUE(AssetLog::contains(AssetKind::IMAGE, "play/none.png"));
}

}  // namespace
