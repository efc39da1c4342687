// The score gauge: star marks at their thresholds, the bar's fill, stars lit once each, and a
// level without thresholds.
#include "puzzle/Gauge.h"

#include <gtest/gtest.h>

#include <vector>

#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "support/EngineTest.h"

namespace ptest {
namespace {

class GaugeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gauge = new Gauge();
        scene()->addChild(gauge);
        gauge->release();
        gauge->barWidth = 200.0f;
        puzzle::SetSoundListener([this](int id) { sounds.push_back(id); });
    }
    void TearDown() override {
        puzzle::SetSoundListener(nullptr);
        gauge = nullptr;
        EngineTest::TearDown();
    }
    Gauge* gauge = nullptr;
    std::vector<int> sounds;
};

TEST_F(GaugeTest, StarMarksSitAtTheirShareOfTheThirdThreshold) {
    const int thresholds[3] = {1000, 2000, 3000};
    gauge->InitGaugeScore(thresholds);
    EXPECT_NEAR(gauge->stars[0]->getPositionX(), 66.67f, 0.01f);
    EXPECT_NEAR(gauge->stars[1]->getPositionX(), 133.33f, 0.01f);
    EXPECT_FLOAT_EQ(gauge->stars[2]->getPositionX(), 200.0f);
    EXPECT_FLOAT_EQ(gauge->stars[0]->getPositionY(), 4.0f);
    for (engine::Node* star : gauge->stars) EXPECT_FALSE(star->isVisible());
    EXPECT_FLOAT_EQ(gauge->bar->GetPercentage(), 0.0f);
    gauge->SetGaugeScore(1500);
    EXPECT_FLOAT_EQ(gauge->bar->GetPercentage(), 50.0f);
    gauge->SetGaugeScore(3000);
    EXPECT_FLOAT_EQ(gauge->bar->GetPercentage(), 100.0f);
}

TEST_F(GaugeTest, AJumpPastTheThirdThresholdLightsEveryStarOnceInOrder) {
    const int thresholds[3] = {1000, 2000, 3000};
    gauge->InitGaugeScore(thresholds);
    gauge->OnAchieveStar(2);
    EXPECT_EQ(sounds, (std::vector<int>{SOUND_STAR1, SOUND_STAR2, SOUND_STAR3}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(gauge->starShown[i]);
        EXPECT_TRUE(gauge->stars[i]->isVisible());
    }
    gauge->OnAchieveStar(2);
    gauge->OnAchieveStar(0);
    EXPECT_EQ(sounds.size(), 3u);
    EXPECT_EQ(gauge->starIndex, 2);
}

TEST_F(GaugeTest, ALowerStarAfterAHigherOneChangesNothing) {
    const int thresholds[3] = {10, 20, 30};
    gauge->InitGaugeScore(thresholds);
    gauge->OnAchieveStar(1);
    EXPECT_EQ(sounds, (std::vector<int>{SOUND_STAR1, SOUND_STAR2}));
    gauge->OnAchieveStar(0);
    EXPECT_EQ(gauge->starIndex, 1);
    EXPECT_FALSE(gauge->starShown[2]);
    EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(GaugeTest, ALevelWithoutThresholdsNeverDividesByZero) {
    const int none[3] = {0, 0, 0};
    gauge->InitGaugeScore(none);
    for (engine::Node* star : gauge->stars) EXPECT_FLOAT_EQ(star->getPositionX(), 200.0f);
    gauge->SetGaugeScore(0);
    EXPECT_FLOAT_EQ(gauge->bar->GetPercentage(), 0.0f);
    gauge->SetGaugeScore(40);
    EXPECT_FLOAT_EQ(gauge->bar->GetPercentage(), 100.0f);

    const int negative[3] = {-5, 0, -1};
    gauge->InitGaugeScore(negative);
    gauge->SetGaugeScore(10);
    EXPECT_FLOAT_EQ(gauge->bar->GetPercentage(), 100.0f);
}

}  // namespace
}  // namespace ptest
