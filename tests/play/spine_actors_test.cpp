// The skeleton cache and its actors: indexes load once, on start or first use, and go together;
// the mascot's two idle cycles alternate by themselves and a clear returns to the one it was in;
// the hammer hides until used and after; the water figures and the treasure marker play their one
// animation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewTest.h"
#include "engine/core/Random.h"
#include "engine/ui/AssetLog.h"
#include "play/SpineActors.h"
#include "play/SpineMgr.h"
#include "puzzle/PuzzleLinks.h"
#include "skeleton/SkeletonData.h"

namespace viewtest {
namespace {

class SpineCacheTest : public ptest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SpineMgr::sReleaseSkeletonData();
    }
    void TearDown() override {
        SpineMgr::sReleaseSkeletonData();
        EngineTest::TearDown();
    }
};

TEST_F(SpineCacheTest, TheFirstThreeLoadAtStartAndTheRestOnFirstUse) {
    skeleton::LiveCounts before = skeleton::liveCounts();
    SpineMgr::sInitSkeletonData();
    EXPECT_EQ(SpineMgr::sLoadedCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(SpineMgr::s_pSkeletonData[i], nullptr);
        EXPECT_NE(SpineMgr::s_pAtlas[i], nullptr);
        EXPECT_NE(SpineMgr::s_pAttachmentLoader[i], nullptr);
    }
    const char* files[8] = {"spine/piece.json",     "spine/hammer.json", "spine/girl.json",
                            "spine/piece_eff.json", "spine/water.json",  "spine/clearwater.json",
                            "spine/sodaclear.json", "spine/t_goal.json"};
    const float scales[8] = {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 0.4f};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        skeleton::SkeletonData* data = SpineMgr::sGetSkeletonData(i);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getPath(), files[i]);
        EXPECT_FLOAT_EQ(data->getScale(), scales[i]);
        EXPECT_EQ(SpineMgr::sGetSkeletonData(i), data);  // loaded once
    }
    EXPECT_EQ(skeleton::liveCounts().data, before.data + 8);
    EXPECT_EQ(skeleton::liveCounts().atlases, before.atlases + 8);
    EXPECT_EQ(SpineMgr::sLoadedCount(), 8);
    EXPECT_EQ(engine::AssetLog::size(), 0u) << engine::AssetLog::describe();
}

TEST_F(SpineCacheTest, AnIndexOutsideTheTableGivesNoneAndLoadsNothing) {
    for (int index : {-1, 8, 100}) {
        EXPECT_EQ(SpineMgr::sGetSkeletonData(index), nullptr);
        EXPECT_EQ(SpineMgr::sLoadedCount(), 0);
    }
}

TEST_F(SpineCacheTest, AFailedLoadLeavesTheSlotEmptyAndTheNextRequestTriesAgain) {
    env().putFile("/assets/spine/water.json", "{ broken");
    skeleton::LiveCounts before = skeleton::liveCounts();
    EXPECT_EQ(SpineMgr::sGetSkeletonData(4), nullptr);
    EXPECT_EQ(SpineMgr::s_pAtlas[4], nullptr);
    EXPECT_EQ(skeleton::liveCounts().atlases, before.atlases);  // nothing half loaded is kept
    EXPECT_TRUE(engine::AssetLog::contains(engine::AssetKind::SKELETON, "spine/water.json"));
    env().putFile("/assets/spine/water.json",
                  R"({"format": "zo-skeleton", "animations": {"idle": {"duration": 1}}})");
    EXPECT_NE(SpineMgr::sGetSkeletonData(4), nullptr);
    engine::AssetLog::clear();
}

// The water variant without "clear1": a request for it gets a missing entry that completes within
// a frame, so nothing waits on it.
TEST_F(SpineCacheTest, TheWaterVariantWithoutItsClearStillCompletesAClearRequest) {
    useAssetFolder(std::string(TOV_SOURCE_DIR) + "/tests/fixtures/skeleton");
    skeleton::SkeletonData* data = SpineMgr::sGetSkeletonData(4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->findAnimation("clear1"), nullptr);
    EXPECT_NE(data->findAnimation("water_up"), nullptr);
    skeleton::SkeletonNode* water = skeleton::SkeletonNode::createWithData(data);
    scene()->addChild(water);
    std::vector<std::string> done;
    water->setCompleteListener([&](skeleton::TrackEntry* e) { done.push_back(e->animationName()); });
    EXPECT_TRUE(water->setAnimation(0, "clear1", false)->isMissing());
    step.tick();
    EXPECT_EQ(done, std::vector<std::string>{"clear1"});
    water->removeFromParent();
    engine::AssetLog::clear();
}

TEST_F(SpineCacheTest, ReleaseDisposesOfEverythingAndTheSharedState) {
    skeleton::LiveCounts before = skeleton::liveCounts();
    skeleton::ReleaseCounts released = skeleton::releaseCounts();
    for (int i = 0; i < 8; ++i) SpineMgr::sGetSkeletonData(i);
    SpineMgr::sReleaseSkeletonData();
    EXPECT_EQ(SpineMgr::sLoadedCount(), 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(SpineMgr::s_pAtlas[i], nullptr);
        EXPECT_EQ(SpineMgr::s_pAttachmentLoader[i], nullptr);
    }
    skeleton::LiveCounts after = skeleton::liveCounts();
    EXPECT_EQ(after.data, before.data);
    EXPECT_EQ(after.atlases, before.atlases);
    EXPECT_EQ(after.loaders, before.loaders);
    EXPECT_EQ(skeleton::releaseCounts().twoColorBatch, released.twoColorBatch + 1);
    EXPECT_EQ(skeleton::releaseCounts().runtimeStatics, released.runtimeStatics + 1);
    SpineMgr::sReleaseSkeletonData();  // again: nothing left to dispose of
    EXPECT_EQ(skeleton::liveCounts().data, before.data);
    EXPECT_EQ(SpineMgr::sLoadedCount(), 0);
}

// ---- Actors ----

class ActorTest : public SpineCacheTest {
protected:
    template <class T>
    T* Add() {
        T* actor = engine::make<T>();
        scene()->addChild(actor);
        return actor;
    }
    void Frames(int n) { step.ticks(n); }
    // Frames until the mascot's track 0 plays `name`; the frames taken, or -1.
    int Until(SpineClear* mascot, const std::string& name, int maxFrames) {
        for (int f = 0; f <= maxFrames; ++f) {
            if (On(mascot->skeletonNode, 0) == name) return f;
            step.tick();
        }
        return -1;
    }
};

TEST_F(ActorTest, TheCalmCycleLoopsIdle1ThenPlaysIdle2AfterSixToNineSeconds) {
    SpineClear* mascot = Add<SpineClear>();
    ASSERT_NE(mascot->skeletonNode, nullptr);
    EXPECT_EQ(mascot->skeletonNode->getSetupPoseCount(), 1);
    EXPECT_FALSE(mascot->worried);
    mascot->IdleMotion();
    EXPECT_TRUE(mascot->skeletonNode->getCurrent(0)->loop());
    std::vector<const skeleton::TrackEntry*> queue = mascot->skeletonNode->getQueue(0);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0]->animationName(), "idle2");
    EXPECT_GE(queue[0]->delay(), 6.0f);
    EXPECT_LT(queue[0]->delay(), 9.0f);
    for (int cycle = 0; cycle < 3; ++cycle) {
        int frames = Until(mascot, "idle2", 60 * 10);
        EXPECT_GE(frames, 6 * 60 - 1);
        EXPECT_LE(frames, 9 * 60 + 1);
        EXPECT_GE(Until(mascot, "idle1", 60 * 3), 0);  // and the calm cycle begins again
    }
}

TEST_F(ActorTest, TheWorriedCycleAlternatesIdle4AndIdle3) {
    SpineClear* mascot = Add<SpineClear>();
    mascot->IdleMotion();
    mascot->IdleMotion3();  // the moves run low
    EXPECT_EQ(On(mascot->skeletonNode, 0), "idle3");
    EXPECT_FALSE(mascot->worried);  // until idle3 has played
    ASSERT_GE(Until(mascot, "idle4", 60 * 3), 0);
    EXPECT_TRUE(mascot->worried);
    ASSERT_GE(Until(mascot, "idle3", 60 * 10), 6 * 60 - 1);
    ASSERT_GE(Until(mascot, "idle4", 60 * 3), 0);
    EXPECT_TRUE(mascot->worried);
}

TEST_F(ActorTest, AClearReturnsToTheCycleTheMascotWasIn) {
    std::vector<int> sounds;
    puzzle::SetSoundListener([&](int id) { sounds.push_back(id); });
    for (bool worried : {false, true}) {
        SCOPED_TRACE(worried ? "worried" : "calm");
        SpineClear* mascot = Add<SpineClear>();
        worried ? mascot->IdleMotion4() : mascot->IdleMotion();
        mascot->ClearMotion();
        EXPECT_EQ(On(mascot->skeletonNode, 0), "clear");
        ASSERT_GE(Until(mascot, worried ? "idle4" : "idle1", 60 * 3), 0);
        EXPECT_EQ(mascot->worried, worried);
        mascot->removeFromParent();
    }
    EXPECT_EQ(sounds, (std::vector<int>{SOUND_MISSION_CLEAR, SOUND_MISSION_CLEAR}));
    // A worried mascot told to idle is calm at once.
    SpineClear* mascot = Add<SpineClear>();
    mascot->IdleMotion4();
    mascot->IdleMotion();
    EXPECT_FALSE(mascot->worried);
    EXPECT_EQ(On(mascot->skeletonNode, 0), "idle1");
    puzzle::SetSoundListener(nullptr);
}

TEST_F(ActorTest, TheCelebrationJumpsSoundTheLevelClearAndTheMirrorFlips) {
    std::vector<int> sounds;
    puzzle::SetSoundListener([&](int id) { sounds.push_back(id); });
    SpineClear* mascot = Add<SpineClear>();
    mascot->JumpMotion();
    EXPECT_EQ(On(mascot->skeletonNode, 0), "jump");
    mascot->JumpMotion2();
    EXPECT_EQ(On(mascot->skeletonNode, 0), "jump2");
    EXPECT_EQ(sounds, (std::vector<int>{SOUND_LEVEL_CLEAR, SOUND_LEVEL_CLEAR}));
    mascot->SetFlipX();
    EXPECT_TRUE(mascot->skeletonNode->isFlipX());
    puzzle::SetSoundListener(nullptr);
}

TEST_F(ActorTest, TheHammerShowsForItsBlowAndHidesHalfASecondAfter) {
    SpineHammer* hammer = Add<SpineHammer>();
    skeleton::SkeletonNode* node = hammer->skeletonNode;
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->isVisible());
    Frames(30);
    EXPECT_FALSE(node->isVisible());
    node->setOpacity(0);
    hammer->IdleMotion();
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 255);
    const float blow = node->getCurrent(0)->duration();
    step.runFor(blow);
    EXPECT_TRUE(node->isVisible());
    int frames = 0;
    while (node->isVisible() && frames < 120) {
        step.tick();
        frames += 1;
    }
    // The next frame's one-shot, the fade's first step, then 0.5 s.
    EXPECT_EQ(frames, 1 + 1 + 30);
    EXPECT_EQ(node->getOpacity(), 0);
    hammer->SetFlipX(true);
    EXPECT_TRUE(node->isFlipX());
    hammer->SetFlipX(false);
    EXPECT_FALSE(node->isFlipX());
}

TEST_F(ActorTest, TheWaterFiguresAndTheTreasureMarkerPlayTheirAnimation) {
    std::vector<int> sounds;
    puzzle::SetSoundListener([&](int id) { sounds.push_back(id); });
    SpineClearWater* water = Add<SpineClearWater>();
    water->ClearWaterMotion();
    EXPECT_EQ(On(water->skeletonNode, 0), "clearwater");
    EXPECT_EQ(sounds, std::vector<int>{SOUND_OCEAN_CLEAR});
    SpineSodaClear* soda = Add<SpineSodaClear>();
    EXPECT_FALSE(soda->skeletonNode->isVisible());
    soda->SodaClearMotion();
    EXPECT_TRUE(soda->skeletonNode->isVisible());
    EXPECT_EQ(On(soda->skeletonNode, 0), "sodaclear");
    TreasureGoal* marker = Add<TreasureGoal>();
    EXPECT_EQ(On(marker->skeletonNode, 0), "t_goal");
    EXPECT_TRUE(marker->skeletonNode->getCurrent(0)->loop());
    EXPECT_EQ(marker->skeletonNode->getPosition(), engine::Vec2::ZERO);
    Frames(300);
    EXPECT_EQ(On(marker->skeletonNode, 0), "t_goal");
    puzzle::SetSoundListener(nullptr);
}

// Without skeleton data an actor has no skeleton node and its motions do nothing.
TEST_F(ActorTest, WithoutSkeletonDataTheActorsHaveNoSkeleton) {
    env().putFile("/assets/spine/girl.json", "[]");
    env().putFile("/assets/spine/hammer.json", "[]");
    SpineClear* mascot = Add<SpineClear>();
    SpineHammer* hammer = Add<SpineHammer>();
    EXPECT_EQ(mascot->skeletonNode, nullptr);
    EXPECT_EQ(hammer->skeletonNode, nullptr);
    mascot->IdleMotion();
    mascot->ClearMotion();
    mascot->SetFlipX();
    hammer->IdleMotion();
    Frames(60 * 10);
    EXPECT_TRUE(mascot->getChildren().empty());
    engine::AssetLog::clear();
}

}  // namespace
}  // namespace viewtest
