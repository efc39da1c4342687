// The score gauge: star marks at their thresholds along the bar's picture, the bar's fill from the
// left, stars lit once each, and a level without thresholds.
#include "puzzle/Gauge.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Sprite.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "support/EngineTest.h"

namespace ptest {
namespace {

// Drives one gauge in a scene and reads back its bar, its star marks and the sounds it plays.
// InitGaugeScore comes before any score or star, because the third threshold sets the scale for
// both the marks and the fill. SetGaugeScore then moves the bar, and OnAchieveStar lights stars.
// Each sound id lands in the sounds list in the order played, so that list shows both the order of
// the stars and that none is lit twice.
class GaugeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gauge = new Gauge();
        scene()->addChild(gauge);
        // The scene holds the gauge from here on, so the test gives up its own reference and must
        // not delete the pointer.
        gauge->release();
        // The bar is as long as its picture.
        width = gauge->bar->getSprite()->getContentSize().width;
        puzzle::SetSoundListener([this](int id) { sounds.push_back(id); });
    }
    void TearDown() override {
        // The listener captures this fixture; left in place, it would write to the sounds list
        // after the fixture is destroyed.
        puzzle::SetSoundListener(nullptr);
        gauge = nullptr;
        EngineTest::TearDown();
    }
    Gauge* gauge = nullptr;
    float width = 0.0f;
    std::vector<int> sounds;
};

TEST_F(GaugeTest, TheBarIsItsPictureFillingFromTheLeft) {
    engine::Sprite* picture = gauge->bar->getSprite();
    EXPECT_EQ(picture->getResourceName(), "play/gauge.png");
    EXPECT_FALSE(picture->isPlaceholder());
    EXPECT_GT(width, 0.0f);
    EXPECT_FLOAT_EQ(gauge->barWidth, width);
    EXPECT_EQ(gauge->bar->getContentSize(), picture->getContentSize());
    EXPECT_EQ(gauge->bar->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(gauge->bar->getPosition(), engine::Vec2(0.0f, 0.0f));

    const int thresholds[3] = {1000, 2000, 3000};
    gauge->InitGaugeScore(thresholds);
    gauge->SetGaugeScore(750);
    const engine::Rect filled = gauge->bar->getFilledRect();
    EXPECT_FLOAT_EQ(filled.origin.x, 0.0f);
    // 750 of 3000 is a quarter, so the filled part is a quarter of the picture's width at its full
    // height.
    EXPECT_FLOAT_EQ(filled.size.width, width / 4.0f);
    EXPECT_FLOAT_EQ(filled.size.height, picture->getContentSize().height);
}

TEST_F(GaugeTest, StarMarksSitAtTheirShareOfTheThirdThreshold) {
    const int thresholds[3] = {1000, 2000, 3000};
    gauge->InitGaugeScore(thresholds);
    // 1000 / 3000 puts the first mark a third of the way along, and the last threshold falls
    // exactly on the bar's end.
    EXPECT_NEAR(gauge->stars[0]->getPositionX(), width / 3.0f, 0.01f);
    EXPECT_NEAR(gauge->stars[1]->getPositionX(), width * 2.0f / 3.0f, 0.01f);
    EXPECT_FLOAT_EQ(gauge->stars[2]->getPositionX(), width);
    EXPECT_FLOAT_EQ(gauge->stars[0]->getPositionY(), 4.0f);
    for (engine::Sprite* star : gauge->stars) {
        EXPECT_EQ(star->getResourceName(), "play/score_star.png");
        EXPECT_FALSE(star->isPlaceholder());
        EXPECT_FALSE(star->isVisible());
    }
    EXPECT_FLOAT_EQ(gauge->bar->getPercentage(), 0.0f);
    gauge->SetGaugeScore(1500);
    EXPECT_FLOAT_EQ(gauge->bar->getPercentage(), 50.0f);
    gauge->SetGaugeScore(3000);
    EXPECT_FLOAT_EQ(gauge->bar->getPercentage(), 100.0f);
}

TEST_F(GaugeTest, AJumpPastTheThirdThresholdLightsEveryStarOnceInOrder) {
    const int thresholds[3] = {1000, 2000, 3000};
    gauge->InitGaugeScore(thresholds);
    // Only index 2 is reported, yet stars 0 and 1 must light first, each with its own sound.
    gauge->OnAchieveStar(2);
    EXPECT_EQ(sounds, (std::vector<int>{SOUND_STAR1, SOUND_STAR2, SOUND_STAR3}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(gauge->starShown[i]);
        EXPECT_TRUE(gauge->stars[i]->isVisible());
    }
    // Repeating the top star or reporting a lower one adds no sound, and starIndex stays at 2.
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
    // With a third threshold of 0 there is no share to compute, so all three marks go to the bar's
    // end.
    for (engine::Sprite* star : gauge->stars) EXPECT_FLOAT_EQ(star->getPositionX(), width);
    gauge->SetGaugeScore(0);
    EXPECT_FLOAT_EQ(gauge->bar->getPercentage(), 0.0f);
    // Without a scale the bar is either empty or full: score 0 gives 0 percent and 40 gives 100.
    gauge->SetGaugeScore(40);
    EXPECT_FLOAT_EQ(gauge->bar->getPercentage(), 100.0f);

    // A plain division by the third value would give 10 / -1, a negative fill; a threshold below
    // zero is handled like zero instead.
    const int negative[3] = {-5, 0, -1};
    gauge->InitGaugeScore(negative);
    gauge->SetGaugeScore(10);
    EXPECT_FLOAT_EQ(gauge->bar->getPercentage(), 100.0f);
}

}  // namespace
}  // namespace ptest
