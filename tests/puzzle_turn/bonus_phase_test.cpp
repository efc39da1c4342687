// The end of a cleared level: its moves left turn into specials, the specials fire lowest first,
// the score reaches the first star and the result popup opens; a tap speeds it up. Also the stage's
// part of a continue.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Sprite.h"
#include "play/PieceSprManager.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle_turn/TurnTest.h"
#include "support/Inject.h"

namespace ptest {
namespace {

// The check is an inclusive range over the piece kinds, so it depends on their declared order: a
// kind inserted between PIECE_HORIZONTAL and PIECE_CROSS would count as a converted special too.
bool IsConverted(int kind) { return kind >= PIECE_HORIZONTAL && kind <= PIECE_CROSS; }

// Asks pred about each of the 81 cells and adds its bool as 0 or 1. pred is a plain function
// pointer, so a lambda passed here must capture nothing.
int CountKinds(GameStage* stage, bool (*pred)(int)) {
    int n = 0;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) n += pred(stage->GetBoard(x, y)->GetPDType());
    }
    return n;
}

// The one-line board with three reds to collect: the first swap clears the level.
LevelScript ClearedOnFirstMove(int moves) {
    return OneStageLevel(OneLineBoard(), moves, {GoalScript{MISSION_COLOR, COLOR_RED, 3}});
}

// ClearAndPlay leaves its samples in the fields below, and the tests compare them with the
// controller's values once the level has ended. Its ASSERTs return from the helper alone, so after
// a failure the calling test still runs on.
class BonusPhaseTest : public PlayTest {
protected:
    // Clears the level with its first move and plays the bonus phase to its end. Records the
    // score and the specials on the board at the last frame of the conversions.
    void ClearAndPlay(int moves) {
        Start(ClearedOnFirstMove(moves));
        WaitForTurn();
        driver->Drag(At(2, 8), At(2, 7));
        ASSERT_TRUE(driver->RunUntil([this] { return gm()->turnStateType == GM_CLEAR; }, 600));
        // Taken as the clear begins, before the conversions score, so that scoreConverted minus
        // this value is what the conversions earned.
        scoreAtClear = gm()->levelScore;
        bool left = false;
        ASSERT_TRUE(driver->RunUntil(
            [&] {
                // The sampling rides on the end condition: each check in GM_CLEAR overwrites the
                // samples, so the values of the last one remain.
                if (gm()->GetPlayState() == PHASE_BONUS && !left) {
                    if (gm()->turnStateType == GM_CLEAR) {
                        scoreConverted = gm()->levelScore;
                        specials = CountKinds(stage(), IsConverted);
                        effectTime = PieceDef::s_fEffectTime;
                    } else {
                        // Latches at the first check of the bonus phase outside GM_CLEAR. Without
                        // it, a later return to GM_CLEAR would overwrite the samples after
                        // specials had already fired.
                        left = true;
                    }
                }
                return driver->Ended();
            },
            6000));
    }
    int scoreAtClear = 0;
    // -1 marks a sample never taken; neither a score nor a count of specials can match it by
    // chance.
    int scoreConverted = -1;
    int specials = -1;
    float effectTime = 0.0f;
};

TEST_F(BonusPhaseTest, EachMoveLeftBecomesASpecialWorth300ThenTheyAllFireAndTheLevelEnds) {
    // Read before the level starts, because the bonus phase switches this static to
    // s_fEffectTimeClear and the end must bring it back.
    const float normalEffect = PieceDef::s_fEffectTime;
    ClearAndPlay(6);
    // Six moves less the one that cleared the level leave 5, hence five specials and 5 * 300 =
    // 1500 points.
    EXPECT_EQ(gm()->remainAtClear, 5);
    EXPECT_EQ(specials, 5);
    EXPECT_EQ(scoreConverted, scoreAtClear + 5 * 300);
    EXPECT_FLOAT_EQ(effectTime, PieceDef::s_fEffectTimeClear);
    // Every special fired before the end.
    EXPECT_EQ(CountKinds(stage(), IsConverted), 0);
    EXPECT_GT(gm()->levelScore, scoreConverted);
    // The moves left are spent during the bonus, which is why remainAtClear has to keep their
    // number separately.
    EXPECT_EQ(gm()->usedMove, gm()->totalMove);
    EXPECT_EQ(gm()->turnStateType, GM_NONE);
    EXPECT_EQ(gm()->GetPlayState(), PHASE_ENDED);
    EXPECT_NE(driver->scene()->m_pResultPopup, nullptr);
    EXPECT_FLOAT_EQ(PieceDef::s_fEffectTime, normalEffect);
    EXPECT_FLOAT_EQ(puzzle::GetTimeScale(), 1.0f);
}

TEST_F(BonusPhaseTest, OneMoveLeftConvertsOnePieceAndTheScoreEndsAtLeastAtTheFirstStar) {
    ClearAndPlay(2);
    EXPECT_EQ(specials, 1);
    EXPECT_EQ(scoreConverted, scoreAtClear + 300);
    EXPECT_GE(gm()->levelScore, gm()->starScore[0]);
    EXPECT_NE(driver->scene()->m_pResultPopup, nullptr);
}

TEST_F(BonusPhaseTest, NoMoveLeftAndNoSpecialEndsOneSecondAfterTheClearWithExactlyTheFirstStar) {
    Start(ClearedOnFirstMove(1));
    WaitForTurn();
    driver->Drag(At(2, 8), At(2, 7));
    ASSERT_TRUE(driver->RunUntil([this] { return gm()->GetPlayState() == PHASE_BONUS; }, 600));
    // Guards the equality below: had the move alone reached the first star, the test could not
    // show that the end lifts the score to it.
    ASSERT_LT(gm()->levelScore, gm()->starScore[0]);
    int frames = 0;
    // The comma expression counts one frame per check before asking whether play ended; at 60
    // frames a second, 60 of them make the second.
    ASSERT_TRUE(driver->RunUntil([&] { return ++frames, driver->Ended(); }, 200));
    EXPECT_NEAR(frames, 60, 2);
    EXPECT_EQ(gm()->remainAtClear, 0);
    EXPECT_EQ(gm()->levelScore, gm()->starScore[0]);
    EXPECT_EQ(gm()->turnStateType, GM_NONE);
}

TEST_F(BonusPhaseTest, ATapDuringTheBonusDoublesTheSpeedAndTheEndResetsIt) {
    // Eight moves leave seven to convert, so the bonus is still running when the tap comes.
    Start(ClearedOnFirstMove(8));
    WaitForTurn();
    driver->Drag(At(2, 8), At(2, 7));
    ASSERT_TRUE(driver->RunUntil([this] { return gm()->GetPlayState() == PHASE_BONUS; }, 600));
    EXPECT_TRUE(gm()->tapSprite->isVisible());
    EXPECT_FLOAT_EQ(puzzle::GetTimeScale(), 1.0f);
    tap(engine::Vec2(160.0f, 240.0f));
    EXPECT_FLOAT_EQ(puzzle::GetTimeScale(), 2.0f);
    EXPECT_FALSE(gm()->tapSprite->isVisible());
    ASSERT_TRUE(driver->RunUntil([this] { return driver->Ended(); }, 6000));
    EXPECT_FLOAT_EQ(puzzle::GetTimeScale(), 1.0f);
}

TEST_F(BonusPhaseTest, ALevelLeftDuringATappedBonusLeavesTheGameAtNormalSpeed) {
    const float normalEffect = PieceDef::s_fEffectTime;
    Start(ClearedOnFirstMove(8));
    WaitForTurn();
    driver->Drag(At(2, 8), At(2, 7));
    ASSERT_TRUE(driver->RunUntil([this] { return gm()->GetPlayState() == PHASE_BONUS; }, 600));
    tap(engine::Vec2(160.0f, 240.0f));
    ASSERT_FLOAT_EQ(puzzle::GetTimeScale(), 2.0f);
    // Drops the driver in mid-bonus, so the normal end of the level never runs. The time scale and
    // the effect time are global and would otherwise carry over into the next level.
    driver.reset();
    EXPECT_FLOAT_EQ(puzzle::GetTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(PieceDef::s_fEffectTime, normalEffect);
}

// ---- Stage operations alone ------------------------------------------------------------------------

class BonusStageTest : public QuietStageTest {};

TEST_F(BonusStageTest, TheSpecialsFireLowestRowFirstEachFromTheLeft) {
    // Two specials share row 2, at x = 1 and x = 6, and one sits in row 5. Row decides before
    // column, so (1, 2) goes first although it was placed last.
    Load(WithCell(WithCell(WithCell(StripedBoard(), 4, 5, "h1"), 6, 2, "b2"), 1, 2, "v3"));
    EXPECT_EQ(stage->GetDestroyableSpecialPiece(), At(1, 2));
    // Equal counts mean no move is left to convert, so the firing starts with nothing pending.
    manager->totalMove = manager->usedMove = 3;
    stage->StartDestroyAllSpecialPiece();
    // One call fires one special: the other two must still be on the board afterwards.
    EXPECT_NE(At(1, 2)->GetPDType(), PIECE_VERTICAL);
    EXPECT_EQ(At(6, 2)->GetPDType(), PIECE_BOMB);
    EXPECT_EQ(At(4, 5)->GetPDType(), PIECE_HORIZONTAL);
    EXPECT_EQ(manager->turnStateType, GM_WAIT_STABLE);
    EXPECT_FLOAT_EQ(stage->waitTime, 0.0f);
}

TEST_F(BonusStageTest, TwoMissesInARowGiveTheMovesLeftUp) {
    Load(IsolatedPieces("k"));  // cookies only: no plain piece to convert
    manager->totalMove = 10;
    manager->usedMove = 4;
    // The first miss just sets bonusMissed and spends nothing; the second in a row raises usedMove
    // from 4 to 10, so the label shows 10 - 10 = 0.
    stage->StartConvertBonusTime();
    EXPECT_TRUE(stage->bonusMissed);
    EXPECT_EQ(manager->usedMove, 4);
    stage->StartConvertBonusTime();
    EXPECT_EQ(manager->usedMove, 10);
    EXPECT_EQ(manager->movesLabel->getString(), "0");
}

TEST_F(BonusStageTest, EachContinueAfterTheFirstPlacesItsFreePieces) {
    struct Case {
        int bought;
        int bombs;
        int rainbows;
    };
    // One continue brings a bomb, two bring a bomb and a rainbow, and five bring no more than two
    // did.
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {5, 1, 1}};
    // The count is static and outlives the stage, so it is put back after the loop. The checks
    // inside are EXPECTs, which let a failing case still reach that line.
    const int saved = GameManager::s_iContinueCount;
    for (const Case& c : cases) {
        SCOPED_TRACE("continues bought " + std::to_string(c.bought));
        Load(StripedBoard());
        GameManager::s_iContinueCount = c.bought;
        stage->ContinueGame();
        EXPECT_EQ(CountKinds(stage, [](int k) { return k == PIECE_BOMB; }), c.bombs);
        EXPECT_EQ(CountKinds(stage, [](int k) { return k == PIECE_RAINBOW; }), c.rainbows);
        EXPECT_EQ(stage->unstableCount, 0);
    }
    GameManager::s_iContinueCount = saved;
}

TEST_F(BonusStageTest, AContinueAfterATimeBombFailGivesEveryBombFiveMoreMoves) {
    Load(WithCell(WithCell(StripedBoard(), 2, 2, "t1"), 6, 6, "t2"));
    // One bomb has run out and the other has 3 moves left. Both gain five, giving 5 and 8, so the
    // continue adds to the counter instead of setting it.
    At(2, 2)->piece->SetTimeBombTime(0);
    At(6, 6)->piece->SetTimeBombTime(3);
    stage->bombExploded = true;
    stage->combo = 4;
    const int saved = GameManager::s_iContinueCount;
    // With no continue counted, no free pieces are placed that could replace one of the two bombs.
    GameManager::s_iContinueCount = 0;
    stage->ContinueGame();
    GameManager::s_iContinueCount = saved;
    EXPECT_EQ(At(2, 2)->piece->GetTimeBombTime(), 5);
    EXPECT_EQ(At(6, 6)->piece->GetTimeBombTime(), 8);
    EXPECT_FALSE(stage->bombExploded);
    EXPECT_EQ(stage->combo, 1);
    EXPECT_EQ(stage->bombAnimCount, 2);  // each bomb pulses its warning
}

}  // namespace
}  // namespace ptest
