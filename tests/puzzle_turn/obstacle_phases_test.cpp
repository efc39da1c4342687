// The obstacle phases after a turn: each obstacle acts once after a player move (the top-row move of
// OneLineBoard) and, where it waits for a player move, not after a booster's hit; the phases never
// leave the board unsettled.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "play/PanelSprManager.h"
#include "play/PieceSprManager.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PieceKinds.h"
#include "puzzle/StageMission.h"
#include "puzzle_turn/TurnTest.h"

namespace ptest {
namespace {

class ObstaclePhaseTest : public PlayTest {
protected:
    void Move() {
        driver->Drag(At(2, 8), At(2, 7));
        WaitForTurn(1800);
    }
    // What a booster does to the turn: a hit and a wait, without a player move.
    void Booster() {
        At(8, 8)->Hit(false);
        stage()->waitTime = 0.5f;
        gm()->ChangeState(GM_STATE_WAIT_STABLE::Instance());
        WaitForTurn(1800);
    }
    int PanelCount(int kind) {
        int n = 0;
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) n += At(x, y)->GetPndType() == kind;
        }
        return n;
    }
    int PieceCount(int kind) {
        int n = 0;
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) n += At(x, y)->GetPDType() == kind;
        }
        return n;
    }
    // An open belt along row 4, left to right.
    void LayBelt() {
        for (int x = 0; x < 9; ++x) {
            auto* info = new CONVEYOR_PANEL_INFO();
            info->type = x == 0 ? 0 : (x == 8 ? 2 : 1);
            info->in = 0;
            info->out = 2;
            At(x, 4)->ResetPanel(GameStage::s_pPanelDef[PANEL_CONVEYOR], 0, info, false);
        }
        stage()->UpdateConveyors();
    }
    std::vector<int> RowColours(int y) {
        std::vector<int> colours;
        for (int x = 0; x < 9; ++x) colours.push_back(At(x, y)->GetColorIndex());
        return colours;
    }
};

struct PhaseCase {
    const char* name;
    int x, y;  // a cell of the striped board replaced by `token`
    const char* token;
    std::function<void()> setUp;
    // The board after the turn, as the obstacle leaves it after a move (acted) or not.
    std::function<void(bool acted)> check;
};

TEST_F(ObstaclePhaseTest, EachPhaseActsOnceAfterAPlayerMoveAndNotAfterABooster) {
    std::vector<int> row;
    const PhaseCase cases[] = {
        {"a skull grows into one neighbour", 6, 2, "S1", nullptr,
         [this](bool acted) { EXPECT_EQ(PanelCount(PANEL_SKULL), acted ? 2 : 1); }},
        {"a factory grows a skull", 6, 2, "M", nullptr,
         [this](bool acted) { EXPECT_EQ(PanelCount(PANEL_SKULL), acted ? 1 : 0); }},
        {"a chameleon takes its next colour", 6, 0, "c4",
         [this]() { At(6, 0)->piece->SetNextColor(COLOR_PURPLE); },
         [this](bool acted) {
             EXPECT_EQ(At(6, 0)->GetPDType(), PIECE_CHAMELEON);
             EXPECT_EQ(At(6, 0)->GetColorIndex(), acted ? COLOR_PURPLE : 4);
             EXPECT_EQ(At(6, 0)->piece->GetNextColor(), acted ? 4 : COLOR_PURPLE);
         }},
        {"a monkey climbs one cell", 6, 2, "m5", nullptr,
         [this](bool acted) {
             EXPECT_EQ(At(6, acted ? 3 : 2)->GetPDType(), PIECE_MONKEY);
             EXPECT_EQ(PieceCount(PIECE_MONKEY), 1);
         }},
        {"a monkey appears on a spawn cell", 6, 0, "4",
         [this]() {
             stage()->monkeySpawnBoards.push_back(At(6, 0));
             stage()->monkeyMax = 1;
         },
         [this](bool acted) {
             EXPECT_EQ(PieceCount(PIECE_MONKEY), acted ? 1 : 0);
             if (acted) {
                 EXPECT_EQ(At(6, 0)->GetPDType(), PIECE_MONKEY);
             }
         }},
        {"a time bomb counts one move down", 8, 0, "t1", [this]() { At(8, 0)->piece->SetTimeBombTime(9); },
         [this](bool acted) { EXPECT_EQ(At(8, 0)->piece->GetTimeBombTime(), acted ? 8 : 9); }},
        {"a belt moves every piece one cell", 0, 0, "1",
         [this, &row]() {
             LayBelt();
             row = RowColours(4);
         },
         [this, &row](bool acted) {
             std::vector<int> now = RowColours(4);
             if (!acted) {
                 EXPECT_EQ(now, row);
                 return;
             }
             for (int x = 1; x < 9; ++x) EXPECT_EQ(now[x], row[x - 1]) << x;
             EXPECT_EQ(now[0], row[8]);  // the end's piece drops out and a copy comes in at the start
         }},
    };
    for (const PhaseCase& c : cases) {
        for (bool byMove : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byMove ? " (player move)" : " (booster)"));
            Start(OneStageLevel(WithCell(OneLineBoard(), c.x, c.y, c.token), 10));
            WaitForTurn();
            if (c.setUp) c.setUp();
            if (byMove) {
                Move();
            } else {
                Booster();
            }
            c.check(byMove);
            std::vector<std::string> faults = BoardInvariant::Check(stage(), BoardCheck::Idle);
            EXPECT_TRUE(faults.empty()) << BoardInvariant::Describe(faults) << DumpBoard(stage());
            driver.reset();
        }
    }
}

TEST_F(ObstaclePhaseTest, ASkullHitThisTurnGrowsNoSkull) {
    // The skull sits under the top row's match and takes its splash.
    Start(OneStageLevel(WithCell(OneLineBoard(), 1, 7, "S2"), 10));
    WaitForTurn();
    Move();
    EXPECT_EQ(PanelCount(PANEL_SKULL), 1);
    EXPECT_EQ(At(1, 7)->panel->strength, 1);
}

TEST_F(ObstaclePhaseTest, AHiddenObjectComesOutOnlyWhenAllItsCellsAreFreeOfShade) {
    for (bool shaded : {false, true}) {
        SCOPED_TRACE(shaded ? "one cell shaded" : "no shade");
        Start(OneStageLevel(OneLineBoard(), 10));
        WaitForTurn();
        Board* anchor = At(6, 2);
        anchor->SetHidden(new HiddenInfo{1, 0});  // the anchor and the cell below it
        if (shaded) At(6, 1)->SetShade(1, false);
        Booster();  // hidden objects do not wait for a player move
        EXPECT_EQ(anchor->hiddenInfo == nullptr, !shaded);
        EXPECT_EQ(stage()->hiddenBoards.size(), shaded ? 1u : 0u);
        driver.reset();
    }
}

TEST_F(ObstaclePhaseTest, AReadyCakeBurstsAndHitsTheWholeBoardOnce) {
    std::string board = OneLineBoard();
    board = WithCell(board, 6, 6, "Ka1");
    board = WithCell(board, 7, 6, "Kb1");
    board = WithCell(board, 7, 5, "Kc1");
    board = WithCell(board, 6, 5, "Kd1");
    board = WithCell(board, 0, 0, "R5");
    Start(OneStageLevel(board, 10));
    // The cake goes in the first chain; its burst reaches the far corner once.
    ASSERT_TRUE(driver->RunUntil([this] { return stage()->cakeBurst; }, 600));
    ASSERT_TRUE(driver->RunUntil([this] { return stage()->cakeAnims == 0; }, 600));
    EXPECT_EQ(PanelCount(PANEL_CAKE_A) + PanelCount(PANEL_CAKE_B) + PanelCount(PANEL_CAKE_C) +
                  PanelCount(PANEL_CAKE_D),
              0);
    EXPECT_EQ(At(0, 0)->panel->strength, 4);
    WaitForTurn(1800);
}

// A frog that has eaten its fill turns angry; a tap then opens the picker, and the jump lands it on
// the chosen cell in a new colour, hitting the cell and its eight neighbours.
TEST_F(ObstaclePhaseTest, AFullFrogIsTappedAndJumps) {
    Start(OneStageLevel(WithCell(OneLineBoard(), 6, 2, "f1"), 10));
    WaitForTurn();
    stage()->frogCount = 3;
    Board* frogCell = At(6, 2);
    auto* frog = dynamic_cast<FrogSpr*>(frogCell->piece->sprite);
    ASSERT_NE(frog, nullptr);
    auto* kind = static_cast<FrogPiece*>(frogCell->piece->def);
    frog->AddEatingCount(2, true);
    EXPECT_FALSE(frog->angry);
    kind->OnPieceClick(frogCell->piece);
    EXPECT_EQ(driver->scene()->useItemStage, nullptr);  // not full yet: nothing happens
    frog->AddEatingCount(0, true);
    frog->AddEatingCount(1, true);
    EXPECT_TRUE(frog->angry);
    EXPECT_EQ(frog->eatenCount, 3);
    kind->OnPieceClick(frogCell->piece);
    EXPECT_EQ(driver->scene()->useItemCell, frogCell);
    EXPECT_EQ(driver->scene()->useItemKind, -1);

    const int oldColour = frogCell->GetColorIndex();
    Board* target = At(3, 3);
    stage()->FrogJump(frogCell, target);
    EXPECT_EQ(gm()->turnStateType, GM_WAIT_STABLE);
    WaitForTurn(1800);
    EXPECT_EQ(target->GetPDType(), PIECE_FROG);
    EXPECT_NE(target->GetColorIndex(), oldColour);
    EXPECT_EQ(PieceCount(PIECE_FROG), 1);
    EXPECT_NE(frogCell->GetPDType(), PIECE_FROG);
    std::vector<std::string> faults = BoardInvariant::Check(stage(), BoardCheck::Idle);
    EXPECT_TRUE(faults.empty()) << BoardInvariant::Describe(faults) << DumpBoard(stage());
}

// ---- Belts alone -------------------------------------------------------------------------------------

class BeltTest : public QuietStageTest {
protected:
    // A belt along row y from x = 0 to 8 with the given start and end types.
    void Belt(int y, int startType, int endType) {
        for (int x = 0; x < 9; ++x) {
            auto* info = new CONVEYOR_PANEL_INFO();
            info->type = x == 0 ? startType : (x == 8 ? endType : 1);
            info->in = 0;
            info->out = 2;
            At(x, y)->ResetPanel(GameStage::s_pPanelDef[PANEL_CONVEYOR], 0, info, false);
        }
    }
    // One conveyor phase: the move, its 0.4 s, and the visit that ends it.
    void MoveBelts() {
        stage->UpdateConveyors();
        stage->Conveyor();
        Frames(30);
        stage->Conveyor();
        EXPECT_EQ(stage->conveyorAnims, 0);
        EXPECT_FALSE(stage->conveyorMoved);
    }
};

// A piece leaving an open end comes back in at the start as a copy that keeps what it showed: a
// time bomb its moves, a chameleon its next colour, a frog what it has eaten.
TEST_F(BeltTest, ACopyAtAnOpenStartKeepsWhatThePieceShowed) {
    Load(StripedBoard());
    stage->frogCount = 9;
    At(8, 2)->ResetPiece(GameStage::s_pPieceDef[PIECE_TIME_BOMB], COLOR_RED, true, true, false);
    At(8, 4)->ResetPiece(GameStage::s_pPieceDef[PIECE_CHAMELEON], COLOR_RED, true, true, false);
    At(8, 6)->ResetPiece(GameStage::s_pPieceDef[PIECE_FROG], COLOR_RED, true, true, false);
    At(8, 2)->piece->SetTimeBombTime(7);
    At(8, 4)->piece->SetNextColor(COLOR_ORANGE);
    dynamic_cast<FrogSpr*>(At(8, 6)->piece->sprite)->AddEatingCount(4, false);
    for (int y : {2, 4, 6}) Belt(y, 0, 2);
    const int bombs = stage->timebombSpawnState.count;
    MoveBelts();
    EXPECT_EQ(At(0, 2)->GetPDType(), PIECE_TIME_BOMB);
    EXPECT_EQ(At(0, 2)->piece->GetTimeBombTime(), 7);
    EXPECT_EQ(stage->timebombSpawnState.count, bombs);
    EXPECT_EQ(At(0, 4)->GetPDType(), PIECE_CHAMELEON);
    EXPECT_EQ(At(0, 4)->piece->GetNextColor(), COLOR_ORANGE);
    EXPECT_EQ(At(0, 6)->GetPDType(), PIECE_FROG);
    EXPECT_EQ(dynamic_cast<FrogSpr*>(At(0, 6)->piece->sprite)->eatenCount, 4);
    EXPECT_EQ(stage->timeBombSprs.size(), 1u);  // the old view has gone
    ExpectConsistent();
}

TEST_F(BeltTest, ALoopCarriesTheEndPieceToTheStart) {
    Load(StripedBoard());
    Belt(4, 3, 4);
    std::vector<GamePiece*> before;
    for (int x = 0; x < 9; ++x) before.push_back(At(x, 4)->piece);
    MoveBelts();
    for (int x = 1; x < 9; ++x) EXPECT_EQ(At(x, 4)->piece, before[x - 1]) << x;
    EXPECT_EQ(At(0, 4)->piece, before[8]);
    ExpectConsistent(BoardCheck::Settled);
}

// Belts whose ends do not pair run open at both ends: the end piece drops out once and a copy
// comes in, so no piece is in two places.
TEST_F(BeltTest, UnpairedBeltsRunOpen) {
    const int ends[][2] = {{3, 2}, {0, 4}, {3, 1}};
    for (const auto& e : ends) {
        SCOPED_TRACE("start " + std::to_string(e[0]) + ", end " + std::to_string(e[1]));
        Load(StripedBoard());
        Belt(4, e[0], e[1]);
        std::vector<int> colours;
        for (int x = 0; x < 9; ++x) colours.push_back(At(x, 4)->GetColorIndex());
        MoveBelts();
        for (int x = 1; x < 9; ++x) EXPECT_EQ(At(x, 4)->GetColorIndex(), colours[x - 1]) << x;
        EXPECT_EQ(At(0, 4)->GetColorIndex(), colours[8]);
        EXPECT_NE(At(0, 4)->piece, At(8, 4)->piece);
        ExpectConsistent(BoardCheck::Settled);
    }
}

// A chameleon coming out of a portal is a new piece with a next colour of its own.
TEST_F(BeltTest, AChameleonThroughAPortalGetsANextColourOfItsOwn) {
    Load(R"(
        spawn: 000000000
        #     #  #  #  #  #  #  #  #
        1     #  #  #  #  #  #  #  #
        2     #  #  #  #  #  #  #  #
        c3i1  #  #  #  #  #  #  #  #
        #     #  #  #  #  #  #  #  #
        .o1   #  #  #  #  #  #  #  #
        3     #  #  #  #  #  #  #  #
        4     #  #  #  #  #  #  #  #
        5     #  #  #  #  #  #  #  #
    )");
    RunDrop();
    Board* exit = At(0, 3);
    ASSERT_EQ(exit->GetPDType(), PIECE_CHAMELEON);
    EXPECT_NE(exit->piece->GetNextColor(), COLOR_NONE);
    EXPECT_NE(exit->piece->GetNextColor(), exit->GetColorIndex());
}

// ---- Monkeys, bottles and hidden goals alone --------------------------------------------------------

class QuietPhaseTest : public QuietStageTest {};

// Every spawn cell is examined once, so the one cell that qualifies always gets the monkey.
TEST_F(QuietPhaseTest, TheOnlyQualifyingSpawnCellAlwaysGetsTheMonkey) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Load(WithCell(WithCell(WithCell(StripedBoard(), 1, 1, "f3"), 4, 1, "L12"), 7, 7, "w1"), seed);
        stage->monkeyMax = 1;
        for (const auto& at : {std::pair<int, int>{1, 1}, {4, 1}, {7, 7}, {6, 3}}) {
            stage->monkeySpawnBoards.push_back(At(at.first, at.second));
        }
        stage->MonkeySpawn();
        EXPECT_EQ(At(6, 3)->GetPDType(), PIECE_MONKEY);
        EXPECT_EQ(stage->monkeySpawnState.count, 1);
        EXPECT_TRUE(stage->monkeySpawnBusy);
        EXPECT_FALSE(At(6, 3)->IsStable());  // it grows in 0.5 s
        Frames(32);
        EXPECT_TRUE(At(6, 3)->IsStable());
        EXPECT_TRUE(At(6, 3)->GetNeedMatchCheck());
        EXPECT_EQ(At(1, 1)->GetPDType(), PIECE_FROG);
        EXPECT_EQ(At(7, 7)->GetPDType(), PIECE_BOTTLE);
        EXPECT_EQ(At(4, 1)->GetPDType(), PIECE_NORMAL);
    }
}

TEST_F(QuietPhaseTest, TwoBottlesInOneTurnRaiseTheWaterByTwoRows) {
    Load(StripedBoard());
    const int before = stage->waterLevel;
    stage->bottleRise = 2;
    stage->Bottle();
    EXPECT_EQ(stage->waterLevel, before + 2);
    EXPECT_EQ(stage->bottleRise, 0);
    EXPECT_EQ(At(3, before + 2)->dropDir, DROP_UP);
}

TEST_F(QuietPhaseTest, ACollectedHiddenObjectCountsItsGoal) {
    Load(StripedBoard());
    stage->mission->AddMission(MISSION_HIDDEN, 1, 2);
    At(2, 2)->SetHidden(new HiddenInfo{2, 0});
    At(6, 6)->SetHidden(new HiddenInfo{1, 0});
    At(6, 5)->SetShade(2, false);
    stage->Hidden();
    EXPECT_EQ(stage->mission->current[0], 1);
    EXPECT_EQ(At(2, 2)->hiddenInfo, nullptr);
    EXPECT_NE(At(6, 6)->hiddenInfo, nullptr);
}

}  // namespace
}  // namespace ptest
