// Board effects: each fragment, line and piece effect removes itself at its time; the drop arrow
// walks its chain; a goal counter shows its count or percentage, its clear mark and its gain pulse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewTest.h"
#include "data/DataMgr.h"
#include "data/ScrambleParams.h"
#include "data/ZoDataRecords.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/SpriteFrameCache.h"
#include "play/BoardEffects.h"
#include "play/CollectSpr.h"
#include "play/DropLine.h"
#include "play/GameScene.h"
#include "play/SpineActors.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/PuzzleTypes.h"

namespace viewtest {
namespace {

// One path record: (flight, fade) in ms; the points only move the fragment.
std::string PathRecord(int key, int flightMs, int fadeMs) {
    std::string bytes(40, '\0');
    auto* p = reinterpret_cast<unsigned char*>(&bytes[0]);
    const int32_t fields[10] = {key, 5, 10, 10, 20, 15, 30, 90, flightMs, fadeMs};
    for (int i = 0; i < 10; ++i) WriteLE32(p + 4 * i, fields[i]);
    return bytes;
}

class EffectTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("px/break.plist");
    }
    void TearDown() override {
        data.reset();
        ViewTest::TearDown();
    }
    // The three tables with 16 records each of one flight and fade (an empty table for a
    // negative flight), then the data manager that reads them.
    void UseTables(int breakMs, int goldMs, int bottleMs, int fadeMs) {
        const std::pair<const char*, int> tables[] = {{"data/bezier_break.data", breakMs},
                                                      {"data/bezier_gold.data", goldMs},
                                                      {"data/bezier_bottle.data", bottleMs}};
        for (const auto& [path, ms] : tables) {
            std::string bytes;
            for (int key = 1; ms >= 0 && key <= 16; ++key) bytes += PathRecord(key, ms, fadeMs);
            bytes += std::string(2, '\0');
            scramble::Scramble(scramble::kTableSet, reinterpret_cast<const uint8_t*>(bytes.data()),
                               reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
            env().putFile("/assets/" + std::string(path), bytes);
        }
        data = std::make_unique<DataMgr>();
        engine::AssetLog::clear();  // the controller's labels were made before the fonts were known
    }
    // Frames until node has left its parent, at most maxFrames; the frames it took, or -1. The
    // caller keeps the node alive if it looks at it afterwards.
    int FramesUntilGone(engine::Node* node, int maxFrames) {
        engine::RefPtr<engine::Node> keep(node);
        for (int f = 1; f <= maxFrames; ++f) {
            Frame();
            if (!node->getParent()) return f;
        }
        return -1;
    }

    std::unique_ptr<DataMgr> data;
};

struct FragmentCase {
    int effect;
    int frames;  // to removal: first step + flight + 0.1 s
};

TEST_F(EffectTest, FragmentsFlyOnTheirTablesPathAndGo) {
    UseTables(500, 300, 700, 100);
    const FragmentCase cases[] = {
        {2, 1 + 30 + 6},   {100, 1 + 18 + 6}, {200, 1 + 30 + 6},
        {201, 1 + 42 + 6}, {206, 1 + 42 + 6}, {207, 1 + 30 + 6},
    };
    for (const FragmentCase& c : cases) {
        SCOPED_TRACE("effect " + std::to_string(c.effect));
        for (int fragment = 0; fragment < 4; ++fragment) {
            auto* bit = Place(new BreakSpr(c.effect, fragment));
            EXPECT_EQ(bit->getResourceName(),
                      "break_" + std::to_string(c.effect) + "_" + std::to_string(fragment + 1) + ".png");
            ASSERT_TRUE(bit->path);
            int record = bit->path.Number();
            EXPECT_EQ((record - 1) % 4, fragment);   // one of the fragment's four paths
            engine::RefPtr<engine::Node> hold(bit);  // the checks below read it after its removal
            EXPECT_EQ(FramesUntilGone(bit, 120), c.frames);
            EXPECT_EQ(bit->getRotation(), 90.0f);
            EXPECT_EQ(bit->getOpacity(), 0);
        }
    }
    // Only the effects no requester uses have no fragment pictures.
    for (const engine::AssetLogEntry& e : engine::AssetLog::entries())
        EXPECT_TRUE(e.name.rfind("break_200_", 0) == 0 || e.name.rfind("break_207_", 0) == 0) << e.name;
    engine::AssetLog::clear();
}

TEST_F(EffectTest, AFragmentWithoutAPathSitsStillVanishesAtHalfASecondAndGoes) {
    UseTables(-1, -1, -1, 0);
    auto* bit = Place(new BreakSpr(2, 0));
    bit->setPosition(50.0f, 60.0f);
    EXPECT_FALSE(bit->path);
    step.tick();
    step.runFor(0.45);
    EXPECT_EQ(bit->getOpacity(), 255);
    EXPECT_EQ(bit->getPosition(), engine::Vec2(50.0f, 60.0f));
    step.runFor(0.06);
    EXPECT_EQ(bit->getOpacity(), 0);
    EXPECT_EQ(bit->getPosition(), engine::Vec2(50.0f, 60.0f));
    EXPECT_EQ(bit->getRotation(), 0.0f);
    EXPECT_EQ(FramesUntilGone(bit, 20), 5);  // at 0.6 s
}

// A fade longer than the flight starts with the flight, never before it.
TEST_F(EffectTest, AFadeLongerThanItsFlightStartsAtOnce) {
    UseTables(200, 200, 200, 600);
    auto* bit = Place(new BreakSpr(3, 1));
    EXPECT_EQ(bit->FadeDelay(), 0.0f);
    step.tick();
    step.runFor(0.1);
    EXPECT_LT(bit->getOpacity(), 255);
    EXPECT_GT(bit->getOpacity(), 200);  // a sixth of the fade
}

TEST_F(EffectTest, ALineEffectSweepsBothWaysWithItsTailsAndGoesAtOneAndAHalfSeconds) {
    new GameScene(SCENE_GAME, 0);  // the current scene, whose particle cache makes the tails
    auto* line = Place(new LineEffect("play/line_eff_3.png"));
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* streak = line->streaks[i];
        EXPECT_EQ(streak->getResourceName(), "play/line_eff_3.png");
        EXPECT_EQ(streak->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
        EXPECT_FLOAT_EQ(streak->getScale(), 1.2f);
        EXPECT_FLOAT_EQ(streak->getRotation(), i == 0 ? 0.0f : 180.0f);
        ASSERT_EQ(streak->getChildrenCount(), 1u);
        auto* tail = dynamic_cast<engine::ParticleSystemQuad*>(streak->getChildren()[0]);
        ASSERT_NE(tail, nullptr);
        EXPECT_EQ(tail->getPositionType(), engine::ParticleSystemQuad::PositionType::FREE);
        EXPECT_EQ(tail->getPosition(), engine::Vec2(10.0f, 0.0f));
    }
    engine::RefPtr<engine::Sprite> first(line->streaks[0]);
    EXPECT_EQ(FramesUntilGone(line, 200), 1 + 90);  // the first step, then 1.5 s
    EXPECT_NEAR(first->getPositionY(), 700.0f, 0.01f);
    ZoScene::s_pNowScene->release();
}

TEST_F(EffectTest, APieceEffectPlaysItsTwoMotionsWithTheirSoundsAndGoesAt2Point7Seconds) {
    struct {
        int colour;
        bool straight;
        const char* skin;
        const char* first;
        const char* second;
    } const cases[] = {{1, true, "l_red", "linebomb_y", "linebomb_x"},
                       {6, false, "l_orange", "linebomb_z1", "linebomb_z2"},
                       {0, true, "l_red", "linebomb_y", "linebomb_x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        std::vector<std::pair<int, int>> sounds;  // frame, id
        int frames = 0;
        puzzle::SetSoundListener([&](int id) { sounds.push_back({frames, id}); });
        auto* effect = Place(new PieceEffect(c.colour, c.straight));
        ASSERT_NE(effect->skeletonNode, nullptr);
        EXPECT_EQ(effect->skeletonNode->getSkin(), c.skin);
        EXPECT_EQ(On(effect->skeletonNode, 0), c.first);
        engine::RefPtr<PieceEffect> keep(effect);
        while (effect->getParent() && frames < 200) {
            frames += 1;
            Frame();
            if (frames == 1 + 84) {
                EXPECT_EQ(On(effect->skeletonNode, 0), c.second);
            } else if (frames == 1 + 83) {
                EXPECT_EQ(On(effect->skeletonNode, 0), c.first);
            }
        }
        // First step, 1.4 s, then 1.3 s and the removal.
        EXPECT_EQ(frames, 1 + 84 + 78 + 1);
        const std::vector<std::pair<int, int>> expected = {{0, SOUND_BIG_LINE_READY},
                                                           {1 + 36, SOUND_LINE},
                                                           {1 + 84, SOUND_BIG_LINE_READY},
                                                           {1 + 114, SOUND_LINE}};
        EXPECT_EQ(sounds, expected);
        puzzle::SetSoundListener(nullptr);
    }
}

TEST_F(EffectTest, ADropArrowWalksItsChainOnceAtATime) {
    Load(ptest::UniformBoard("1"));
    auto* arrow = Place(new DropLine(stage));
    EXPECT_FALSE(arrow->isVisible());
    EXPECT_EQ(arrow->getResourceName(), "play/drop_direction.png");
    At(2, 5)->dropDir = DROP_DOWN;
    At(2, 4)->dropDir = DROP_RIGHT;
    At(3, 4)->dropDir = DROP_UP;
    arrow->cells = {At(2, 5), At(2, 4), At(3, 4)};
    EXPECT_EQ(arrow->GetDropBoard(2), At(3, 4));
    EXPECT_EQ(arrow->GetDropBoard(3), nullptr);
    EXPECT_EQ(arrow->GetDropBoard(-1), nullptr);
    arrow->StartAnimateDropLine();
    const float rotations[3] = {180.0f, 90.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(arrow->isVisible());
        EXPECT_EQ(arrow->step, i);
        EXPECT_EQ(arrow->getPosition(), stage->PositionForBoard(&arrow->cells[i]->pt));
        EXPECT_EQ(arrow->getRotation(), rotations[i]);
        if (i == 1) {
            arrow->StartAnimateDropLine();  // a walk is running: nothing changes
            EXPECT_EQ(arrow->step, 1);
        }
        Frames(7);  // the first step of the wait, then 0.1 s
    }
    EXPECT_EQ(arrow->step, -1);
    EXPECT_FALSE(arrow->isVisible());
    // The piece under the arrow pulsed and is back at its size.
    EXPECT_FLOAT_EQ(At(2, 5)->piece->sprite->getScale(), 1.0f);
}

TEST_F(EffectTest, TheArrowPulsesThePieceItStandsOn) {
    Load(ptest::UniformBoard("1"));
    auto* arrow = Place(new DropLine(stage));
    arrow->cells = {At(4, 4)};
    arrow->StartAnimateDropLine();
    Frames(7);
    EXPECT_NEAR(At(4, 4)->piece->sprite->getScale(), 1.2f, 0.01f);
    Frames(12);
    EXPECT_NEAR(At(4, 4)->piece->sprite->getScale(), 1.0f, 0.01f);
}

struct CountCase {
    int goalKind;
    int remain;
    int total;
    const char* text;
    bool labelShown;
    bool markShown;
    bool mascotClears;
};

TEST_F(EffectTest, AGoalCounterShowsItsCountOrPercentage) {
    const CountCase cases[] = {
        {MISSION_COLOR, 12, 20, "12", true, false, false}, {MISSION_COLOR, 0, 20, "0", false, true, true},
        {MISSION_GOLD, 0, 0, "0%", true, false, false},    {MISSION_GOLD, 3, 10, "70%", true, false, false},
        {MISSION_GOLD, 2, 3, "33%", true, false, false},   {MISSION_GOLD, 0, 10, "100%", true, false, true},
    };
    ASSERT_NE(manager->spineClear, nullptr);
    for (const CountCase& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        manager->spineClear->IdleMotion();
        auto* counter = Place(new CollectSpr("play/m_gold.png", c.goalKind));
        EXPECT_EQ(counter->percent, c.goalKind == MISSION_GOLD);
        EXPECT_FLOAT_EQ(counter->icon->getScale(), 0.7f);
        EXPECT_EQ(counter->label->getPosition(), engine::Vec2(12.0f, -6.0f));
        EXPECT_EQ(counter->label->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
        counter->SetRemainCount(c.remain, c.total);
        EXPECT_EQ(counter->label->getString(), c.text);
        EXPECT_EQ(counter->label->isVisible(), c.labelShown);
        EXPECT_EQ(counter->clearMark->isVisible(), c.markShown);
        EXPECT_EQ(counter->clearMark->getResourceName(), "play/mission_clear.png");
        EXPECT_EQ(On(manager->spineClear->skeletonNode, 0), c.mascotClears ? "clear" : "idle1");
        counter->removeFromParent();
    }
}

TEST_F(EffectTest, AGainPulsesTheIconOnceAtATime) {
    struct {
        int goalKind;
        bool slow;
        int frames;  // first step, two steps of 0.06 s or 0.1 s, the end's step
    } const cases[] = {{MISSION_COLOR, false, 1 + 4 + 4},
                       {MISSION_COLOR, true, 1 + 6 + 6},
                       {MISSION_GOLD, false, 1 + 6 + 6}};
    for (const auto& c : cases) {
        auto* counter = Place(new CollectSpr("play/m_gold.png", c.goalKind));
        counter->AnimateGain(c.slow);
        EXPECT_TRUE(counter->animating);
        counter->AnimateGain(c.slow);  // ignored while the pulse runs
        EXPECT_EQ(counter->icon->getNumberOfRunningActions(), 1u);
        int frames = 0;
        float top = 0.0f;
        while (counter->animating && frames < 60) {
            Frame();
            frames += 1;
            top = std::max(top, counter->icon->getScale());
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_NEAR(top, 1.2f, 0.06f);  // sampled once a frame
        EXPECT_FLOAT_EQ(counter->icon->getScale(), 0.7f);
        counter->removeFromParent();
    }
}

}  // namespace
}  // namespace viewtest
