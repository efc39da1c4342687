// The clear celebrations: the mascot's two seconds before the clear goes on, touches swallowed
// meanwhile, and the water overlay's timeline.
#include <gtest/gtest.h>

#include "play/GameScene.h"
#include "play/PlayPopups.h"
#include "play/SpineActors.h"
#include "puzzle/Board.h"
#include "puzzle_turn/TurnTest.h"
#include "support/Inject.h"

namespace ptest {
namespace {

using CelebrationTest = PlayTest;

int Mascots(engine::Node* overlay) {
    int n = 0;
    for (engine::Node* child : overlay->getChildren()) n += dynamic_cast<SpineClear*>(child) != nullptr;
    return n;
}

TEST_F(CelebrationTest, TheMascotJumpsTwoSecondsSwallowingTouchesThenTheClearGoesOn) {
    Start(OneStageLevel(OneLineBoard(), 10, {GoalScript{MISSION_COLOR, COLOR_RED, 3}}));
    WaitForTurn();
    driver->Drag(At(2, 8), At(2, 7));
    GameScene* play = driver->scene();
    ASSERT_TRUE(driver->RunUntil([play] { return play->m_pClearSpinePopup != nullptr; }, 600));
    const int shown = driver->frames;
    EXPECT_EQ(Mascots(play->m_pClearSpinePopup), 1);
    EXPECT_FALSE(gm()->celebrated);

    // A touch on the board is taken by the overlay.
    const engine::Vec2 cell = gm()->curStage->WorldPositionForBoard(&At(4, 4)->pt);
    touchBegan(0, cell);
    EXPECT_EQ(gm()->curStage->touchCell.x, -1);
    touchEnded(0, cell);

    ASSERT_TRUE(driver->RunUntil([this] { return gm()->celebrated; }, 300));
    EXPECT_NEAR(driver->frames - shown, 120, 2) << "two seconds at 60 frames a second";
    EXPECT_EQ(play->m_pClearSpinePopup, nullptr);
    EXPECT_TRUE(gm()->bonusStarted);
}

// A second request while the overlay shows adds a mascot; the first timer ends the overlay.
TEST_F(CelebrationTest, ASecondRequestAddsAMascotAndTheFirstTimerEndsBoth) {
    Start(OneStageLevel(OneLineBoard(), 10, {GoalScript{MISSION_COLOR, COLOR_RED, 3}}));
    GameScene* play = driver->scene();
    play->ShowClearSpinePopup(false);
    Frames(30);
    play->ShowClearSpinePopup(true);
    EXPECT_EQ(Mascots(play->m_pClearSpinePopup), 2);
    EXPECT_TRUE(play->m_pClearSpinePopup->secondJump);
    ASSERT_TRUE(driver->RunUntil([play] { return play->m_pClearSpinePopup == nullptr; }, 130));
    EXPECT_NEAR(driver->frames, 120, 3);
    Frames(60);  // past the second mascot's two seconds: nothing left to fire
    EXPECT_EQ(play->m_pClearSpinePopup, nullptr);
}

TEST_F(CelebrationTest, TheWaterOverlayPlaysWaterThenSodaThenCallsBackOnce) {
    Start(OneStageLevel(OneLineBoard(), 10, {GoalScript{MISSION_COLOR, COLOR_RED, 3}}));
    GameScene* play = driver->scene();
    int calls = 0, at = -1;
    const int start = driver->frames;
    play->ShowClearWaterSpinePopup([&] {
        ++calls;
        at = driver->frames;
        play->HideClearWaterSpinePopup();
    });
    ASSERT_NE(play->m_pClearWaterSpinePopup, nullptr);
    bool water = false, soda = false;
    for (engine::Node* child : play->m_pClearWaterSpinePopup->getChildren()) {
        water |= dynamic_cast<SpineClearWater*>(child) != nullptr;
        soda |= dynamic_cast<SpineSodaClear*>(child) != nullptr;
    }
    EXPECT_TRUE(water);
    EXPECT_TRUE(soda);
    Frames(200);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(at - start, 150, 2) << "1 s of water and 1.5 s of soda";
    EXPECT_EQ(play->m_pClearWaterSpinePopup, nullptr);
}

}  // namespace
}  // namespace ptest
