// Piece views: every kind and colour gets its skin and loop; every motion plays its animation on
// its track; the collect cycle and its halo; frogs follow their eating count; the time-bomb label
// follows the view and goes with it; a view without skeleton data still works.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewTest.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "play/PieceSprManager.h"
#include "puzzle/GameStates.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/PuzzleTypes.h"
#include "puzzle/TextSprite.h"

namespace viewtest {
namespace {

struct LookCase {
    int kind;
    int colour;
    const char* skin;  // "default": the skeleton keeps its default skin
    const char* loop;  // on track 1; "" for none
};

// The skins and loops by kind, with the colour words red..orange of colours 1..6.
const LookCase kLooks[] = {
    {0, 0, "rb", "fire"},
    {1, 3, "rx", ""},
    {2, 1, "n_red", ""},
    {2, 6, "n_orange", ""},
    {3, 2, "h_yellow", "line_h"},
    {4, 3, "v_green", "line_v"},
    {5, 4, "b_blue", "fire"},
    {6, 5, "x_purple", "line_x"},
    {7, 0, "rainbow", "special"},
    {8, 6, "t_orange", "fire"},
    {9, 0, "spiral", ""},
    {10, 1, "p_red", ""},
    {11, 2, "m_yellow", ""},
    {12, 3, "c_green", "chameleon"},
    {13, 4, "f_blue", ""},
    {14, 0, "ghost", "g_idle"},
    {15, 0, "cookie", ""},
    {16, 0, "treasure_1", ""},
    {17, 0, "treasure_2", ""},
    {18, 0, "treasure_3", ""},
    {19, 0, "treasure_4", ""},
    {20, 5, "bt_purple", ""},
    // A coloured kind without a colour keeps the default skin, with its loop still started.
    {3, 0, "default", "line_h"},
    {5, 7, "default", "fire"},
    // Kinds outside 0..20 get neither.
    {21, 1, "default", ""},
    {-1, 1, "default", ""},
};

using PieceViewTest = ViewTest;

TEST_F(PieceViewTest, EveryKindAndColourGetsItsSkinAndLoop) {
    for (const LookCase& c : kLooks) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " colour " + std::to_string(c.colour));
        PieceSpr* view = Place(PieceSprManager::sGetPieceSpr(stage, c.kind, c.colour));
        ASSERT_NE(view->skeletonNode, nullptr);
        EXPECT_EQ(view->skeletonNode->getSkin(), c.skin);
        EXPECT_EQ(On(view->skeletonNode, 1), c.loop);
        if (*c.loop) {
            EXPECT_TRUE(view->skeletonNode->getCurrent(1)->loop());
        }
        EXPECT_EQ(view->skeletonNode->getSetupPoseCount(), 1);
        EXPECT_EQ(view->skeletonNode->getLocalZOrder(), 1);
        EXPECT_EQ(view->kind, c.kind);
        EXPECT_EQ(view->colour, c.colour);
        EXPECT_EQ(view->countdown, 0);
        view->removeFromParent();
    }
    // Every skin named here is in the sample piece skeleton, so nothing was logged.
    for (const engine::AssetLogEntry& e : engine::AssetLog::entries())
        EXPECT_NE(e.kind, engine::AssetKind::SKELETON) << e.name;
}

TEST_F(PieceViewTest, TheFactoryMakesTheKindsOwnViews) {
    EXPECT_NE(dynamic_cast<FrogSpr*>(Place(PieceSprManager::sGetPieceSpr(stage, PIECE_FROG, 1))), nullptr);
    EXPECT_NE(dynamic_cast<ChameleonSpr*>(Place(PieceSprManager::sGetPieceSpr(stage, PIECE_CHAMELEON, 1))),
              nullptr);
    auto* bomb = dynamic_cast<TimeBombSpr*>(Place(PieceSprManager::sGetPieceSpr(stage, PIECE_TIME_BOMB, 1)));
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(bomb->registered);
    PieceSpr* plain = Place(PieceSprManager::sGetPieceSpr(stage, PIECE_BOMB, 1));
    EXPECT_EQ(dynamic_cast<TimeBombSpr*>(plain), nullptr);
    EXPECT_EQ(dynamic_cast<FrogSpr*>(plain), nullptr);
}

struct MotionCase {
    const char* op;
    void (*run)(PieceSpr*);
    const char* animation;
    int track;
    bool endsStill;  // false: the view is an effect that goes at its end
};

const MotionCase kMotions[] = {
    {"JellyMotion", [](PieceSpr* v) { v->JellyMotion(); }, "jelly", 0, true},
    {"JumpMotion", [](PieceSpr* v) { v->JumpMotion(); }, "jump", 0, true},
    {"ElectMotion", [](PieceSpr* v) { v->ElectMotion(); }, "elect", 0, true},
    {"BombMotion", [](PieceSpr* v) { v->BombMotion(); }, "bomb", 0, false},
    {"BombBombMotion", [](PieceSpr* v) { v->BombBombMotion(); }, "v_b", 0, false},
    {"RainbowRainbowMotion", [](PieceSpr* v) { v->RainbowRainbowMotion(); }, "special2", 0, false},
    {"GAttackMotion", [](PieceSpr* v) { v->GAttackMotion(); }, "g_attack", 1, true},
    {"CollectMotion", [](PieceSpr* v) { v->CollectMotion(); }, "collect", 1, true},
    {"MatchMotion", [](PieceSpr* v) { v->MatchMotion(); }, "match", 2, true},
};

// Each motion replaces what its track played and plays once; a motion of a board piece ends back at
// the setup pose, so the piece is still when the next move can start.
TEST_F(PieceViewTest, EachMotionPlaysItsAnimationOnceOnItsTrack) {
    for (const MotionCase& m : kMotions) {
        SCOPED_TRACE(m.op);
        PieceSpr* view = Place(new PieceSpr(PIECE_NORMAL, COLOR_RED));
        m.run(view);
        skeleton::TrackEntry* e = view->skeletonNode->getCurrent(m.track);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->animationName(), m.animation);
        EXPECT_FALSE(e->loop());
        EXPECT_FALSE(e->isMissing());
        float duration = e->duration();
        EXPECT_GT(duration, 0.0f);
        step.runFor(duration + 0.05);
        skeleton::RootPose pose = view->skeletonNode->getPose();
        if (m.endsStill) {
            EXPECT_NEAR(pose.scaleX, 1.0f, 1e-3);
            EXPECT_NEAR(pose.scaleY, 1.0f, 1e-3);
            EXPECT_NEAR(pose.x, 0.0f, 1e-3);
            EXPECT_NEAR(pose.y, 0.0f, 1e-3);
        }
        view->removeFromParent();
    }
}

// What the puzzle waits for: a bomb effect view goes at 0.6 s and a double rainbow at 1 s, each
// after its motion has played out.
TEST_F(PieceViewTest, EffectMotionsEndWithinTheirViewsLifetimes) {
    struct {
        void (*run)(PieceSpr*);
        float lifetime;
    } const cases[] = {{[](PieceSpr* v) { v->BombMotion(); }, 0.6f},
                       {[](PieceSpr* v) { v->BombBombMotion(); }, 0.6f},
                       {[](PieceSpr* v) { v->RainbowRainbowMotion(); }, 1.0f}};
    for (const auto& c : cases) {
        PieceSpr* view = Place(new PieceSpr(PIECE_BOMB, COLOR_RED));
        c.run(view);
        EXPECT_LE(view->skeletonNode->getCurrent(0)->duration(), c.lifetime);
        view->removeFromParent();
    }
}

TEST_F(PieceViewTest, DelayedElectricityWaitsItsTime) {
    PieceSpr* view = Place(new PieceSpr(PIECE_NORMAL, COLOR_BLUE));
    view->DelayElectMotion(0.15f);
    step.tick();  // the wait's first step
    step.runFor(0.1);
    EXPECT_EQ(On(view->skeletonNode, 0), "");
    step.runFor(0.1);
    EXPECT_EQ(On(view->skeletonNode, 0), "elect");
}

// Treasures and bottles: a first wait under 2 s, then the collect motion with a halo pulse every
// 4 s plus that wait; the halo is made on the first pulse, under the skeleton.
TEST_F(PieceViewTest, CollectiblesPulseWithTheirHalo) {
    for (int kind : {PIECE_TREASURE_1, PIECE_TREASURE_4, PIECE_BOTTLE}) {
        SCOPED_TRACE(kind);
        PieceSpr* view = Place(PieceSprManager::sGetPieceSpr(stage, kind, COLOR_GREEN));
        EXPECT_EQ(view->light, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return view->light != nullptr; }, 2 * 60 + 2));
        EXPECT_EQ(On(view->skeletonNode, 1), "collect");
        EXPECT_EQ(view->light->getResourceName(), "piece/light.png");
        EXPECT_EQ(view->light->getLocalZOrder(), 0);
        EXPECT_LT(view->light->getLocalZOrder(), view->skeletonNode->getLocalZOrder());
        Frames(30);  // half way: faded in and grown to 1
        EXPECT_GT(view->light->getOpacity(), 240);
        EXPECT_NEAR(view->light->getScale(), 1.0f, 0.01f);
        Frames(31);
        EXPECT_LT(view->light->getOpacity(), 15);
        EXPECT_NEAR(view->light->getScale(), 0.8f, 0.01f);
        engine::Sprite* light = view->light;
        ASSERT_TRUE(FramesUntil([&] { return light->getOpacity() > 0; }, 6 * 60 + 2));
        EXPECT_EQ(view->light, light);  // one halo for the view's life
        view->removeFromParent();
    }
    PieceSpr* plain = Place(new PieceSpr(PIECE_COOKIE, 0));
    Frames(8 * 60);
    EXPECT_EQ(plain->light, nullptr);
}

TEST_F(PieceViewTest, AChameleonChangesItsSkinAndColourButKeepsItsPose) {
    auto* view =
        static_cast<ChameleonSpr*>(Place(PieceSprManager::sGetPieceSpr(stage, PIECE_CHAMELEON, COLOR_RED)));
    EXPECT_EQ(view->GetNextColor(), 0);
    view->SetNextColor(COLOR_BLUE);
    EXPECT_EQ(view->GetNextColor(), COLOR_BLUE);
    int poses = view->skeletonNode->getSetupPoseCount();
    view->ChangeColor(COLOR_PURPLE);
    EXPECT_EQ(view->skeletonNode->getSkin(), "c_purple");
    EXPECT_EQ(view->colour, COLOR_PURPLE);
    EXPECT_EQ(view->skeletonNode->getSetupPoseCount(), poses);
    EXPECT_EQ(On(view->skeletonNode, 1), "chameleon");
}

// ---- Frogs ----

class FrogViewTest : public ViewTest {
protected:
    FrogSpr* Frog() {
        return static_cast<FrogSpr*>(Place(PieceSprManager::sGetPieceSpr(stage, PIECE_FROG, COLOR_GREEN)));
    }
    bool BannerShown() const { return manager->banners[1]->isVisible(); }
};

TEST_F(FrogViewTest, AFrogIdlesAndTurnsAngryAtTheStagesLimit) {
    stage->frogCount = 5;
    FrogSpr* frog = Frog();
    EXPECT_EQ(On(frog->skeletonNode, 0), "p_idle");
    EXPECT_EQ(On(frog->skeletonNode, 1), "");
    for (int n : {0, -2}) {
        frog->AddEatingCount(n, true);
        EXPECT_EQ(frog->eatenCount, 0);
    }
    frog->AddEatingCount(3, true);
    EXPECT_EQ(frog->eatenCount, 3);
    EXPECT_FALSE(frog->angry);
    frog->AddEatingCount(2, true);
    EXPECT_EQ(frog->eatenCount, 5);
    EXPECT_TRUE(frog->angry);
    EXPECT_TRUE(BannerShown());
    EXPECT_EQ(On(frog->skeletonNode, 1), "p_angry");
    EXPECT_TRUE(frog->skeletonNode->getCurrent(1)->loop());
    frog->AddEatingCount(4, true);  // ignored once angry
    EXPECT_EQ(frog->eatenCount, 5);
}

TEST_F(FrogViewTest, TheConveyorsCarryShowsNoBanner) {
    stage->frogCount = 2;
    FrogSpr* frog = Frog();
    frog->AddEatingCount(7, false);
    EXPECT_TRUE(frog->angry);
    EXPECT_FALSE(BannerShown());
}

TEST_F(FrogViewTest, AFrogReachingItsLimitDuringTheClearStaysCalmUntilTheNextMeal) {
    stage->frogCount = 3;
    FrogSpr* frog = Frog();
    manager->turnStateType = GM_CLEAR;
    frog->AddEatingCount(4, true);
    EXPECT_EQ(frog->eatenCount, 4);
    EXPECT_FALSE(frog->angry);
    EXPECT_EQ(On(frog->skeletonNode, 1), "");
    manager->turnStateType = GM_IDLE;
    frog->AddEatingCount(1, true);
    EXPECT_TRUE(frog->angry);
}

// Eating lasts while "p_attack" plays; the idle comes back through a one-shot action the frame
// after, with the angry loop when angry.
TEST_F(FrogViewTest, TheAttackPlaysOnceAndTheIdleReturns) {
    std::vector<int> sounds;
    puzzle::SetSoundListener([&](int id) { sounds.push_back(id); });
    stage->frogCount = 1;
    FrogSpr* frog = Frog();
    frog->AddEatingCount(1, false);
    frog->StartEatingAni();
    frog->StartEatingAni();  // once at a time
    EXPECT_EQ(sounds, std::vector<int>{SOUND_FROG_EAT});
    EXPECT_TRUE(frog->eating);
    skeleton::TrackEntry* attack = frog->skeletonNode->getCurrent(0);
    ASSERT_EQ(attack->animationName(), "p_attack");
    EXPECT_FALSE(attack->loop());
    ASSERT_TRUE(FramesUntil([&] { return !frog->eating; }, 120));
    EXPECT_EQ(On(frog->skeletonNode, 0), "p_attack");  // still current in its completion's frame
    Frames(2);
    EXPECT_EQ(On(frog->skeletonNode, 0), "p_idle");
    EXPECT_EQ(On(frog->skeletonNode, 1), "p_angry");
    frog->ElectMotion();
    ASSERT_TRUE(FramesUntil([&] { return On(frog->skeletonNode, 0) == "p_idle"; }, 120));
    frog->StopAngryMotion();
    EXPECT_EQ(On(frog->skeletonNode, 1), "p_angry_end");
    EXPECT_TRUE(frog->angry);  // anger is never cleared by the view
    puzzle::SetSoundListener(nullptr);
}

// A completion whose track holds nothing any more does nothing.
TEST_F(FrogViewTest, ACompletionOnAnEmptyTrackDoesNothing) {
    FrogSpr* frog = Frog();
    frog->eating = true;
    frog->skeletonNode->clearTrack(0);
    frog->AnimationEnd(0);
    Frames(2);
    EXPECT_TRUE(frog->eating);
    EXPECT_EQ(On(frog->skeletonNode, 0), "");
}

// ---- Time bombs ----

using TimeBombViewTest = ViewTest;

engine::Label* LabelOf(TimeBombSpr* view) { return view->label.get(); }

TEST_F(TimeBombViewTest, TheCountdownLabelSitsBesideTheViewOnTheBoardLayer) {
    auto* bomb =
        static_cast<TimeBombSpr*>(Place(PieceSprManager::sGetPieceSpr(stage, PIECE_TIME_BOMB, COLOR_RED)));
    engine::Label* label = LabelOf(bomb);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), stage->boardLayer);
    EXPECT_EQ(label->getLocalZOrder(), 8);
    EXPECT_TRUE(label->isOutlineEnabled());
    EXPECT_EQ(label->getOutlineColor(), engine::Color4B(134, 105, 19, 255));
    EXPECT_EQ(label->getOutlineSize(), 1);
    bomb->setPosition(engine::Vec2(52.0f, 87.0f));
    EXPECT_EQ(label->getPosition(), engine::Vec2(60.0f, 77.0f));
    bomb->setPosition(17.0f, 17.0f);
    EXPECT_EQ(label->getPosition(), engine::Vec2(25.0f, 7.0f));
    bomb->setPositionX(100.0f);
    EXPECT_EQ(label->getPosition(), engine::Vec2(108.0f, 7.0f));
}

TEST_F(TimeBombViewTest, TheCountNeverGoesBelowZeroAndWarnsAtFiveOrLess) {
    auto* bomb =
        static_cast<TimeBombSpr*>(Place(PieceSprManager::sGetPieceSpr(stage, PIECE_TIME_BOMB, COLOR_RED)));
    bomb->SetTimeBombTime(-3);
    EXPECT_EQ(bomb->countdown, 0);
    EXPECT_EQ(LabelOf(bomb)->getString(), "0");
    bomb->SetTimeBombTime(7);
    bomb->OnPlayerMove();
    EXPECT_EQ(bomb->countdown, 6);
    EXPECT_EQ(stage->bombAnimCount, 0);
    bomb->OnPlayerMove();
    EXPECT_EQ(LabelOf(bomb)->getString(), "5");
    EXPECT_EQ(stage->bombAnimCount, 1);
    // The warning is an unlisted copy with the same count whose picture pulses inside its own pulse.
    TimeBombSpr* copy = nullptr;
    for (engine::Node* child : stage->boardLayer->getChildren()) {
        auto* t = dynamic_cast<TimeBombSpr*>(child);
        if (t && t != bomb) copy = t;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->registered);
    EXPECT_EQ(copy->countdown, 5);
    EXPECT_EQ(copy->getPosition(), bomb->getPosition());
    Frames(13);
    EXPECT_NEAR(copy->getScale(), 1.2f, 0.01f);
    EXPECT_NEAR(copy->skeletonNode->getScale(), 1.2f, 0.01f);
    Frames(40);
    EXPECT_EQ(stage->bombAnimCount, 0);
    bomb->SetTimeBombTime(0);
    bomb->OnPlayerMove();
    bomb->OnPlayerMove();
    EXPECT_EQ(bomb->countdown, 0);
    EXPECT_EQ(stage->bombAnimCount, 2);  // every move at 0 warns again
    // Each warning is a copy that pulses and goes, label and all; the phase's wait then ends.
    Frames(40);
    EXPECT_EQ(stage->bombAnimCount, 0);
    EXPECT_EQ(stage->timeBombSprs, std::vector<TimeBombSpr*>{bomb});
    int labels = 0;
    for (engine::Node* child : stage->boardLayer->getChildren())
        labels += dynamic_cast<engine::Label*>(child) ? 1 : 0;
    EXPECT_EQ(labels, 1);
}

TEST_F(TimeBombViewTest, OnlyARegisteredViewIsListedAndEveryLabelGoesWithItsView) {
    auto* listed =
        static_cast<TimeBombSpr*>(Place(PieceSprManager::sGetPieceSpr(stage, PIECE_TIME_BOMB, COLOR_RED)));
    auto* copy = Place(new TimeBombSpr(stage, PIECE_TIME_BOMB, COLOR_RED, false));
    EXPECT_EQ(stage->timeBombSprs, std::vector<TimeBombSpr*>{listed});
    engine::RefPtr<engine::Label> listedLabel(LabelOf(listed));
    engine::RefPtr<engine::Label> copyLabel(LabelOf(copy));
    copy->removeFromParent();
    Frames(2);
    EXPECT_EQ(copyLabel->getParent(), nullptr);
    EXPECT_EQ(stage->timeBombSprs, std::vector<TimeBombSpr*>{listed});
    listed->removeFromParent();
    Frames(2);
    EXPECT_EQ(listedLabel->getParent(), nullptr);
    EXPECT_TRUE(stage->timeBombSprs.empty());
}

// Without a controller the stage is going: its list and its layer are left alone.
TEST_F(TimeBombViewTest, AViewDestroyedAfterTheControllerLeavesListAndLabelAlone) {
    auto* bomb =
        static_cast<TimeBombSpr*>(Place(PieceSprManager::sGetPieceSpr(stage, PIECE_TIME_BOMB, COLOR_RED)));
    engine::RefPtr<engine::Label> label(LabelOf(bomb));
    engine::RefPtr<TimeBombSpr> last(bomb);
    bomb->removeFromParent();
    GameManager* saved = GameManager::s_pGM;
    GameManager::s_pGM = nullptr;
    last = nullptr;  // the view goes here
    GameManager::s_pGM = saved;
    Frames(2);
    EXPECT_EQ(label->getParent(), stage->boardLayer);
    EXPECT_EQ(stage->timeBombSprs.size(), 1u);
    stage->timeBombSprs.clear();
    label->removeFromParent();
}

// ---- Without skeleton data ----

TEST_F(PieceViewTest, WithoutSkeletonDataAViewHasNoSkeletonAndItsMotionsDoNothing) {
    env().putFile("/assets/spine/piece.json", "not a skeleton");
    SpineMgr::sReleaseSkeletonData();
    FrogSpr* frog = static_cast<FrogSpr*>(Place(PieceSprManager::sGetPieceSpr(stage, PIECE_FROG, COLOR_RED)));
    EXPECT_EQ(frog->skeletonNode, nullptr);
    EXPECT_TRUE(frog->getChildren().empty());
    for (const MotionCase& m : kMotions) m.run(frog);
    frog->StartEatingAni();
    frog->DelayElectMotion(0.0f);
    Frames(5);
    EXPECT_TRUE(frog->eating);  // nothing will end it, and nothing waits on it
    EXPECT_TRUE(engine::AssetLog::contains(engine::AssetKind::SKELETON, "spine/piece.json"));
    engine::AssetLog::clear();
}

}  // namespace
}  // namespace viewtest
