// The water goal's view: the water rising to each level, the bubbles on their lanes fading above
// the surface, and a clear callback that runs exactly once whatever the skeleton does.
#include <gtest/gtest.h>

#include "ViewTest.h"
#include "data/PathData.h"
#include "engine/ui/Sprite.h"
#include "play/OceanWater.h"
#include "play/SpineMgr.h"
#include "skeleton/SkeletonNode.h"

namespace {

using OceanWaterTest = viewtest::ViewTest;

TEST_F(OceanWaterTest, TheWaterRisesToEachLevelAndTheLanesFollowTheSurface) {
    OceanWater* water = Place(new OceanWater());
    ASSERT_NE(water->skeletonNode, nullptr);
    EXPECT_EQ(viewtest::On(water->skeletonNode, 0), "idle");
    for (OceanBubbleSpline* lane : water->lanes) EXPECT_EQ(lane->surface, 0.0f);
    // Rows 0 and 1 under water: levels 35r + 70.
    for (float level : {70.0f, 105.0f}) {
        water->WaterUp(level, false);
        EXPECT_EQ(viewtest::On(water->skeletonNode, 0), "water_up");
        for (OceanBubbleSpline* lane : water->lanes) EXPECT_EQ(lane->surface, level);
        play(0.25);
        EXPECT_EQ(water->skeletonNode->getPosition(), engine::Vec2(0, level));
    }
}

TEST_F(OceanWaterTest, BubblesFollowTheirPathsAndFadeAboveTheSurface) {
    stSplineBubble record;
    for (int i = 0; i < 4; ++i) {
        record.delay[i] = i == 3 ? -500 : 0;  // a negative delay counts as none
        record.time[i] = 1000;
        record.scale[i] = 100;
        record.points[i] = {{0, 0}, {0, 100}};
    }
    record.points[1].clear();  // no path: the bubble waits its time where it is
    OceanWater* water = Place(new OceanWater());
    OceanBubbleSpline* lane = water->lanes[0];
    lane->data = &record;
    lane->surface = 50.0f;
    lane->MoveAction();
    play(0.5);
    EXPECT_NEAR(lane->bubbles[0]->getPositionY(), 50.0f, 3.0f);
    EXPECT_NEAR(lane->bubbles[3]->getPositionY(), 50.0f, 3.0f) << "started at once";
    EXPECT_EQ(lane->bubbles[1]->getPosition(), engine::Vec2::ZERO);
    play(0.2);
    EXPECT_TRUE(lane->faded[0]) << "above the surface";
    EXPECT_FALSE(lane->faded[1]) << "still at the bottom";
    // Every flight ends after its second, the pathless one too: the next group starts.
    play(0.4);
    EXPECT_EQ(lane->finished, 0);
    EXPECT_FALSE(lane->faded[0]);
    EXPECT_EQ(lane->bubbles[0]->getOpacity(), 255);
}

TEST_F(OceanWaterTest, TheClearCallbackRunsOnceWhenClear1EndsOrAfterTheFallback) {
    OceanWater* water = Place(new OceanWater());
    int calls = 0;
    water->ShowClearMotion([&] { ++calls; });
    EXPECT_EQ(viewtest::On(water->skeletonNode, 1), "clear1");
    ASSERT_TRUE(step.runUntil([&] { return calls > 0; }, 6 * 60, "clear1 to end"));
    play(6.0);
    EXPECT_EQ(calls, 1) << "the fallback does not call again";

    // "clear1" taken off its track before it completes: the fallback calls back after 5 s, once.
    calls = 0;
    water->ShowClearMotion([&] { ++calls; });
    water->skeletonNode->clearTrack(1);
    play(4.9);
    EXPECT_EQ(calls, 0);
    play(0.2);
    EXPECT_EQ(calls, 1);
    play(6.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(OceanWaterTest, WithoutTheWaterSkeletonTheClearCallsBackAtOnce) {
    OceanWater* water = Place(new OceanWater());
    water->skeletonNode = nullptr;  // as when the skeleton file is missing
    int calls = 0;
    water->ShowClearMotion([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    play(6.0);
    EXPECT_EQ(calls, 1);
}

}  // namespace
