// When each goal piece may appear: the spawn rule of every spawned kind driven through a script of
// player moves, rests of the board, pieces coming and going and spawn chances asked.
#include <gtest/gtest.h>

#include <string>

#include "puzzle/GameStage.h"
#include "puzzle/PieceKinds.h"
#include "puzzle/StageMission.h"
#include "support/BoardFixtureStage.h"

namespace {

// A script, one letter a step:
//   M  a player move (every kind's sOnPlayerMove)      S  the board comes to rest (sOnBoardStable)
//   y  the kind's chance is asked and must be taken     n  ... and must be refused
//   +  a piece of the kind appears on the board         -  one leaves it
struct SpawnCase {
    const char* name;
    int kind;
    int per, max, min, spawn;
    const char* script;
};

class SpawnTest : public ptest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        Load(ptest::UniformBoard("#"));
    }

    void Configure(const SpawnCase& c) {
        stEnablePiece* s = nullptr;
        switch (c.kind) {
            case PIECE_TIME_BOMB:
                s = &stage->timebombEnable;
                break;
            case PIECE_SPIRAL:
                s = &stage->spiralEnable;
                break;
            case PIECE_MYSTERY:
                s = &stage->mysteryEnable;
                break;
            case PIECE_CHAMELEON:
                s = &stage->cameleonEnable;
                break;
            case PIECE_COOKIE:
                s = &stage->cookieEnable;
                break;
            case PIECE_BOTTLE:
                s = &stage->bottleEnable;
                break;
            case PIECE_MONKEY:
                stage->monkeyPer = c.per;
                stage->monkeyMax = c.max;
                return;
            default:
                stage->mission->maxTreasureOnScreen = c.max;
                stage->mission->movePerTreasure = c.per;
                stage->mission->spawnTreasure = c.spawn;
                return;
        }
        s->enable = true;
        s->per = c.per;
        s->max = c.max;
        s->min = c.min;
        s->spawn = c.spawn;
    }

    int& Count(int kind) {
        switch (kind) {
            case PIECE_TIME_BOMB:
                return stage->timebombSpawnState.count;
            case PIECE_SPIRAL:
                return stage->spiralSpawnState.count;
            case PIECE_MYSTERY:
                return stage->mysterySpawnState.count;
            case PIECE_CHAMELEON:
                return stage->chameleonSpawnState.count;
            case PIECE_COOKIE:
                return stage->cookieSpawnState.count;
            case PIECE_BOTTLE:
                return stage->bottleSpawnState.count;
            case PIECE_MONKEY:
                return stage->monkeySpawnState.count;
            default:
                return stage->treasureSpawnState.counts[kind - PIECE_TREASURE_1];
        }
    }

    void Run(const SpawnCase& c) {
        PieceDef* def = GameStage::s_pPieceDef[c.kind];
        int step = 0;
        for (const char* p = c.script; *p; ++p, ++step) {
            switch (*p) {
                case 'M':
                    stage->OnPlayerMove();
                    break;
                case 'S':
                    stage->FireOnBoardStable();
                    break;
                case '+':
                    Count(c.kind) += 1;
                    break;
                case '-':
                    Count(c.kind) -= 1;
                    break;
                case 'y':
                case 'n':
                    EXPECT_EQ(def->IsChanceOfSpawn(stage), *p == 'y')
                        << "step " << step << " of " << c.script;
                    break;
                default:
                    break;
            }
        }
    }
};

TEST_F(SpawnTest, EachKindAppearsByItsRule) {
    const SpawnCase cases[] = {
        // Three moves before a cookie; one a turn; the count starts again after a turn with one.
        {"cookie per 3", PIECE_COOKIE, 3, 2, 0, 1, "MnMnMy+nS nMnMnMy"},
        // Below the minimum the budget does not apply, and may go below 0.
        {"cookie below its minimum", PIECE_COOKIE, 0, 5, 2, 1, "yy++n S y"},
        {"never more than max on the board", PIECE_BOTTLE, 0, 2, 0, 5, "Sy+y+n-y"},
        {"max 0 still allows one at a time with per 0", PIECE_TIME_BOMB, 0, 0, 0, 0, "y+nSn-Sy"},
        {"max 0 never counts moves", PIECE_MYSTERY, 2, 0, 0, 1, "MMMnSMMn"},
        {"a budget of three in one turn", PIECE_CHAMELEON, 0, 9, 0, 3, "Sy+y+y+nS y"},
        {"monkeys: one a turn", PIECE_MONKEY, 1, 3, 0, 0, "nMy+nS MyS"},
        {"monkeys: max 0 means none", PIECE_MONKEY, 0, 0, 0, 0, "MnSMn"},
        {"treasures: per 2, two on screen", PIECE_TREASURE_2, 2, 2, 0, 1, "MnMy+nSMMy+nSMMn"},
    };
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(ptest::UniformBoard("#"));
        if (c.kind >= PIECE_TREASURE_1 && c.kind <= PIECE_TREASURE_4) {
            stage->mission->AddMission(MISSION_TREASURE, c.kind, 9);
            stage->mission->treasureGoalIndex[c.kind - PIECE_TREASURE_1] = 0;
            stage->mission->treasureMission = true;
        }
        Configure(c);
        Run(c);
    }
}

TEST_F(SpawnTest, ASpiralDestroyedThisTurnBlocksNewSpiralsUntilTheBoardRests) {
    stage->spiralEnable.Init();
    stage->spiralEnable.enable = true;
    stage->spiralEnable.max = 5;
    stage->spiralEnable.spawn = 5;
    PieceDef* spiral = GameStage::s_pPieceDef[PIECE_SPIRAL];
    EXPECT_TRUE(spiral->IsChanceOfSpawn(stage));
    stage->spiralSpawnState.destroyed = true;
    EXPECT_FALSE(spiral->IsChanceOfSpawn(stage));
    stage->FireOnBoardStable();
    EXPECT_TRUE(spiral->IsChanceOfSpawn(stage));
}

// The top edge needs the column's spawn flag and the kind's "enable"; a spawner asks the chance
// directly and may still make a disabled kind.
TEST_F(SpawnTest, TheTopEdgeAsksTheFlagAndTheEnableFirst) {
    PieceDef* cookie = GameStage::s_pPieceDef[PIECE_COOKIE];
    stage->cookieEnable.Init();
    stage->cookieEnable.max = 9;
    stage->cookieEnable.spawn = 9;
    for (int x = 0; x < 9; ++x) stage->spawnFlags[SPAWN_COOKIE][x] = x == 4;
    EXPECT_EQ(cookie->GetSpawnableDefinition(stage, 4), nullptr);  // not enabled
    EXPECT_TRUE(cookie->IsChanceOfSpawn(stage));
    stage->cookieEnable.enable = true;
    const int budget = stage->cookieSpawnState.budget;
    EXPECT_EQ(cookie->GetSpawnableDefinition(stage, 3), nullptr);
    EXPECT_EQ(stage->cookieSpawnState.budget, budget);  // a refused column uses no chance
    EXPECT_EQ(cookie->GetSpawnableDefinition(stage, 4), cookie);
    EXPECT_EQ(cookie->GetSpawnableDefinition(stage, 9), nullptr);
    EXPECT_EQ(cookie->GetSpawnableDefinition(stage, -1), nullptr);
}

TEST_F(SpawnTest, MonkeysNeverExceedWhatTheirGoalStillNeeds) {
    stage->monkeyMax = 9;
    stage->monkeyPer = 0;
    stage->mission->AddMission(MISSION_MONKEY, 1, 3);
    stage->mission->monkeyGoalIndex = 0;
    stage->mission->current[0] = 1;
    stage->monkeySpawnState.count = 2;
    PieceDef* monkey = GameStage::s_pPieceDef[PIECE_MONKEY];
    EXPECT_FALSE(monkey->IsChanceOfSpawn(stage));
    stage->monkeySpawnState.count = 1;
    EXPECT_TRUE(monkey->IsChanceOfSpawn(stage));
}

TEST_F(SpawnTest, ACompleteTreasureKindIsNeverSpawnedWhileOthersMayBe) {
    StageMission* m = stage->mission;
    m->AddMission(MISSION_TREASURE, PIECE_TREASURE_1, 2);
    m->AddMission(MISSION_TREASURE, PIECE_TREASURE_2, 2);
    m->treasureGoalIndex[0] = 0;
    m->treasureGoalIndex[1] = 1;
    m->treasureMission = true;
    m->maxTreasureOnScreen = 4;
    m->spawnTreasure = 4;
    stage->FireOnBoardStable();
    m->current[0] = 1;
    stage->treasureSpawnState.counts[0] = 1;  // collected + on the board = target
    EXPECT_FALSE(GameStage::s_pPieceDef[PIECE_TREASURE_1]->IsChanceOfSpawn(stage));
    EXPECT_TRUE(GameStage::s_pPieceDef[PIECE_TREASURE_2]->IsChanceOfSpawn(stage));
    EXPECT_FALSE(GameStage::s_pPieceDef[PIECE_TREASURE_3]->IsChanceOfSpawn(stage));  // no goal
}

}  // namespace
