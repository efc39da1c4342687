// The goal pieces with behaviour of their own: every surprise a destroyed mystery can leave, the
// conveyor and gold cells that keep to piece-only surprises, the chameleon's two colours, and the
// ghost's bombs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "play/PieceSprManager.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/PieceKinds.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/StageMission.h"
#include "support/BoardFixtureStage.h"

namespace {

using ptest::SingleCellBoard;

class BehaviourTest : public ptest::StageTest {
protected:
    // A seed after which the stage's first mystery draw (with probability set `set`) is `wanted`;
    // 0 when none of the first seeds gives it.
    unsigned SeedForCase(int set, int wanted) {
        stage->mysteryEnable.prob = set;
        for (unsigned seed = 1; seed < 20000; ++seed) {
            srand(seed);
            if (stage->GetMysteryConversionCaseIndex() == wanted) return seed;
        }
        return 0;
    }
    int Target(int kind) {
        int goal = stage->mission->GetCollectIndex(kind, 1);
        return goal < 0 ? -1 : stage->mission->target[goal];
    }
};

struct MysteryRow {
    int caseIndex;
    int set;        // a probability set that draws the case
    int pieceA;     // the new piece's kind (-1: the cell stays empty)
    int pieceB;     // the other kind a random bit may give, or pieceA
    bool coloured;  // the new piece has a bag colour
    int panel;      // the panel left on the cell
    int strength;
    int goal;  // the obstacle goal whose target grows by the strength, -1 none
};

TEST_F(BehaviourTest, EveryMysteryCaseLeavesItsSurprise) {
    const MysteryRow rows[] = {
        {0, 2, PIECE_HORIZONTAL, PIECE_VERTICAL, true, PANEL_BASIC, 0, -1},
        {1, 2, PIECE_BOMB, PIECE_BOMB, true, PANEL_BASIC, 0, -1},
        {2, 2, PIECE_RAINBOW, PIECE_RAINBOW, false, PANEL_BASIC, 0, -1},
        {3, 2, PIECE_HORIZONTAL, PIECE_VERTICAL, true, PANEL_FROST, 1, MISSION_FROST},
        {4, 2, PIECE_BOMB, PIECE_BOMB, true, PANEL_FROST, 1, MISSION_FROST},
        {5, 2, PIECE_RAINBOW, PIECE_RAINBOW, false, PANEL_FROST, 1, MISSION_FROST},
        {6, 2, -1, -1, false, PANEL_ROCK, 1, MISSION_ROCK},
        {7, 2, -1, -1, false, PANEL_ROCK, 2, MISSION_ROCK},
        {8, 2, -1, -1, false, PANEL_ROCK, 3, MISSION_ROCK},
        {9, 2, -1, -1, false, PANEL_ROCK, 4, MISSION_ROCK},
        {10, 3, -1, -1, false, PANEL_ROCK, 5, MISSION_ROCK},
        {11, 2, -1, -1, false, PANEL_SKULL, 1, MISSION_SKULL},
        {14, 2, PIECE_SPIRAL, PIECE_SPIRAL, false, PANEL_BASIC, 0, -1},
        {15, 2, PIECE_TIME_BOMB, PIECE_TIME_BOMB, true, PANEL_BASIC, 0, -1},
        {16, 2, PIECE_CHAMELEON, PIECE_CHAMELEON, true, PANEL_BASIC, 0, -1},
        {17, 2, PIECE_NORMAL, PIECE_NORMAL, true, PANEL_CAGE, 1, MISSION_CAGE},
        {18, 2, PIECE_CROSS, PIECE_CROSS, true, PANEL_BASIC, 0, -1},
    };
    for (const MysteryRow& r : rows) {
        SCOPED_TRACE("case " + std::to_string(r.caseIndex));
        Load(SingleCellBoard("."));
        for (int goal : {MISSION_FROST, MISSION_ROCK, MISSION_SKULL, MISSION_CAGE})
            stage->mission->AddMission(goal, 1, 10);
        unsigned seed = SeedForCase(r.set, r.caseIndex);
        ASSERT_NE(seed, 0u);
        srand(seed);
        Board* cell = At(4, 4);
        MysteryPiece::ConvertMysteryAfterDestroyed(cell);
        int kind = cell->GetPDType();
        EXPECT_TRUE(kind == r.pieceA || kind == r.pieceB) << "kind " << kind;
        if (kind >= 0) {
            EXPECT_EQ(cell->GetColorIndex() != COLOR_NONE, r.coloured);
        }
        EXPECT_EQ(cell->GetPndType(), r.panel);
        if (r.goal >= 0) {
            EXPECT_EQ(cell->panel->strength, r.strength);
            EXPECT_EQ(Target(r.goal), 10 + r.strength);
        }
        EXPECT_TRUE(cell->IsStable());
        ExpectConsistent();
    }
}

// On a conveyor or gold cell the draw is repeated until it changes only the piece.
TEST_F(BehaviourTest, AMysteryOnAConveyorOrGoldCellNeverBecomesAnObstacle) {
    const std::set<int> pieceOnly = {PIECE_HORIZONTAL, PIECE_VERTICAL,  PIECE_BOMB,
                                     PIECE_RAINBOW,    PIECE_MONKEY,    PIECE_SPIRAL,
                                     PIECE_TIME_BOMB,  PIECE_CHAMELEON, PIECE_CROSS};
    for (const char* token : {"=.", "."}) {
        for (int set = 0; set <= 8; ++set) {
            for (unsigned seed = 1; seed <= 25; ++seed) {
                SCOPED_TRACE(std::string(token) + " set " + std::to_string(set) + " seed " +
                             std::to_string(seed));
                Load(SingleCellBoard(token));
                Board* cell = At(4, 4);
                const int panel = cell->GetPndType();
                if (panel == PANEL_BASIC) cell->SetGoldItem();
                stage->mysteryEnable.prob = set;
                srand(seed);
                MysteryPiece::ConvertMysteryAfterDestroyed(cell);
                EXPECT_EQ(cell->GetPndType(), panel);
                EXPECT_EQ(pieceOnly.count(cell->GetPDType()), 1u) << "kind " << cell->GetPDType();
            }
        }
    }
}

TEST_F(BehaviourTest, AMysteryLeavesAFrogAlone) {
    Load(SingleCellBoard("f2"));
    MysteryPiece::ConvertMysteryAfterDestroyed(At(4, 4));
    EXPECT_EQ(At(4, 4)->GetPDType(), PIECE_FROG);
}

TEST_F(BehaviourTest, AMysteryRemovedWithoutAHitConvertsNothing) {
    Load(SingleCellBoard("q2"));
    At(4, 4)->RemovePiece();
    Frames(30);
    EXPECT_FALSE(At(4, 4)->IsFilled());
    EXPECT_EQ(At(4, 4)->GetPndType(), PANEL_BASIC);
}

TEST_F(BehaviourTest, AChameleonAlternatesBetweenItsTwoColours) {
    Load(SingleCellBoard("c2"));
    GamePiece* piece = At(4, 4)->piece;
    const int first = piece->colour;
    const int second = piece->GetNextColor();
    EXPECT_NE(second, first);
    EXPECT_NE(second, COLOR_NONE);
    int done = 0;
    ChameleonPiece::Change(piece, [&] { ++done; });
    Frames(6);  // 0.1 s: still shrinking
    EXPECT_EQ(piece->colour, first);
    Frames(8);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(piece->colour, second);
    EXPECT_EQ(piece->GetNextColor(), first);
    EXPECT_EQ(dynamic_cast<ChameleonSpr*>(piece->sprite)->colour, second);
    Frames(20);
    EXPECT_FLOAT_EQ(piece->sprite->getScale(), 1.0f);
    ChameleonPiece::Change(piece, [&] { ++done; });
    Frames(30);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(piece->colour, first);
}

// ---- Ghost -------------------------------------------------------------------------------------------

int CountKind(GameStage* stage, int kind) {
    int n = 0;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) n += stage->GetBoard(x, y)->GetPDType() == kind;
    }
    return n;
}

std::string GhostBoard(const std::string& extra) {
    // The ghost at (3, 4), a red partner at (4, 4), blocked cells around, and `extra` rows below.
    return "# # # # # # # # #\n# # # # # # # # #\n# # # # # # # # #\n# # # # # # # # #\n"
           "# # # g 1 # # # #\n" +
           extra;
}

TEST_F(BehaviourTest, AGhostSwappedWithAPieceTurnsUpToFourCellsIntoBombs) {
    Load(GhostBoard("2 3 2 3 2 3 2 3 2\n3 2 3 2 3 2 3 2 3\nF12 C13 # # # # # # #\n# # # # # # # # #\n"));
    stage->mission->AddMission(MISSION_COLOR, COLOR_RED, 5);
    Board* ghost = At(3, 4);
    Board* partner = At(4, 4);
    float wait = ghost->piece->def->PerformCombinationPower(ghost, partner, ghost->piece, partner->piece);
    EXPECT_FLOAT_EQ(wait, 2.0f);
    // The partner went at once, with its bookkeeping but without its destroy: no red counted.
    EXPECT_NE(partner->GetPDType(), PIECE_NORMAL);
    EXPECT_EQ(stage->mission->current[0], 0);
    EXPECT_EQ(CountKind(stage, PIECE_BOMB), 4);
    // Frost and cage cells are never picked.
    EXPECT_EQ(At(0, 1)->GetPndType(), PANEL_FROST);
    EXPECT_EQ(At(1, 1)->GetPndType(), PANEL_CAGE);
    Frames(85);  // the bombs go off 1.5 s later
    EXPECT_EQ(CountKind(stage, PIECE_BOMB), 4);
    EXPECT_TRUE(
        FramesUntil([&] { return CountKind(stage, PIECE_BOMB) == 0 && stage->unstableCount == 0; }, 600));
}

// The bomb the ghost may put on its partner's cell stays: the partner leaves before the ghost goes.
TEST_F(BehaviourTest, TheGhostsPartnerLeavesBeforeTheGhostsPowerRuns) {
    Load(GhostBoard("# # # # # # # # #\n# # # # # # # # #\n# # # # # # # # #\n# # # # # # # # #\n"));
    Board* ghost = At(3, 4);
    Board* partner = At(4, 4);
    ghost->piece->def->PerformCombinationPower(ghost, partner, ghost->piece, partner->piece);
    // The partner's cell is the only candidate left.
    EXPECT_EQ(partner->GetPDType(), PIECE_BOMB);
    Frames(60);
    EXPECT_EQ(partner->GetPDType(), PIECE_BOMB);
    ExpectConsistent();
}

TEST_F(BehaviourTest, AGhostHitByAPowerFiresFromItsOwnCellAndCollectsWhatItReplaces) {
    Load(
        "# # # # # # # # #\n# # # # # # # # #\n# # m1 # # # # # #\n# # # # # # # # #\n"
        "# # # # g # # # #\n# # # # # # # # #\n# # # # # # # # #\n# # # # # # # # #\n# # # # # # # # #\n");
    stage->mission->AddMission(MISSION_MONKEY, 1, 1);
    stage->mission->monkeyGoalIndex = 0;
    At(4, 4)->Hit(false);
    EXPECT_EQ(At(2, 6)->GetPDType(), PIECE_BOMB);
    EXPECT_EQ(stage->mission->current[0], 1);
    EXPECT_EQ(stage->monkeySpawnState.count, 0);
}

TEST_F(BehaviourTest, AGhostWithoutCandidatesShowsOnlyItsEffect) {
    std::vector<int> sounds;
    puzzle::SetSoundListener([&](int id) { sounds.push_back(id); });
    Load(SingleCellBoard("g"));
    At(4, 4)->Hit(false);
    puzzle::SetSoundListener(nullptr);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SOUND_LIGHTNING), 0);
    EXPECT_EQ(CountKind(stage, PIECE_BOMB), 0);
}

TEST_F(BehaviourTest, AGhostNeverRemovesAFrog) {
    for (bool ghostDragged : {true, false}) {
        SCOPED_TRACE(ghostDragged ? "ghost dragged onto the frog" : "frog dragged onto the ghost");
        Load(
            "# # # # # # # # #\n# # # # # # # # #\n# # # # # # # # #\n# # # # # # # # #\n"
            "# # # g f1 # # # #\n# # # # # # # # #\n# # # # # # # # #\n# # # # # # # # #\n# # # # # # # # "
            "#\n");
        Board* ghostCell = At(3, 4);
        Board* frogCell = At(4, 4);
        GamePiece* ghost = ghostCell->piece;
        GamePiece* frog = frogCell->piece;
        Board* moved = ghostDragged ? ghostCell : frogCell;
        Board* target = ghostDragged ? frogCell : ghostCell;
        ghost->def->PerformCombinationPower(moved, target, ghost, frog);
        Frames(120);
        EXPECT_EQ(CountKind(stage, PIECE_FROG), 1);
        EXPECT_EQ(CountKind(stage, PIECE_GHOST), 0);
        EXPECT_EQ(target->GetPDType(), PIECE_FROG);  // the pieces trade cells when the frog was dragged
    }
}

}  // namespace

// ---- Time bombs -----------------------------------------------------------------------------------

namespace {

// A destroyed time bomb's view leaves the board at once though its destroy keeps it a moment
// longer: from then on it is never counted down and never explodes.
TEST_F(BehaviourTest, ATimeBombViewTakenOffTheBoardIsNeverCountedDown) {
    Load(SingleCellBoard("t1"));
    GamePiece* piece = At(4, 4)->piece;
    engine::RefPtr<PieceSpr> view(piece->sprite);
    auto* bomb = dynamic_cast<TimeBombSpr*>(view.get());
    ASSERT_NE(bomb, nullptr);
    bomb->SetTimeBombTime(1);
    At(4, 4)->Hit(false);
    ASSERT_EQ(bomb->getParent(), nullptr);
    stage->OnPlayerMoveTimeBomb();
    EXPECT_EQ(bomb->countdown, 1);
    bomb->SetTimeBombTime(0);
    stage->CheckTimeBombExplode();
    EXPECT_FALSE(stage->bombExploded);
}

TEST_F(BehaviourTest, ATimeBombOnTheBoardCountsDownAndWarnsFromFiveMovesLeft) {
    Load(SingleCellBoard("t1"));
    auto* bomb = dynamic_cast<TimeBombSpr*>(At(4, 4)->piece->sprite);
    ASSERT_NE(bomb, nullptr);
    bomb->SetTimeBombTime(7);
    stage->OnPlayerMoveTimeBomb();
    EXPECT_EQ(bomb->countdown, 6);
    EXPECT_EQ(stage->bombAnimCount, 0);
    stage->OnPlayerMoveTimeBomb();
    EXPECT_EQ(bomb->countdown, 5);
    EXPECT_EQ(stage->bombAnimCount, 1);  // the warning pulse, 0.5 s
    Frames(25);
    EXPECT_EQ(stage->bombAnimCount, 1);
    Frames(8);
    EXPECT_EQ(stage->bombAnimCount, 0);
    EXPECT_EQ(stage->timeBombSprs.size(), 1u);  // the warning copy is in no list
}

}  // namespace
