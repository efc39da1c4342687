// A tutorial step on the board: it lets through only the swap it shows, and its skip button ends it.
#include <gtest/gtest.h>

#include "data/DataMgr.h"
#include "frame/ZoScene.h"
#include "play/GameScene.h"
#include "play/PlayPopups.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "support/GameTest.h"
#include "support/Inject.h"

namespace {

class TutorialStepTest : public ptest::GameTest {
protected:
    // Level 1 of the packaged tables opens with step 1: hand 1 (up) from finger cell 40.
    GameScene* playLevelOne() {
        LaunchToTitle();
        g_pDataMgr->playLevel = 1;
        current()->ChangeShadowScene(SCENE_GAME, 0);
        if (!runUntilSceneReady(SCENE_GAME)) return nullptr;
        auto* play = dynamic_cast<GameScene*>(running());
        const bool open = step.runUntil(
            [play] {
                return play->controller && play->controller->turnStateType == GM_IDLE && play->m_pTutorial &&
                       !play->m_pTutorial->closed;
            },
            1200, "the first step open");
        return open ? play : nullptr;
    }
};

TEST_F(TutorialStepTest, AnUpwardHandFromCell40LetsOnlyTheSwapWith49Through) {
    GameScene* play = playLevelOne();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->m_pTutorial, nullptr);
    EXPECT_FALSE(play->m_pTutorial->closed);
    ASSERT_EQ(play->controller->tutorialData.FingerCell(), 40);
    EXPECT_EQ(play->m_pTutorial->targetCell, 49) << "one row up";
    EXPECT_EQ(play->controller->tutorialHint, 1);

    GameStage* stage = play->controller->curStage;
    stage->touchCell = GameStage::IntPoint{4, 4};
    EXPECT_TRUE(stage->IsTrySwap(4, 5)) << "40 with 49";
    EXPECT_FALSE(stage->IsTrySwap(5, 4)) << "40 with 41";
    stage->touchCell = GameStage::IntPoint{0, 0};
    EXPECT_FALSE(stage->IsTrySwap(1, 0));
}

TEST_F(TutorialStepTest, TheSkipButtonEndsTheTutorial) {
    GameScene* play = playLevelOne();
    ASSERT_NE(play, nullptr);
    Tutorial* tutorial = play->m_pTutorial;
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(tutorial->skipButton, nullptr);
    tutorial->ClickSkip(nullptr);
    EXPECT_TRUE(tutorial->closed);
    EXPECT_FALSE(tutorial->isVisible());
    EXPECT_FALSE(play->controller->tutorialData) << "a skip ends the chain of steps";
    GameStage* stage = play->controller->curStage;
    stage->touchCell = GameStage::IntPoint{0, 0};
    EXPECT_TRUE(stage->IsTrySwap(1, 0)) << "every swap goes through again";
}

}  // namespace
