// The play controller: stages, the opening pan, moves and their warning, stage and level ends,
// continues and restarts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "play/MissionPopup.h"
#include "play/PlayPopups.h"
#include "puzzle/Mission.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/TextSprite.h"
#include "puzzle_turn/TurnTest.h"
#include "support/Inject.h"

namespace ptest {
namespace {

// Matches OneLineBoard, whose prepared swap lines up exactly three reds, so a single move meets
// this goal.
GoalScript ThreeReds() { return GoalScript{MISSION_COLOR, COLOR_RED, 3}; }

// Looks at direct children alone; a node deeper in the tree is not found.
bool HasChildNamed(engine::Node* node, const std::string& name) {
    for (engine::Node* child : node->getChildren()) {
        if (child->getName() == name) return true;
    }
    return false;
}

using ControllerTest = PlayTest;

// Follows the start in order: the level's totals and the moves label are ready at once, but
// curStage stays null and the play state 0 until the mission banner has gone.
TEST_F(ControllerTest, AOneStageLevelSkipsThePanAndStartsWhenTheBannerEnds) {
    Start(OneStageLevel(OneLineBoard(), 12));
    EXPECT_EQ(gm()->turnStateType, GM_START_MATCH);
    EXPECT_EQ(gm()->GetPlayState(), 0);
    EXPECT_EQ(gm()->stageCount, 1);
    EXPECT_EQ(gm()->totalMove, 12);
    EXPECT_EQ(gm()->movesLabel->getString(), "12");
    EXPECT_EQ(gm()->starScore[2], 3000);
    ASSERT_NE(driver->scene()->m_pMissionPopup, nullptr);
    EXPECT_EQ(gm()->curStage, nullptr);
    // The banner waits 0.5 s, slides in for 0.4 s, stays 2 s and slides out for 0.2 s.
    Frames(180);
    // The banner's steps add up to 3.1 s, or 186 frames. After 180 it is still leaving, and the
    // next 12 frames must see the play state change.
    EXPECT_EQ(gm()->turnStateType, GM_START_MATCH);
    ASSERT_TRUE(driver->RunUntil([this] { return gm()->GetPlayState() == 1; }, 12));
    EXPECT_EQ(driver->scene()->m_pMissionPopup, nullptr);
    EXPECT_EQ(gm()->curStage, gm()->stages[0]);
    EXPECT_TRUE(gm()->curStage->goalOverlay->isVisible());
    WaitForTurn();
    EXPECT_EQ(gm()->turnStateType, GM_IDLE);
}

// Builds count stages that differ in moves (5, 6, 7, ...) and seed, so sums and mix-ups between
// stages show. Each has star scores of 100, 200 and 300.
LevelScript Stages(int count, int nextDir) {
    LevelScript level;
    for (int i = 0; i < count; ++i) {
        StageScript stage = OneStage(OneLineBoard(), 5 + i, {ThreeReds()});
        stage.seed = 10 + i;
        // The last stage gets 0, which names no next stage and ends the chain.
        stage.nextStageDir = i + 1 < count ? nextDir : 0;
        for (int k = 0; k < 3; ++k) stage.starScore[k] = 100 * (k + 1);
        level.stages.push_back(stage);
    }
    return level;
}

TEST_F(ControllerTest, AThreeStageLevelOpensOnItsLastStageAndSlidesBackOneAtATime) {
    Start(Stages(3, 4));
    ASSERT_EQ(gm()->stageCount, 3);
    // Moves and star scores are summed over the stages: 18 moves, and 3 * 100 for the first star.
    EXPECT_EQ(gm()->totalMove, 5 + 6 + 7);
    EXPECT_EQ(gm()->starScore[0], 300);
    EXPECT_EQ(gm()->shownStage, 2);
    // Direction 4 puts each following stage 320 further right, and the container is moved so that
    // the last one is in view.
    EXPECT_EQ(gm()->stages[1]->getPositionX(), 320.0f);
    EXPECT_EQ(gm()->stages[2]->getPositionX(), 640.0f);
    EXPECT_EQ(gm()->stageContainer->getPosition(), gm()->stages[2]->GeMoveStagePos());
    EXPECT_EQ(driver->scene()->m_pMissionPopup, nullptr);

    // Compares positions exactly, so it holds when a slide has arrived and not while it is on its
    // way.
    auto showing = [this](int i) {
        return gm()->stageContainer->getPosition() == gm()->stages[i]->GeMoveStagePos();
    };
    ASSERT_TRUE(driver->RunUntil([&] { return showing(1); }, 200));
    // driver->frames counts on from the start, so 1.5 s gives 90 here and the second arrival adds
    // 0.7 s, or 42 frames.
    EXPECT_NEAR(driver->frames, 90, 2);  // 1.0 s, then 0.5 s of sliding
    EXPECT_FALSE(gm()->stages[2]->isVisible());
    ASSERT_TRUE(driver->RunUntil([&] { return showing(0); }, 200));
    EXPECT_NEAR(driver->frames, 90 + 42, 3);  // 0.2 s more, then 0.5 s of sliding
    Frames(2);
    // The mission banner waits for the pan to finish; it was still absent when the level opened.
    EXPECT_NE(driver->scene()->m_pMissionPopup, nullptr);
    EXPECT_EQ(gm()->shownStage, 0);
    EXPECT_TRUE(gm()->stages[0]->isVisible());
    EXPECT_FALSE(gm()->stages[1]->isVisible());
}

TEST_F(ControllerTest, AClearedStageHandsPlayToTheNextWithMovesAndScoreCarriedOver) {
    Start(Stages(2, 1));
    // The cap is raised because the opening pan and the banner both pass before the first turn.
    WaitForTurn(2000);
    ASSERT_EQ(gm()->curStage, gm()->stages[0]);
    RecordStates();
    driver->Drag(At(2, 8), At(2, 7));
    ASSERT_TRUE(driver->RunUntil([this] { return gm()->curStage == gm()->stages[1]; }, 600));
    // Shows the route taken between stages: the goal check and then GM_CLEAR_GAME_STAGE, but not
    // GM_CLEAR, which is kept for the end of the whole level.
    const std::vector<int>& s = states;
    ASSERT_NE(std::find(s.begin(), s.end(), GM_WAIT_MISSION_END), s.end()) << StateList(s);
    EXPECT_NE(std::find(s.begin(), s.end(), GM_CLEAR_GAME_STAGE), s.end()) << StateList(s);
    EXPECT_EQ(std::find(s.begin(), s.end(), GM_CLEAR), s.end());
    EXPECT_EQ(gm()->shownStage, 1);
    EXPECT_FALSE(gm()->stages[0]->isVisible());
    EXPECT_FALSE(gm()->stages[0]->goalOverlay->isVisible());
    EXPECT_TRUE(gm()->stages[1]->goalOverlay->isVisible());
    EXPECT_EQ(gm()->stageContainer->getPosition(), gm()->stages[1]->GeMoveStagePos());
    WaitForTurn();
    EXPECT_EQ(gm()->turnStateType, GM_IDLE);
    // Both values belong to the level, not the stage: the one move and its 30 points are still
    // there when the second stage starts.
    EXPECT_EQ(gm()->usedMove, 1);
    EXPECT_EQ(gm()->levelScore, 30);
    // Two stages of three reds make six, and the first stage's three are already counted off.
    EXPECT_EQ(gm()->missionPanel->remain[0], 3);  // the panel counts both stages' reds together

    // Clearing the last stage clears the level: the mascot, then the end of play.
    RecordStates();
    driver->Drag(At(2, 8), At(2, 7));
    ASSERT_TRUE(driver->RunUntil([this] { return gm()->turnStateType == GM_CLEAR; }, 600));
    EXPECT_EQ(gm()->GetPlayState(), 4);
    EXPECT_NE(driver->scene()->m_pClearSpinePopup, nullptr);
    const int scoreAtClear = gm()->levelScore;
    ASSERT_TRUE(driver->RunUntil([this] { return driver->Ended(); }, 3000));
    EXPECT_TRUE(gm()->celebrated);
    EXPECT_NE(driver->scene()->m_pResultPopup, nullptr);
    EXPECT_EQ(gm()->turnStateType, GM_NONE);
    // The stages bring 5 + 6 = 11 moves and each took one to clear, so 9 remain.
    EXPECT_EQ(gm()->remainAtClear, 11 - 2);
    // The nine moves left became specials worth 300 each before they fired.
    EXPECT_GE(gm()->levelScore, scoreAtClear + 9 * 300);
}

// Each flying icon holds the stage's wait until it lands: the turn reaches the goal check while
// the last icons still fly, and the stage is cleared only once the panel has counted them all.
TEST_F(ControllerTest, TheStageIsClearedOnlyOnceItsLastIconHasLanded) {
    Start(OneStageLevel(OneLineBoard(), 10, {ThreeReds()}));
    WaitForTurn();
    // -1 means the state was not entered yet. The observer keeps the first goal check it sees, so
    // a later one cannot overwrite the count of icons still flying.
    int waitingAtGoalCheck = -1;
    int remainAtClear = -1;
    int waitAtClear = -1;
    int framesAtGoalCheck = 0;
    gm()->stateObserver = [&](int type) {
        if (type == GM_WAIT_MISSION_END && waitingAtGoalCheck < 0)
            waitingAtGoalCheck = stage()->mission->GetMissionWaitCount();
        if (type == GM_CLEAR) {
            remainAtClear = gm()->missionPanel->remain[0];
            waitAtClear = stage()->mission->GetMissionWaitCount();
        }
    };
    // Counts the frames spent in the goal check, to show that the turn really stayed there instead
    // of passing straight through.
    driver->afterFrame = [&] { framesAtGoalCheck += gm()->turnStateType == GM_WAIT_MISSION_END ? 1 : 0; };
    driver->Drag(At(2, 8), At(2, 7));
    ASSERT_TRUE(driver->RunUntil([this] { return gm()->turnStateType == GM_CLEAR; }, 600));
    // Without an icon in flight at this point the zeros below would prove nothing about waiting.
    EXPECT_GT(waitingAtGoalCheck, 0) << "the icons landed before the goal check: nothing was waited for";
    EXPECT_GT(framesAtGoalCheck, 0);
    EXPECT_EQ(waitAtClear, 0);
    EXPECT_EQ(remainAtClear, 0);
}

// A goal the panel cannot show (a fifth one, or one it never got) must not keep the stage waiting
// for an icon that never flies.
TEST_F(ControllerTest, AGoalWithoutAPanelSlotStillLetsTheStageEnd) {
    LevelScript level = OneStageLevel(OneLineBoard(), 10, {});
    GameManager::StageLoader fill = MakeScriptLoader(level);
    // Set up by hand instead of through Start, because the loader has to be replaced before
    // ClickReset begins the level and loads its stage.
    driver = std::make_unique<PlayDriver>(scene(), level);
    // fill is captured by value, so the wrapper keeps its own copy of the script loader. It adds
    // the goal straight to the stage's mission and then loads the stage as usual.
    driver->scene()->stageLoader = [fill](GameManager* controller, GameStage* stage, int levelNo, int index) {
        stage->mission->AddMission(MISSION_COLOR, COLOR_RED, 3);  // the panel never hears of it
        fill(controller, stage, levelNo, index);
    };
    driver->scene()->ClickReset();
    WaitForTurn(1200);
    ASSERT_EQ(gm()->missionPanel->count, 0);
    driver->Drag(At(2, 8), At(2, 7));
    ASSERT_TRUE(driver->RunUntil([this] { return gm()->turnStateType == GM_CLEAR; }, 600));
    EXPECT_EQ(stage()->mission->GetMissionWaitCount(), 0);
    // The three reds count towards the goal even though no icon could carry them to the panel.
    EXPECT_EQ(stage()->mission->current[0], 3);
}

// Five stages are scripted but four are loaded, with 5 + 6 + 7 + 8 = 26 moves. The fourth keeps
// its nextStageDir of 2, and that must neither add a stage nor keep the opening pan from reaching
// the first turn.
TEST_F(ControllerTest, AFourthStageThatNamesANextStageIsTheLast) {
    Start(Stages(5, 2));
    EXPECT_EQ(gm()->stageCount, 4);
    EXPECT_EQ(gm()->stages[3]->nextStageDir, 2);
    EXPECT_EQ(gm()->shownStage, 3);
    EXPECT_EQ(gm()->totalMove, 5 + 6 + 7 + 8);
    EXPECT_EQ(gm()->turnStateType, GM_START_MATCH);
    WaitForTurn(3000);
    EXPECT_EQ(gm()->turnStateType, GM_IDLE);
}

// Unlike HasChildNamed this counts duplicates, so a second warning shown beside the first is
// noticed.
int CountChildrenNamed(engine::Node* node, const std::string& name) {
    int n = 0;
    for (engine::Node* child : node->getChildren()) n += child->getName() == name ? 1 : 0;
    return n;
}

// One warning, by the move that leaves exactly five of a level of ten or more; none for the moves
// before or after it, none for a shorter level.
TEST_F(ControllerTest, TheMoveWarningComesWithExactlyFiveLeftOfAtLeastTen) {
    struct Case {
        int moves;
        int played;
        std::vector<int> warnedAt;  // moves left when each warning appeared
    };
    // With 10 moves the fifth leaves 5 and warns; four played leave 6 and do not. Seven of 10 and
    // eight of 12 pass the mark and still warn once. Nine moves also pass five left, but the level
    // is too short.
    const Case cases[] = {{10, 5, {5}}, {10, 4, {}}, {10, 7, {5}}, {12, 8, {5}}, {9, 6, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.moves) + " moves, " + std::to_string(c.played) + " played");
        Start(OneStageLevel(RandomBoard(3, false), c.moves));
        std::vector<int> warnedAt;
        int shown = 0;
        driver->afterFrame = [&] {
            // A warning stays up for several frames, so a rise in the count is recorded, together
            // with the moves left at that frame, and not its mere presence.
            const int now = CountChildrenNamed(gm(), "play/move_warn.png");
            if (now > shown) warnedAt.push_back(gm()->totalMove - gm()->usedMove);
            shown = now;
        };
        for (int i = 0; i < c.played; ++i) ASSERT_TRUE(driver->PlayMove(2000));
        WaitForTurn(2000);
        EXPECT_EQ(warnedAt, c.warnedAt);
        EXPECT_EQ(gm()->movesLabel->getString(), std::to_string(c.moves - c.played));
        // Ends this level before the next case. The afterFrame callback holds references to
        // warnedAt and shown, which die with this pass of the loop.
        driver.reset();
    }
}

TEST_F(ControllerTest, AContinueAfterTheLastMoveAddsFiveMovesAndPlayGoesOn) {
    Start(OneStageLevel(OneLineBoard(), 1));
    WaitForTurn();
    driver->Drag(At(2, 8), At(2, 7));
    ASSERT_TRUE(driver->RunUntil([this] { return driver->Ended(); }, 600));
    // Kind 2 is the fail for having no moves left; EndlessGoal keeps the level from being cleared
    // first.
    ASSERT_EQ(FailPopupKind(driver->scene()), 2);
    bool warned = false;
    // Latches, so a warning that came and went before the turn returned is still caught.
    driver->afterFrame = [&] { warned = warned || HasChildNamed(gm(), "play/move_warn.png"); };
    driver->scene()->HideFailPopup(1);
    // The five moves are added to the total and usedMove stays at 1, so the label shows 6 - 1 = 5.
    EXPECT_EQ(gm()->totalMove, 6);
    EXPECT_EQ(gm()->movesLabel->getString(), "5");
    EXPECT_EQ(GameManager::s_iContinueCount, 1);
    EXPECT_EQ(gm()->GetPlayState(), 1);
    // Play resumes by waiting for the board to settle and not directly in GM_IDLE, so the player's
    // turn comes a little later.
    EXPECT_EQ(gm()->turnStateType, GM_WAIT_STABLE);
    WaitForTurn();
    EXPECT_EQ(gm()->turnStateType, GM_IDLE);
    EXPECT_FALSE(warned);
}

// A continue on a level of five moves makes ten with five left, and still warns of nothing.
TEST_F(ControllerTest, AContinueThatLeavesFiveOfTenMovesGivesNoWarning) {
    Start(OneStageLevel(RandomBoard(3, false), 5));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(driver->PlayMove(2000));
    ASSERT_TRUE(driver->RunUntil([this] { return driver->Ended(); }, 2000));
    ASSERT_EQ(FailPopupKind(driver->scene()), 2);
    int warnings = 0;
    // Adds up every frame's count, so the zero below means that no frame showed a warning.
    driver->afterFrame = [&] { warnings += CountChildrenNamed(gm(), "play/move_warn.png"); };
    driver->scene()->HideFailPopup(1);
    EXPECT_EQ(gm()->totalMove, 10);
    EXPECT_EQ(gm()->movesLabel->getString(), "5");
    WaitForTurn();
    EXPECT_EQ(warnings, 0);
}

TEST_F(ControllerTest, AContinueWithMovesLeftAddsNone) {
    Start(OneStageLevel(IsolatedPieces("2"), 8));
    ASSERT_TRUE(driver->RunUntil([this] { return driver->Ended(); }, 2000));
    // Kind 1 is the fail for a board without a swap. All 8 moves are unused, so the continue has
    // none to add.
    ASSERT_EQ(gm()->failKind, 1);
    driver->scene()->HideFailPopup(1);
    EXPECT_EQ(gm()->totalMove, 8);
    // The pieces still touch nothing but blocked cells, so the level fails again in the same way.
    // The continue is counted even though it gave no moves.
    ASSERT_TRUE(driver->RunUntil([this] { return driver->Ended(); }, 2000));
    EXPECT_EQ(gm()->failKind, 1);
    EXPECT_EQ(GameManager::s_iContinueCount, 1);
}

TEST_F(ControllerTest, GivingUpAfterAFailShowsTheGameOver) {
    Start(OneStageLevel(IsolatedPieces("2"), 8));
    ASSERT_TRUE(driver->RunUntil([this] { return driver->Ended(); }, 2000));
    driver->scene()->HideFailPopup(0);
    EXPECT_NE(driver->scene()->m_pGameOverPopup, nullptr);
    EXPECT_EQ(driver->scene()->m_pFailPopup, nullptr);
}

// gm() is asked again after the reset and returns the new controller, whose score and moves start
// at zero. The static controller pointer and piece table must belong to it, not be cleared by the
// old one's end.
TEST_F(ControllerTest, ARestartReplacesTheControllerAndLeavesTheNewOneItsTables) {
    Start(OneStageLevel(OneLineBoard(), 10));
    WaitForTurn();
    driver->Drag(At(2, 8), At(2, 7));
    WaitForTurn();
    ASSERT_EQ(gm()->usedMove, 1);
    driver->scene()->ClickReset();
    EXPECT_EQ(gm()->turnStateType, GM_START_MATCH);
    EXPECT_EQ(gm()->levelScore, 0);
    EXPECT_EQ(GameManager::s_pGM, gm());
    EXPECT_NE(GameStage::s_pPieceDef[PIECE_NORMAL], nullptr);
    WaitForTurn(1200);
    EXPECT_EQ(gm()->turnStateType, GM_IDLE);
    EXPECT_EQ(gm()->usedMove, 0);
}

TEST_F(ControllerTest, AControllerThatDiesAfterItsSuccessorLeavesTheSuccessorAlone) {
    // addChild keeps the controller alive after release(), so from then on the scene holds it and
    // removing it from its parent destroys it.
    GameManager* first = new GameManager(nullptr, MakeScriptLoader(OneStageLevel(OneLineBoard(), 5)));
    scene()->addChild(first);
    first->release();
    GameManager* second = new GameManager(nullptr, MakeScriptLoader(OneStageLevel(OneLineBoard(), 7)));
    scene()->addChild(second);
    second->release();
    ASSERT_EQ(GameManager::s_pGM, second);
    // Remembers the table entry while the second controller is current; the same pointer
    // afterwards shows that the table was neither cleared nor rebuilt.
    PieceDef* normal = GameStage::s_pPieceDef[PIECE_NORMAL];
    first->removeFromParentAndCleanup(true);  // the old one goes late
    EXPECT_EQ(GameManager::s_pGM, second);
    EXPECT_EQ(GameStage::s_pPieceDef[PIECE_NORMAL], normal);
    EXPECT_EQ(second->totalMove, 7);
    second->removeFromParentAndCleanup(true);
    // The current controller does clear the shared pointer and table when it goes, so the cleanup
    // depends on which of the two is dying.
    EXPECT_EQ(GameManager::s_pGM, nullptr);
    EXPECT_EQ(GameStage::s_pPieceDef[PIECE_NORMAL], nullptr);
}

TEST_F(ControllerTest, ATouchInTheBonusPhaseDoublesTheSpeedAndHidesTheTapPicture) {
    Start(OneStageLevel(OneLineBoard(), 10));
    WaitForTurn();
    // Puts the controller into the bonus by hand, so the touch is tested without clearing a level
    // first.
    gm()->bonusStarted = true;
    gm()->tapSprite->setVisible(true);
    tap(engine::Vec2(160.0f, 240.0f));  // over the board, clear of the bottom bar
    EXPECT_FLOAT_EQ(puzzle::GetTimeScale(), 2.0f);
    EXPECT_FALSE(gm()->tapSprite->isVisible());
    // The level never reaches the end that would reset the speed, and the time scale is global, so
    // it is set back here.
    puzzle::SetTimeScale(1.0f);
}

// The first argument picks the light. Position and radius come back through the references, so the
// same two variables serve several calls.
TEST_F(ControllerTest, TutorialLightsSitOnTheGoalPanelAndTheMovesLabel) {
    Start(OneStageLevel(OneLineBoard(), 10));
    engine::Vec2 pos(-1.0f, -1.0f);
    int radius = 0;
    gm()->GetUITutorialPostion(3, pos, radius);
    EXPECT_EQ(radius, 42);
    EXPECT_EQ(pos, gm()->movesLabel->convertToWorldSpace(engine::Vec2(0, 0)) + engine::Vec2(-6.0f, 12.0f));
    gm()->GetUITutorialPostion(7, pos, radius);
    EXPECT_EQ(radius, 30);
    gm()->GetUITutorialPostion(5, pos, radius);
    EXPECT_EQ(radius, 28);
    // 62 * 5 - 87 = 223: the light's x follows from its number.
    EXPECT_EQ(pos.x, 62.0f * 5 - 87.0f);
    // Number 9 has no light, so the position passed in must come back unchanged.
    engine::Vec2 untouched(1.0f, 2.0f);
    gm()->GetUITutorialPostion(9, untouched, radius);
    EXPECT_EQ(untouched, engine::Vec2(1.0f, 2.0f));
}

TEST_F(ControllerTest, FlashingABannerAgainRestartsItFromTheCentre) {
    Start(OneStageLevel(OneLineBoard(), 10));
    TextSprite* banner = gm()->banners[0];
    EXPECT_FALSE(banner->isVisible());
    gm()->ShowTextSprite(0);
    // About 0.67 s, well inside the rise, so the banner has moved above the centre but is not gone
    // yet.
    Frames(40);
    const float centreY = puzzle::WindowSize().height / 2.0f;
    EXPECT_GT(banner->getPositionY(), centreY);
    // Called in the middle of the first run: position and opacity must jump back at once, before
    // another frame passes.
    gm()->ShowTextSprite(0);
    EXPECT_EQ(banner->getPositionY(), centreY);
    EXPECT_EQ(banner->getOpacity(), 255);
    // The 1.7 s make 102 frames counted from the second call; 110 leave a small margin.
    Frames(110);  // 1.2 s up and 0.5 s of fading
    EXPECT_FALSE(banner->isVisible());
}

}  // namespace
}  // namespace ptest
