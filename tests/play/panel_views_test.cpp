// Panel views: each kind and strength gets its picture (through the data manager's names) and the
// view class of its kind, with the lock's turn, the skull's breathing, the factory's wheel, the
// conveyor's straight and corner looks and the cake's layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "ViewTest.h"
#include "data/DataMgr.h"
#include "engine/ui/AssetLog.h"
#include "play/PanelSprManager.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PuzzleTypes.h"

namespace viewtest {
namespace {

// Each test asks the panel factory for a view by kind, strength and drop direction, places it in
// the scene and reads back its picture, class, rotation and children. The picture names come
// through the data manager, so the fixture keeps one alive for the whole test. Tests of moving
// views then step frames, while the others check the view as soon as it is made or updated.
class PanelViewTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        data = std::make_unique<DataMgr>();
        engine::AssetLog::clear();  // the controller's labels were made before the fonts were known
    }
    // Takes things down in the reverse order of the setup: the data manager goes before the base
    // fixture.
    void TearDown() override {
        data.reset();
        ViewTest::TearDown();
    }
    // The result has the base type, so a test casts it to reach a kind's own members. The default
    // direction, down, is the one that leaves a lock unturned.
    PanelSpr* Make(int kind, int strength, int dropDir = DROP_DOWN) {
        return Place(PanelSprManager::sGetPanelSpr(kind, strength, dropDir));
    }

    std::unique_ptr<DataMgr> data;
};

struct PictureCase {
    int kind;
    int strength;
    const char* picture;
};

// Strengths just past a kind's range, such as rock 0 and 6 around 1 to 5, fall back to the unknown
// picture, as does the kind 40. For a cake the picture follows the quarter and not the strength: D
// at strength 3 still gets background 4.
const PictureCase kPictures[] = {
    {PANEL_BLOCKED, 1, "panel/block.png"},
    {PANEL_FROST, 1, "panel/frost_1.png"},
    {PANEL_FROST, 2, "panel/frost_2.png"},
    {PANEL_FROST, 3, "unknownp.png"},
    {PANEL_LOCKED, 1, "panel/lock.png"},
    {PANEL_ROCK, 1, "panel/rock_1.png"},
    {PANEL_ROCK, 5, "panel/rock_5.png"},
    {PANEL_ROCK, 0, "unknownp.png"},
    {PANEL_ROCK, 6, "unknownp.png"},
    {PANEL_SKULL, 3, "panel/skull_3.png"},
    {PANEL_CAGE, 2, "panel/cage_2.png"},
    {PANEL_FACTORY, 1, "panel/creator_1.png"},
    {PANEL_CONVEYOR, 1, "panel/conveyor_1.png"},
    {11, 1, "panel/creator_bomb.png"},
    {16, 1, "panel/creator_ice_spiral.png"},
    {PANEL_CAKE_A, 1, "panel/cake_bg_1.png"},
    {PANEL_CAKE_D, 3, "panel/cake_bg_4.png"},
    {40, 1, "unknownp.png"},
};

TEST_F(PanelViewTest, EachKindAndStrengthGetsItsPicture) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " strength " + std::to_string(c.strength));
        PanelSpr* view = Make(c.kind, c.strength);
        EXPECT_EQ(view->getResourceName(), c.picture);
        // The name alone would match even if the file could not be loaded, so this checks that a
        // real picture stands behind it. That goes for the fallback picture too.
        EXPECT_FALSE(view->isPlaceholder()) << "no sample for " << c.picture;
        view->removeFromParent();
    }
    // The log was emptied in the setup, so an entry here comes from one of the rows above.
    EXPECT_EQ(engine::AssetLog::size(), 0u) << engine::AssetLog::describe();
}

TEST_F(PanelViewTest, TheFactoryMakesTheKindsOwnViews) {
    EXPECT_NE(dynamic_cast<LockedSpr*>(Make(PANEL_LOCKED, 1)), nullptr);
    EXPECT_NE(dynamic_cast<SkullSpr*>(Make(PANEL_SKULL, 1)), nullptr);
    EXPECT_NE(dynamic_cast<FactorySpr*>(Make(PANEL_FACTORY, 1)), nullptr);
    EXPECT_NE(dynamic_cast<ConveyorSpr*>(Make(PANEL_CONVEYOR, 1)), nullptr);
    for (int kind = PANEL_CAKE_A; kind <= PANEL_CAKE_D; ++kind)
        EXPECT_NE(dynamic_cast<CakeSpr*>(Make(kind, 1)), nullptr);
    PanelSpr* frost = Make(PANEL_FROST, 1);
    // Compares the exact class: a cast to the base would succeed for the special views as well.
    EXPECT_EQ(typeid(*frost), typeid(PanelSpr));
}

// A picture that cannot be had gives an empty sprite, not none.
TEST_F(PanelViewTest, UnderTheStrictPolicyAMissingPictureGivesAnEmptySprite) {
    // The policy applies to all asset loading, so the test goes back to the lenient one before it
    // ends and drops the log entry that the missing picture may have left.
    engine::AssetPolicy::strict({engine::AssetKind::IMAGE});
    PanelSpr* view = Place(new PanelSpr("panel/not_packaged.png"));
    EXPECT_EQ(view->getTexture(), nullptr);
    EXPECT_EQ(view->getContentSize().width, 0.0f);
    engine::AssetPolicy::lenient();
    engine::AssetLog::clear();
}

TEST_F(PanelViewTest, ALockTurnsByItsCellsDropDirection) {
    // Indexed by the direction's own value, so the order must match the enum from down to left.
    const float expected[4] = {0.0f, 180.0f, 270.0f, 90.0f};  // down, up, right, left
    for (int dir = DROP_DOWN; dir <= DROP_LEFT; ++dir)
        EXPECT_EQ(Make(PANEL_LOCKED, 1, dir)->getRotation(), expected[dir]);
}

// Only the height changes; the width must stay at 1 in every frame. At the slowest the first
// squash ends by 1 + 1.6 + 1.1 = 3.7 s, well inside the 8 s watched.
TEST_F(PanelViewTest, ASkullBreathesForEver) {
    PanelSpr* skull = Make(PANEL_SKULL, 1);
    float lowest = 1.0f;
    for (int i = 0; i < 60 * 8; ++i) {
        Frame();
        EXPECT_FLOAT_EQ(skull->getScaleX(), 1.0f);
        lowest = std::min(lowest, skull->getScaleY());
    }
    // First wait under 1 s, then wait d + 0.5, squash in d, back in d, with d in [1.0, 1.1): at least
    // one squash to 0.88 within 8 s.
    EXPECT_NEAR(lowest, 0.88f, 0.005f);
    // An action still running after several seconds shows that the breathing repeats and has not
    // ended after one squash.
    EXPECT_GE(skull->getNumberOfRunningActions(), 1u);
}

TEST_F(PanelViewTest, AFactorysWheelTurnsAtItsCentre) {
    auto* factory = static_cast<FactorySpr*>(Make(PANEL_FACTORY, 1));
    ASSERT_NE(factory->wheel, nullptr);
    EXPECT_EQ(factory->wheel->getResourceName(), "panel/creator_2.png");
    engine::Size size = factory->getContentSize();
    EXPECT_EQ(factory->wheel->getPosition(), engine::Vec2(size.width / 2, size.height / 2));
    // The first tick only starts the turn and the time counts from there. 90 degrees in 0.5 s is
    // 180 a second, or 3 per frame at 60 frames a second, so the tolerance of 1 would catch a
    // start that is one frame off.
    step.tick();
    step.runFor(0.5);
    EXPECT_NEAR(factory->wheel->getRotation(), 90.0f, 1.0f);
}

struct CakeCase {
    int kind;
    int strength;
    std::vector<std::string> layers;  // in the order added: the last is on top
};

// Strength 1 is the bare background, 2 adds one layer and 3 puts another on top. Each quarter has
// its own pair of pictures, the even number below and the odd one above: A uses 2 and 1, D uses 8
// and 7. Strength 4 is out of range and adds nothing.
TEST_F(PanelViewTest, CakeQuartersCarryTheirLayers) {
    const CakeCase cases[] = {
        {PANEL_CAKE_A, 1, {}},
        {PANEL_CAKE_A, 2, {"panel/cake_2.png"}},
        {PANEL_CAKE_A, 3, {"panel/cake_2.png", "panel/cake_1.png"}},
        {PANEL_CAKE_B, 3, {"panel/cake_4.png", "panel/cake_3.png"}},
        {PANEL_CAKE_C, 2, {"panel/cake_6.png"}},
        {PANEL_CAKE_D, 3, {"panel/cake_8.png", "panel/cake_7.png"}},
        {PANEL_CAKE_D, 4, {}},
    };
    for (const CakeCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " strength " + std::to_string(c.strength));
        PanelSpr* cake = Make(c.kind, c.strength);
        std::vector<std::string> layers;
        for (engine::Node* child : cake->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            ASSERT_NE(sprite, nullptr);
            layers.push_back(sprite->getResourceName());
            // Layers sit at the centre of the quarter, taken from its content size, so they stay
            // aligned whatever size the background has.
            EXPECT_EQ(child->getPosition(),
                      engine::Vec2(cake->getContentSize().width / 2, cake->getContentSize().height / 2));
        }
        EXPECT_EQ(layers, c.layers);
    }
}

struct BeltCase {
    int in;
    int out;
    const char* picture;
    const char* overlay;
    bool flippedY;
    float rotation;
};

// Sides: 0 left, 1 down, 2 right, 3 up. A straight belt turns by in x -90; a corner takes the corner
// picture, flipped vertically unless it turns the "right" way round.
TEST_F(PanelViewTest, ConveyorBeltsTakeTheirLookFromTheirSides) {
    // The step from in to out, modulo 4, decides the look: 2 is straight, 1 is a plain corner and
    // 3 is a flipped corner. For in 3 and out 0 the step is 1, so the corner is not flipped and
    // turns by 3 x -90 = -270; for in 0 and out 3 the step is 3, so it is flipped and not turned.
    const BeltCase cases[] = {
        {0, 2, "panel/conveyor_1.png", "panel/conveyor_on_1.png", false, 0.0f},
        {1, 3, "panel/conveyor_1.png", "panel/conveyor_on_1.png", false, -90.0f},
        {3, 1, "panel/conveyor_1.png", "panel/conveyor_on_1.png", false, -270.0f},
        {1, 0, "panel/conveyor_2.png", "panel/conveyor_on_2.png", true, -90.0f},
        {1, 2, "panel/conveyor_2.png", "panel/conveyor_on_2.png", false, -90.0f},
        {3, 0, "panel/conveyor_2.png", "panel/conveyor_on_2.png", false, -270.0f},
        {0, 3, "panel/conveyor_2.png", "panel/conveyor_on_2.png", true, 0.0f},
        {2, 1, "panel/conveyor_2.png", "panel/conveyor_on_2.png", true, -180.0f},
    };
    for (const BeltCase& c : cases) {
        SCOPED_TRACE("in " + std::to_string(c.in) + " out " + std::to_string(c.out));
        auto* belt = static_cast<ConveyorSpr*>(Make(PANEL_CONVEYOR, 1));
        // Set beforehand so that the update has to clear it; a fresh belt would pass the check
        // below without any work.
        belt->setFlippedX(true);
        CONVEYOR_PANEL_INFO info;
        info.in = c.in;
        info.out = c.out;
        belt->UpdatePanel(&info);
        EXPECT_EQ(belt->getResourceName(), c.picture);
        EXPECT_FALSE(belt->isFlippedX());
        EXPECT_EQ(belt->isFlippedY(), c.flippedY);
        EXPECT_FLOAT_EQ(belt->getRotation(), c.rotation);
        ASSERT_NE(belt->on, nullptr);
        EXPECT_EQ(belt->on->getResourceName(), c.overlay);
        // As a child of the belt, the overlay turns with it. It starts hidden, and SetOn switches
        // only its visibility.
        EXPECT_EQ(belt->on->getParent(), belt);
        EXPECT_EQ(belt->on->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
        EXPECT_FALSE(belt->on->isVisible());
        belt->SetOn(true);
        EXPECT_TRUE(belt->on->isVisible());
        belt->SetOn(false);
        EXPECT_FALSE(belt->on->isVisible());
    }
}

// The overlay is made by an update that has information, so here it stays null. SetOn must accept
// that and must not create one.
TEST_F(PanelViewTest, ABeltWithoutInformationKeepsItsStraightPictureAndHasNoOverlay) {
    auto* belt = static_cast<ConveyorSpr*>(Make(PANEL_CONVEYOR, 1));
    belt->UpdatePanel(nullptr);
    EXPECT_EQ(belt->getResourceName(), "panel/conveyor_1.png");
    EXPECT_EQ(belt->getRotation(), 0.0f);
    EXPECT_EQ(belt->on, nullptr);
    belt->SetOn(true);
    EXPECT_TRUE(belt->getChildren().empty());
}

}  // namespace
}  // namespace viewtest
