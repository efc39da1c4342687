// The stage's effect requests on a play scene: breaks, shade breaks, line and bomb effects, gold,
// floating scores and goal counters make their views on the right layer, and every one of them
// goes at its time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataMgr.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "frame/NumAction.h"
#include "play/BoardEffects.h"
#include "play/CollectSpr.h"
#include "play/GameScene.h"
#include "play/PieceSprManager.h"
#include "play/SpineActors.h"
#include "play/SpineMgr.h"
#include "puzzle/Board.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "puzzle/Mission.h"
#include "puzzle/PuzzleTypes.h"
#include "skeleton/SkeletonNode.h"
#include "support/BoardFixtureStage.h"
#include "support/EngineTest.h"
#include "support/PlayDriver.h"

namespace {

// Sets up one full board with two goals, red 30 and gold 4, in that order, and runs the real play
// scene until the player's turn. The tests then call the stage's Show and Increase methods
// directly, read the views these add to the effect layer, the scene or the controller, and step
// frames until the views should be gone. The frame counts rest on 60 frames to the second.
class StageEffectTest : public ptest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Called before and after each test, so that skeleton data held statically is not carried
        // from one test into the next.
        SpineMgr::sReleaseSkeletonData();
        // Made before the driver and destroyed after it, so the data manager is there for the
        // whole life of the play scene.
        data = std::make_unique<DataMgr>();
        ptest::StageScript stage;
        stage.board = ptest::kFullBoard;
        stage.goals = {{MISSION_COLOR, COLOR_RED, 30}, {MISSION_GOLD, 0, 4}};
        ptest::LevelScript level;
        level.stages.push_back(stage);
        driver = std::make_unique<ptest::PlayDriver>(scene(), level);
        // The wait is limited to 1200. A failure here is fatal, so gtest skips the test body but
        // still runs TearDown.
        ASSERT_TRUE(driver->WaitForTurn(1200));
    }
    void TearDown() override {
        // The reverse of the order in SetUp: the driver and its scene go first, while the data
        // manager still exists.
        driver.reset();
        data.reset();
        SpineMgr::sReleaseSkeletonData();
        EngineTest::TearDown();
    }
    GameStage* Stage() const { return driver->stage(); }
    GameManager* Controller() const { return driver->controller(); }
    // Looks at direct children only and keeps their order. The cast also accepts classes derived
    // from T. The pointers are not retained, so a list taken before Frames can point at views that
    // have since gone; the tests ask again after stepping.
    template <class T>
    std::vector<T*> ChildrenOf(engine::Node* parent) const {
        std::vector<T*> found;
        for (engine::Node* child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
        return found;
    }
    // Steps whole frames, so a time in seconds is checked as seconds times 60: 0.5 seconds is 30
    // frames, and the tests add one or more where the view must already be gone.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) driver->Frame();
    }

    std::unique_ptr<DataMgr> data;
    std::unique_ptr<ptest::PlayDriver> driver;
};

// ---- Lightning ---------------------------------------------------------------------------------

class LightningTest : public StageEffectTest {
protected:
    void SetUp() override {
        StageEffectTest::SetUp();
        // The bolts and strike spots are looked up by frame name, so the sheet has to be in the
        // cache before the first ShowLightening.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("px/effect.plist"));
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("px/effect.plist");
        // One test registers a frame of its own under this name, not through the plist, so the
        // name is cleared separately and no later test finds that frame.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("eff_rainbow_s_1.png");
        StageEffectTest::TearDown();
    }
    // The bolts and strike spots on the effect layer, by frame name.
    std::vector<engine::Sprite*> Named(const std::string& name) {
        std::vector<engine::Sprite*> out;
        for (engine::Sprite* sprite : ChildrenOf<engine::Sprite>(Stage()->effectLayer))
            if (sprite->getName() == name) out.push_back(sprite);
        return out;
    }
    // The centre of this cell is at 1 * 35 + 17 = 52 on both axes, which is where each bolt has to
    // start.
    PT from{1, 1};
};

// Each case shows one bolt, checks it at its start, after it has grown and after it has gone. The
// lengths 70 and 105 lie on either side of the 100 point limit between the two frames.
TEST_F(LightningTest, ABoltSpansTheTwoCentresWithShortFramesUpTo100PointsAndLongOnesBeyond) {
    struct Case {
        PT to;
        const char* frame;
        float distance;
        float rotation;
    };
    // Cells are 35 points apart: one column is 35, three columns are 105 and two rows are 70. The
    // engine counts rotation clockwise, so a bolt going straight up is turned by -90.
    const Case cases[] = {{{2, 1}, "eff_rainbow_s_1.png", 35.0f, 0.0f},
                          {{4, 1}, "eff_rainbow_1.png", 105.0f, 0.0f},
                          {{1, 3}, "eff_rainbow_s_1.png", 70.0f, -90.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame + std::string(" to ") + std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        // ShowLightening takes pointers to non-const cells, and the case table is const, so the
        // target is copied first.
        PT to = c.to;
        Stage()->ShowLightening(&from, &to, 1.0f);
        std::vector<engine::Sprite*> bolts = Named(c.frame);
        ASSERT_EQ(bolts.size(), 1u);
        engine::Sprite* bolt = bolts[0];
        // With the anchor in the middle of the left edge, the bolt both turns about the starting
        // cell's centre and grows away from it as its x scale rises from 0.
        EXPECT_EQ(bolt->getAnchorPoint(), engine::Vec2(0.0f, 0.5f));
        EXPECT_EQ(bolt->getPosition(), engine::Vec2(35.0f + 17.0f, 35.0f + 17.0f));
        EXPECT_NEAR(bolt->getRotation(), c.rotation, 0.01f);
        EXPECT_FLOAT_EQ(bolt->getScaleX(), 0.0f);
        Frames(7);
        // Scale times picture width is the length on screen, so the check holds whatever the width
        // of the frame: the full scale is the distance divided by that width.
        EXPECT_NEAR(bolt->getScaleX() * bolt->getContentSize().width, c.distance, 0.01f);
        EXPECT_EQ(Named("eff_rainbow_5.png").size(), 1u);  // the strike spot at the far end
        // The first and third cases use the same frame name, so each bolt and its strike spot must
        // be gone before the next case can count exactly one.
        Frames(60);
        EXPECT_TRUE(Named(c.frame).empty());
        EXPECT_TRUE(Named("eff_rainbow_5.png").empty());
    }
}

// The bolt's full scale is its distance divided by the frame's width, so a frame of width 0 has no
// usable scale. That case and a frame absent from the cache both have to give no bolt, without
// stopping the strike spot.
TEST_F(LightningTest, ABoltWhoseFrameIsMissingOrZeroWideIsLeftOut) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* real = cache->getSpriteFrameByName("eff_rainbow_s_1.png");
    ASSERT_NE(real, nullptr);
    // The texture is held here because removing the frame may drop the last other reference to it,
    // and the zero-width frame below is built from it. The pointer to the old frame is not used
    // after the removal.
    engine::RefPtr<engine::Texture2D> texture(real->getTexture());
    PT to{2, 1};
    cache->removeSpriteFrameByName("eff_rainbow_s_1.png");
    Stage()->ShowLightening(&from, &to, 1.0f);
    EXPECT_TRUE(Named("eff_rainbow_s_1.png").empty());
    // Puts a frame back under the same name with a rectangle 0 wide and 16 high, so the lookup
    // succeeds and only the width is wrong.
    cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture.get(), engine::Rect(0, 96, 0, 16)),
                          "eff_rainbow_s_1.png");
    Stage()->ShowLightening(&from, &to, 1.0f);
    EXPECT_TRUE(Named("eff_rainbow_s_1.png").empty());
    Frames(10);
    // The strike spots still show.
    EXPECT_EQ(Named("eff_rainbow_5.png").size(), 2u);
}

// The corner is half a cell up and to the right of the cell's centre: for (3, 2) the centre is
// (122, 87) and the particle sits at (139, 104).
TEST_F(StageEffectTest, ACornerParticleSitsWhereFourCellsMeet) {
    PT pt{3, 2};
    // The layer may already hold particles, so the test compares with this count and does not
    // expect an exact number.
    const size_t before = ChildrenOf<engine::ParticleSystemQuad>(Stage()->effectLayer).size();
    Stage()->ShowEffectDestroy("particle/p_smoke.plist", &pt, 1.5f, 0.5f, true);
    std::vector<engine::ParticleSystemQuad*> particles =
        ChildrenOf<engine::ParticleSystemQuad>(Stage()->effectLayer);
    ASSERT_EQ(particles.size(), before + 1);
    engine::ParticleSystemQuad* particle = particles.back();
    EXPECT_EQ(particle->getPosition(), engine::Vec2(3 * 35 + 17 + 17, 2 * 35 + 17 + 17));
    EXPECT_FLOAT_EQ(particle->getScale(), 1.5f);
    // The particle was asked for with 0.5 seconds, which is 30 frames; the extra frame lets the
    // removal happen.
    Frames(31);
    EXPECT_EQ(ChildrenOf<engine::ParticleSystemQuad>(Stage()->effectLayer).size(), before);
}

// Effect 5 must give the pictures break_5_1.png to break_5_4.png in that order, all starting at
// (122, 87), the centre of cell (3, 2). Two seconds later none may be left on the layer.
TEST_F(StageEffectTest, ABreakSendsFourFragmentsFromTheCellCentre) {
    PT pt{3, 2};
    Stage()->ShowBreakEffect(&pt, 5);
    std::vector<BreakSpr*> bits = ChildrenOf<BreakSpr>(Stage()->effectLayer);
    ASSERT_EQ(bits.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bits[i]->getResourceName(), "break_5_" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(bits[i]->getPosition(), engine::Vec2(35 * 3 + 17, 35 * 2 + 17));
        EXPECT_EQ(bits[i]->getLocalZOrder(), 3);
    }
    Frames(120);
    EXPECT_TRUE(ChildrenOf<BreakSpr>(Stage()->effectLayer).empty());
}

// The effect number is the level plus 8 on an ordinary stage and the level plus 11 when the stage
// has a hidden goal: level 2 gives 10 or 13.
TEST_F(StageEffectTest, ShadeBreaksTakeTheirEffectByLevelAndGoal) {
    struct {
        bool hiddenGoal;
        int level;
        int effect;
    } const cases[] = {{false, 1, 9}, {false, 2, 10}, {false, 3, 11},
                       {true, 1, 12}, {true, 2, 13},  {true, 3, 14}};
    PT pt{0, 0};
    for (const auto& c : cases) {
        Stage()->hiddenGoal = c.hiddenGoal;
        Stage()->ShowShadeEffect(&pt, c.level);
        std::vector<BreakSpr*> bits = ChildrenOf<BreakSpr>(Stage()->effectLayer);
        ASSERT_EQ(bits.size(), 4u);
        EXPECT_EQ(bits[0]->getResourceName(), "break_" + std::to_string(c.effect) + "_1.png");
        // The fragments are taken off by hand so that the next case again finds exactly four, with
        // no frames to wait for. The loop walks its own vector, not the layer's child list, which
        // shrinks meanwhile.
        for (BreakSpr* bit : bits) bit->removeFromParent();
    }
}

// Three calls make four lines, because the cross is a pair. The lines are children of the scene
// and not of the effect layer, so the cell's position has to be converted to world space before it
// can be compared.
TEST_F(StageEffectTest, LineEffectsGoOnThePlaySceneAtTheCellsWorldPositionTurnedByTheirAngle) {
    PT pt{4, 4};
    engine::Vec2 world = Stage()->effectLayer->convertToWorldSpace(Stage()->PositionForBoard(&pt));
    Stage()->ShowEffectHorizontal(&pt, COLOR_GREEN);
    Stage()->ShowEffectVertical(&pt, 0);
    Stage()->ShowEffectCross(&pt, 7);
    std::vector<LineEffect*> lines = ChildrenOf<LineEffect>(driver->scene());
    ASSERT_EQ(lines.size(), 4u);
    // In the order of the calls: the horizontal line, the vertical one, then the two halves of the
    // cross. The picture stands upright at 0, so the horizontal line is the one that is turned by
    // 90.
    const float angles[4] = {90.0f, 0.0f, 45.0f, -45.0f};
    // Only the first line was asked for in green. Colours 0 and 7 both come out with the first
    // picture.
    const char* pictures[4] = {"play/line_eff_3.png", "play/line_eff_1.png", "play/line_eff_1.png",
                               "play/line_eff_1.png"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(lines[i]->getRotation(), angles[i]);
        EXPECT_EQ(lines[i]->getPosition(), world);
        EXPECT_EQ(lines[i]->getLocalZOrder(), 5);
        EXPECT_EQ(lines[i]->streaks[0]->getResourceName(), pictures[i]);
    }
    Frames(92);
    EXPECT_TRUE(ChildrenOf<LineEffect>(driver->scene()).empty());
}

// The two requests differ in the animation they start, "bomb" for a single bomb and "v_b" for two
// bombs meeting, while the skin follows the colour in both.
TEST_F(StageEffectTest, BombEffectsAreBombViewsThatPlayTheirMotionAndGoAfter0Point6Seconds) {
    PT pt{2, 6};
    Stage()->ShowBombEffect(&pt, COLOR_BLUE);
    Stage()->ShowBombBombEffect(&pt, COLOR_PURPLE);
    std::vector<PieceSpr*> views;
    for (PieceSpr* v : ChildrenOf<PieceSpr>(Stage()->effectLayer)) views.push_back(v);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->kind, PIECE_BOMB);
    EXPECT_EQ(views[0]->skeletonNode->getSkin(), "b_blue");
    EXPECT_EQ(views[0]->skeletonNode->getCurrent(0)->animationName(), "bomb");
    EXPECT_EQ(views[1]->skeletonNode->getSkin(), "b_purple");
    EXPECT_EQ(views[1]->skeletonNode->getCurrent(0)->animationName(), "v_b");
    EXPECT_EQ(views[0]->getLocalZOrder(), 4);
    // 0.6 seconds is 36 frames. The views must still be there after the 36th and gone after the
    // 37th, so a change of a single frame either way fails the test.
    Frames(36);
    EXPECT_EQ(ChildrenOf<PieceSpr>(Stage()->effectLayer).size(), 2u);
    Frames(1);
    EXPECT_TRUE(ChildrenOf<PieceSpr>(Stage()->effectLayer).empty());
}

TEST_F(StageEffectTest, ALineBombEffectPlaysOnThePlaySceneAndGoesAt2Point7Seconds) {
    PT pt{1, 1};
    Stage()->ShowLineBombEffect(&pt, COLOR_YELLOW, false);
    std::vector<PieceEffect*> effects = ChildrenOf<PieceEffect>(driver->scene());
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_FALSE(effects[0]->straight);
    EXPECT_EQ(effects[0]->skeletonNode->getSkin(), "l_yellow");
    // 84 and 78 frames are 1.4 and 1.3 seconds, together the 2.7 of the test's name. Each stretch
    // gets one frame more, 164 in all.
    Frames(1 + 84 + 1 + 78);
    EXPECT_TRUE(ChildrenOf<PieceEffect>(driver->scene()).empty());
}

// Laying the gold and scoring it are separate calls: SetGoldItem only has to add the picture to
// the board layer, and IncreaseGoldScoreStage adds the 100 points and the floating figure.
TEST_F(StageEffectTest, GoldShowsOnItsCellAndItsFigureFloatsOnTheController) {
    Board* cell = Stage()->GetBoard(5, 5);
    size_t before = Stage()->boardLayer->getChildrenCount();
    cell->SetGoldItem();
    EXPECT_EQ(Stage()->boardLayer->getChildrenCount(), before + 1);
    engine::Node* gold = Stage()->boardLayer->getChildByName("panel/p_gold.png");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->getLocalZOrder(), 3);
    EXPECT_EQ(gold->getPosition(), Stage()->PositionForBoard(&cell->pt));
    // Read after the gold is laid, so only the points from the next call are measured.
    int score = Controller()->levelScore;
    Stage()->IncreaseGoldScoreStage(&cell->pt);
    EXPECT_EQ(Controller()->levelScore, score + 100);
    std::vector<NumAction*> figures = ChildrenOf<NumAction>(Controller());
    ASSERT_EQ(figures.size(), 1u);
    // The gold lies in board coordinates but its figure is a child of the controller, so the
    // cell's position is taken through world space; the figure then sits 5 points lower.
    engine::Vec2 world = Stage()->effectLayer->convertToWorldSpace(Stage()->PositionForBoard(&cell->pt));
    EXPECT_EQ(figures[0]->getPosition(), engine::Vec2(world.x, world.y - 5.0f));
    EXPECT_EQ(figures[0]->getLocalZOrder(), 4);
}

// The controller can have other labels among its children, so the floating score is picked out by
// its text.
TEST_F(StageEffectTest, AFloatingScoreHasItsPiecesColourAndABlackShadowAndGoesAfterASecond) {
    PT pt{6, 3};
    Stage()->IncreaseScoreStage(60, &pt, COLOR_GREEN);
    std::vector<engine::Label*> labels;
    for (engine::Label* l : ChildrenOf<engine::Label>(Controller()))
        if (l->getString() == "60") labels.push_back(l);
    ASSERT_EQ(labels.size(), 1u);
    engine::Label* label = labels[0];
    const stRGBA& colour = GameStage::GetScoreColor(COLOR_GREEN);
    EXPECT_EQ(label->getTextColor(), engine::Color4B(colour.r, colour.g, colour.b, colour.a));
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(label->getShadowColor(), engine::Color4B(0, 0, 0, 255));
    EXPECT_EQ(label->getShadowOffset(), engine::Size(1, -1));
    EXPECT_EQ(label->getShadowBlurRadius(), 2);
    EXPECT_EQ(label->getLocalZOrder(), 5);
    // Keeps the label alive after its parent lets go of it. Without this reference the two checks
    // after the frames could read a destroyed object.
    engine::RefPtr<engine::Label> keep(label);
    // One second is 60 frames, with two to spare. By then the label must be both fully faded and
    // off the controller.
    Frames(62);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(label->getOpacity(), 0);
}

// The icons stand in the order of the stage's goals: index 0 is red and counts down from 30, index
// 1 is gold and shows the share collected as a percentage.
TEST_F(StageEffectTest, TheGoalPanelsCountersShowTheirGoalsAndPulseOnEachCollect) {
    Mission* panel = Controller()->missionPanel;
    ASSERT_EQ(panel->count, 2);
    CollectSpr* red = panel->icons[0];
    CollectSpr* gold = panel->icons[1];
    EXPECT_EQ(red->label->getString(), "30");
    EXPECT_EQ(gold->label->getString(), "0%");
    EXPECT_TRUE(gold->percent);
    panel->Collect(0);
    EXPECT_EQ(red->label->getString(), "29");
    EXPECT_TRUE(red->animating);
    // Lowers the goal itself along with what is left of it, so the share collected stays 0%. Had
    // the total stayed at 4, the counter would show 25% here, and the three collects below would
    // not be what brings it to 100%.
    panel->AddCollect(1, -1);  // the gold goal: 3 left of 3
    EXPECT_EQ(gold->label->getString(), "0%");
    EXPECT_TRUE(gold->animating);
    for (int i = 0; i < 3; ++i) panel->Collect(1);
    EXPECT_EQ(gold->label->getString(), "100%");
    EXPECT_EQ(Controller()->spineClear->skeletonNode->getCurrent(0)->animationName(), "clear");
    // No frame has run since the last collect, so this is the state straight after the calls, with
    // the mark still hidden.
    EXPECT_FALSE(gold->clearMark->isVisible());
}

TEST_F(StageEffectTest, TheMascotIdlesInItsWindowMirroredAndWorriesWhenTheMovesRunLow) {
    SpineClear* mascot = Controller()->spineClear;
    ASSERT_NE(mascot, nullptr);
    ASSERT_NE(mascot->skeletonNode, nullptr);
    EXPECT_TRUE(mascot->skeletonNode->isFlipX());
    EXPECT_FLOAT_EQ(mascot->getScale(), 0.55f);
    EXPECT_EQ(mascot->skeletonNode->getCurrent(0)->animationName(), "idle1");
    // Both numbers are set by the test, so the result does not depend on the moves of the level: 5
    // left of 20 is few enough for the worried animation.
    Controller()->totalMove = 20;
    Controller()->OnChangeRemainMove(5, true);
    EXPECT_EQ(mascot->skeletonNode->getCurrent(0)->animationName(), "idle3");
}

// Cell (4, 0) is in the bottom row. The marker's anchor is the middle of its top edge, so at (157,
// 0) it hangs just below the board.
TEST_F(StageEffectTest, ATreasureGoalCellCarriesTheLoopingMarkerOnItsLeavingEdge) {
    Board* cell = Stage()->GetBoard(4, 0);
    cell->SetTreasureGoal(true);
    auto* marker = dynamic_cast<TreasureGoal*>(cell->treasureGoalSpr);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getParent(), Stage()->goalOverlay);
    EXPECT_EQ(marker->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
    EXPECT_EQ(marker->getPosition(), engine::Vec2(35 * 4 + 17, 0));  // dropping down: the bottom edge
    ASSERT_NE(marker->skeletonNode, nullptr);
    EXPECT_EQ(marker->skeletonNode->getCurrent(0)->animationName(), "t_goal");
    // Taking the goal away also clears the cell's pointer, so the marker pointer above must not be
    // used from here on.
    cell->SetTreasureGoal(false);
    EXPECT_EQ(cell->treasureGoalSpr, nullptr);
}

}  // namespace
