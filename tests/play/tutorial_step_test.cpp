// A tutorial step on the board: it lets through only the swap it shows, and its skip button ends it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/DataMgr.h"
#include "engine/ui/ClippingNodes.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"
#include "play/GameScene.h"
#include "play/PlayPopups.h"
#include "play/ShadowLayer.h"
#include "puzzle/Board.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "support/GameTest.h"
#include "support/Inject.h"

namespace {

// Starts the game from the title, enters a chosen level through the normal scene change and waits
// until the controller is idle with a tutorial step open. The tests then either ask the stage
// directly whether a swap may go through or send touches and keys, and compare the result with the
// step shown by the Tutorial and the step data held by the controller.
class TutorialStepTest : public ptest::GameTest {
protected:
    // Frames until the controller is idle with a step open (or with none left when `none`).
    bool idleWith(GameScene* play, bool open) {
        // Waiting for idle as well as for the step matters after a swap, because the board has to
        // settle before the next step can be judged. The tutorial object must already exist, which
        // playLevel has made sure of.
        return step.runUntil(
            [play, open] {
                return play->controller->turnStateType == GM_IDLE &&
                       (open ? !play->m_pTutorial->closed : !play->controller->tutorialData);
            },
            1200, open ? "a step open" : "no step left");
    }
    // The mask names of the outline tiles, in the order they were made.
    static std::vector<std::string> Tiles(Tutorial* t) {
        std::vector<std::string> names;
        for (engine::Node* n : t->outlineHolder->getChildren()) names.push_back(n->getName());
        return names;
    }
    // Level 1 of the packaged tables opens with step 1: hand 1 (up) from finger cell 40.
    GameScene* playLevelOne() { return playLevel(1); }
    // Returns null if the scene or its first step does not come in time, so each test checks the
    // result before using it.
    GameScene* playLevel(int level) {
        LaunchToTitle();
        // The level number has to be set before the scene change, since the change itself names
        // only the scene.
        g_pDataMgr->playLevel = level;
        current()->ChangeShadowScene(SCENE_GAME, 0);
        if (!runUntilSceneReady(SCENE_GAME)) return nullptr;
        auto* play = dynamic_cast<GameScene*>(running());
        const bool open = step.runUntil(
            [play] {
                // The controller and the tutorial can both still be missing in the first frames of
                // the scene, so each is checked before it is read.
                return play->controller && play->controller->turnStateType == GM_IDLE && play->m_pTutorial &&
                       !play->m_pTutorial->closed;
            },
            1200, "the first step open");
        return open ? play : nullptr;
    }
};

// Cells are numbered by row, nine to a row: 40 is column 4 of row 4, 49 is the cell above it at
// (4, 5), and 41 is its right neighbour at (5, 4).
TEST_F(TutorialStepTest, AnUpwardHandFromCell40LetsOnlyTheSwapWith49Through) {
    GameScene* play = playLevelOne();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->m_pTutorial, nullptr);
    EXPECT_FALSE(play->m_pTutorial->closed);
    ASSERT_EQ(play->controller->tutorialData.FingerCell(), 40);
    EXPECT_EQ(play->m_pTutorial->targetCell, 49) << "one row up";
    EXPECT_EQ(play->controller->tutorialHint, 1);

    GameStage* stage = play->controller->curStage;
    // Sets the touched cell by hand, as if a finger had gone down there; IsTrySwap then gets the
    // cell being swiped to.
    stage->touchCell = GameStage::IntPoint{4, 4};
    EXPECT_TRUE(stage->IsTrySwap(4, 5)) << "40 with 49";
    EXPECT_FALSE(stage->IsTrySwap(5, 4)) << "40 with 41";
    // These two cells are neighbours and could be swapped in free play, but they are not the pair
    // of this step.
    stage->touchCell = GameStage::IntPoint{0, 0};
    EXPECT_FALSE(stage->IsTrySwap(1, 0));
}

TEST_F(TutorialStepTest, TheSkipButtonEndsTheTutorial) {
    GameScene* play = playLevelOne();
    ASSERT_NE(play, nullptr);
    Tutorial* tutorial = play->m_pTutorial;
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(tutorial->skipButton, nullptr);
    // Calls the button's handler directly, so the test needs neither a touch nor the button's
    // position.
    tutorial->ClickSkip(nullptr);
    EXPECT_TRUE(tutorial->closed);
    EXPECT_FALSE(tutorial->isVisible());
    EXPECT_FALSE(play->controller->tutorialData) << "a skip ends the chain of steps";
    GameStage* stage = play->controller->curStage;
    // The same pair that the open step refuses, so its passing shows that the restriction has gone
    // and not just the picture.
    stage->touchCell = GameStage::IntPoint{0, 0};
    EXPECT_TRUE(stage->IsTrySwap(1, 0)) << "every swap goes through again";
}

TEST_F(TutorialStepTest, AStepWithAFingerCutsOutItsCellsAndSlidesTheFingerOverTheSwap) {
    GameScene* play = playLevelOne();
    ASSERT_NE(play, nullptr);
    Tutorial* t = play->m_pTutorial;
    GameStage* stage = play->controller->curStage;
    // Step 1: cells 31, 40, 49 cut out (one column, three rows), the finger from 40 one row up.
    EXPECT_EQ(t->cutOutCells, (std::vector<int>{31, 40, 49}));
    // One stencil for each cell that is cut out.
    EXPECT_EQ(t->stencilHolder->getChildrenCount(), 3u);
    // A column of three cells has two columns of four corners. The inner corners on the left touch
    // a cut-out cell above and one below on their right, 2 + 8 = 10; those on the right give 1 + 4
    // = 5.
    EXPECT_EQ(Tiles(t), (std::vector<std::string>{"tile/tile_8.png", "tile/tile_10.png", "tile/tile_10.png",
                                                  "tile/tile_2.png", "tile/tile_4.png", "tile/tile_5.png",
                                                  "tile/tile_5.png", "tile/tile_1.png"}));
    EXPECT_EQ(t->shadowLayer->lightSize, 0.0f) << "cut-out cells, no round light";
    const engine::Vec2 f = stage->WorldPositionForBoard(40);
    const engine::Vec2 up = stage->WorldPositionForBoard(49);
    EXPECT_TRUE(t->touchWindowOn);
    // The window starts half a cell to the left of and below the finger cell's centre and is two
    // cells high, so it covers cell 40 and cell 49 and nothing else.
    EXPECT_EQ(t->touchWindow, engine::Rect(f.x - 17.5f, f.y - 17.5f, 35, 70));
    EXPECT_EQ(t->fingerEnd, engine::Vec2(f.x, f.y + 35));
    EXPECT_NEAR(up.y - f.y, 35.0f, 0.01f) << "the finger ends on the cell above";
    EXPECT_TRUE(t->finger->isVisible());
    // The class name is needed because the local variable play hides the method of the same name.
    EngineTest::play(0.3);
    EXPECT_GT(t->finger->getOpacity(), 200) << "faded in";
    EXPECT_STREQ(t->textLabel->getString().c_str(), "Swap the pieces to line up three of a colour!");

    // A touch outside the window is swallowed: nothing reaches the board.
    ptest::touchBegan(0, stage->WorldPositionForBoard(0));
    // -1 means that no cell is being touched, the value a new stage starts with.
    EXPECT_EQ(stage->touchCell.x, -1);
    ptest::touchEnded(0, stage->WorldPositionForBoard(0));
    EXPECT_FALSE(t->closed) << "not a tap step";
}

// Level 24 starts with fixed colours, so the finger's swap (40 with 49) lines up three.
TEST_F(TutorialStepTest, TheDriverFollowsTheFingerThroughEveryStepOfTheTutorialLevel) {
    // Plays the tutorial through real touches: first a swap that must be refused, then the one
    // shown, then a tap that closes the last step. The same Tutorial object serves every step, so
    // t stays in use throughout.
    GameScene* play = playLevel(24);
    ASSERT_NE(play, nullptr);
    Tutorial* t = play->m_pTutorial;
    // A forbidden swap (40 with its right neighbour) is refused: the step stays open.
    GameStage* stage = play->controller->curStage;
    const int moves = play->controller->usedMove;
    ptest::touchBegan(0, stage->WorldPositionForBoard(40));
    ptest::touchMoved(0, stage->WorldPositionForBoard(41));
    ptest::touchEnded(0, stage->WorldPositionForBoard(41));
    // Gives a swap one second to start and be counted, so that the unchanged number of moves means
    // it was really refused.
    EngineTest::play(1.0);
    EXPECT_EQ(play->controller->usedMove, moves);
    EXPECT_FALSE(t->closed);

    // The finger's swap: from the finger cell to where the finger slides.
    ptest::touchBegan(0, stage->WorldPositionForBoard(t->step.FingerCell()));
    ptest::touchMoved(0, t->fingerEnd);
    ptest::touchEnded(0, t->fingerEnd);
    ASSERT_TRUE(idleWith(play, true)) << "step 8 follows";
    // Exactly one more than before: the refused drag cost nothing and the shown swap was counted
    // once.
    EXPECT_EQ(play->controller->usedMove, moves + 1);
    EXPECT_EQ(t->step.Id(), 8);
    // Step 8 lights the moves counter (radius 42) and closes on any touch.
    EXPECT_EQ(t->shadowLayer->lightSize, 42.0f);
    // This step points at a counter and not at cells, so it uses the round light and must leave
    // nothing over from the first step: no cut-out cells, no finger and no touch window.
    EXPECT_TRUE(t->cutOutCells.empty());
    EXPECT_FALSE(t->finger->isVisible());
    EXPECT_FALSE(t->touchWindowOn);
    ptest::tap(engine::Vec2(20, 20));
    EXPECT_TRUE(t->closed);
    // Closing the last step is not enough: the controller must also have dropped its step data
    // before free play is checked.
    ASSERT_TRUE(idleWith(play, false));
    EXPECT_EQ(t->shadowLayer->lightSize, 0.0f);
    stage->touchCell = GameStage::IntPoint{0, 0};
    EXPECT_TRUE(stage->IsTrySwap(1, 0)) << "free play after the last step";
}

TEST_F(TutorialStepTest, TheBackKeyEndsTheTutorial) {
    GameScene* play = playLevelOne();
    ASSERT_NE(play, nullptr);
    // The checks follow with no frame between, so the key has to close the tutorial at once.
    ptest::pressBack();
    EXPECT_TRUE(play->m_pTutorial->closed);
    EXPECT_FALSE(play->m_pTutorial->isVisible());
    EXPECT_FALSE(play->controller->tutorialData) << "no next step";
    EXPECT_EQ(play->m_pPausePopup, nullptr) << "the key went to the tutorial, not the pause popup";
}

// A tile's number says which of the four cells around a corner are cut out: 1 upper left, 2 upper
// right, 4 lower left, 8 lower right. The top left corner of a single cell has that cell at its
// lower right, hence 8. Between two cells side by side, the top corner gives 4 + 8 = 12 and the
// bottom one 1 + 2 = 3.
TEST_F(TutorialStepTest, OutlineTilesFrameTheCutOutCellsByCornerMask) {
    GameScene* play = playLevelOne();
    ASSERT_NE(play, nullptr);
    Tutorial* t = play->m_pTutorial;
    struct Case {
        std::vector<int> cells;
        std::vector<std::string> tiles;  // corners column by column, top to bottom
    } cases[] = {
        {{40}, {"tile/tile_8.png", "tile/tile_2.png", "tile/tile_4.png", "tile/tile_1.png"}},
        {{40, 41},
         {"tile/tile_8.png", "tile/tile_2.png", "tile/tile_12.png", "tile/tile_3.png", "tile/tile_4.png",
          "tile/tile_1.png"}},
    };
    for (const Case& c : cases) {
        // The level's own step has already made tiles here, so they are cleared and Tiles lists
        // only those of this case.
        t->outlineHolder->removeAllChildren();
        t->cutOutCells = c.cells;
        t->MakeCandyEdge();
        EXPECT_EQ(Tiles(t), c.tiles) << c.cells.size();
    }
}

// A record of the tutorial table made by hand (the packer refuses such rows).
struct Record {
    // Starts as zeros, so any field that the constructor does not write reads as 0 and the text
    // after a short cell list is already ended.
    unsigned char bytes[stTutorial::kWidth] = {};
    Record(int finger, const char* cells) {
        // Writes an int as four bytes, lowest first: 99 becomes 99, 0, 0, 0. The cast to unsigned
        // makes a negative number such as -1 come out as four bytes of 255.
        auto put = [this](int offset, int v) {
            for (int i = 0; i < 4; ++i)
                bytes[offset + i] = static_cast<unsigned char>(uint32_t(v) >> (8 * i));
        };
        put(0, 99);
        put(stTutorial::kFinger.offset, finger);
        put(stTutorial::kCellMode.offset, 1);
        put(stTutorial::kHand.offset, 1);
        // Copies at most 59 characters. A longer list would be cut there and get no end mark from
        // strncpy, only the zero already in the array.
        std::strncpy(reinterpret_cast<char*>(bytes + stTutorial::kCells.offset), cells, 59);
    }
};

TEST(TutorialCells, CellsOffTheBoardAreLeftOutAndSuchAFingerRestrictsNothing) {
    // The board has cells 0 to 80, so 81 and -1 are dropped while 80 stays. The empty entry
    // between the two commas reads as 0 and therefore counts as cell 0.
    EXPECT_EQ(Tutorial::ParseCells("3,,81,-1,80"), (std::vector<int>{3, 0, 80}));
    EXPECT_EQ(Tutorial::ParseCells(""), std::vector<int>{});
    // Values just outside the board and far outside it all have to give the same -1, so that a bad
    // record cannot lock the player to a swap that does not exist.
    for (int finger : {-1, 81, 1000, -9}) {
        Record r(finger, "40");
        EXPECT_EQ(Tutorial::FingerCellOf(stTutorial(r.bytes)), -1) << finger;
    }
    Record r(80, "40");
    // 80 is the last cell of the board, the highest number that still counts as a finger.
    EXPECT_EQ(Tutorial::FingerCellOf(stTutorial(r.bytes)), 80);
}

}  // namespace
