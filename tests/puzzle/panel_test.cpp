// Panel kinds: their answers, and how each kind takes hits by strength.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "puzzle/BoardPanel.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PuzzleLinks.h"
#include "support/BoardFixtureStage.h"

namespace ptest {
namespace {

// In both strings 'y' is yes and '-' is no, read by position. The nine answers must stay in the
// order of the array built in the test, or a row would be checked against the wrong question.
struct PanelRow {
    int kind;
    const char* look;  // overPiece, noSprite, hasFloor
    int score;
    const char* answers;  // Solid Fallable Fillable Matchable Stealable Switchable Destroyable Splash DPiece
};

bool Y(char c) { return c == 'y'; }

TEST(PanelKinds, EveryKindAnswersAsItsTableRow) {
    // Kinds 25 and -3 have no panel of their own: they carry the same answers as kind 0 but keep
    // the number they were asked for.
    const PanelRow rows[] = {
        {0, "-yy", 0, "-yyyyy--y"},   {1, "-y-", 0, "y--------"},   {2, "y-y", 0, "y--------"},
        {3, "y-y", 50, "y-y---yy-"},  {4, "y-y", 50, "-yyyy-y--"},  {5, "--y", 20, "y-----yy-"},
        {6, "--y", 100, "y-----yy-"}, {7, "y-y", 50, "y-yy--y--"},  {8, "--y", 0, "y--------"},
        {9, "--y", 0, "-yyyyy--y"},   {10, "-y-", 0, "y---y----"},  {11, "y-y", 0, "y---y----"},
        {16, "y-y", 0, "y---y----"},  {17, "--y", 50, "y------y-"}, {20, "--y", 50, "y------y-"},
        {25, "-yy", 0, "-yyyyy--y"},  {-3, "-yy", 0, "-yyyyy--y"},
    };
    for (const PanelRow& r : rows) {
        // The factory hands over a new object, and the unique_ptr frees it at the end of each row.
        std::unique_ptr<PanelDef> def(PanelManager::sGetPanelDef(r.kind));
        ASSERT_NE(def, nullptr);
        SCOPED_TRACE("panel kind " + std::to_string(r.kind));
        EXPECT_EQ(def->type, r.kind);
        EXPECT_EQ(def->overPiece, Y(r.look[0]));
        EXPECT_EQ(def->noSprite, Y(r.look[1]));
        EXPECT_EQ(def->hasFloor, Y(r.look[2]));
        EXPECT_EQ(def->score, r.score);
        const bool answers[] = {def->IsSolid(),
                                def->IsFallable(),
                                def->IsFillable(),
                                def->IsMatchable(),
                                def->IsStealable(),
                                def->IsSwitchable(),
                                def->IsDestroyable(nullptr),
                                def->IsSplashHitable(),
                                def->IsDestroyablePiece()};
        for (int i = 0; i < 9; ++i) {
            // A cake quarter's answer depends on its strength; 17 and 20 are asked below.
            if (i == 6 && r.kind >= 17 && r.kind <= 20) continue;
            EXPECT_EQ(answers[i], Y(r.answers[i])) << "answer " << i;
        }
    }
}

// Records the sounds played during a test. The listener captures this fixture, so it is removed in
// TearDown before the stage is torn down, and no later sound can write to a vector that is gone.
class PanelHitTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        puzzle::SetSoundListener([this](int id) { sounds.push_back(id); });
    }
    void TearDown() override {
        puzzle::SetSoundListener(nullptr);
        StageTest::TearDown();
    }
    // A board with one interesting cell at (4, 4), Blocked around it so nothing falls in.
    void One(const std::string& token) {
        // Loading may play sounds of its own, so the record is emptied afterwards and holds only
        // what the hits cause.
        Load(SingleCellBoard(token));
        sounds.clear();
    }
    // Looked up on each call, so no cell pointer is kept across a reload of the board.
    Board* Cell() { return At(4, 4); }
    std::vector<int> sounds;
};

struct HitRow {
    const char* token;
    int score;  // what the hit returns
    int kindAfter;
    int strengthAfter;
    int pieceAfter;  // kind, -1 for none
    bool needDrop;
};

TEST_F(PanelHitTest, EachPanelKindTakesAHitByItsStrength) {
    // In a token with two digits the first is the panel's strength and the second the piece: "F23"
    // is frost of strength 2 over piece 3, and one hit leaves strength 1. "R3" and "S2" carry a
    // strength alone.
    const HitRow rows[] = {
        {"3", 10, PANEL_BASIC, 0, -1, true},  // the piece goes
        {"F23", 50, PANEL_FROST, 1, PIECE_NORMAL, false},
        {"F13", 50, PANEL_BASIC, 0, PIECE_NORMAL, false},  // worn out: the piece is free
        {"L13", 50, PANEL_BASIC, 0, PIECE_NORMAL, false},
        {"C23", 50, PANEL_CAGE, 1, PIECE_NORMAL, false},
        {"C13", 50, PANEL_BASIC, 0, PIECE_NORMAL, false},
        {"R3", 20, PANEL_ROCK, 2, -1, false},
        {"R1", 20, PANEL_BASIC, 0, -1, true},  // a rock gone leaves a cell to refill
        {"S2", 100, PANEL_SKULL, 1, -1, false},
        {"#", 0, PANEL_BLOCKED, 0, -1, false},
        {"_", 0, PANEL_EMPTY, 0, -1, false},
        {"@", 0, PANEL_CREATOR, 0, -1, false},
        {"M", 0, PANEL_FACTORY, 0, -1, false},
        {"f3", 0, PANEL_BASIC, 0, PIECE_FROG, false},  // a frog cannot be destroyed
    };
    for (const HitRow& r : rows) {
        SCOPED_TRACE(r.token);
        One(r.token);
        int score = Cell()->Hit(false);
        // The score is known as soon as Hit returns, but the effects run on. The frames let them
        // finish, since IsStable would otherwise be asked in the middle of a destroy.
        Frames(40);
        EXPECT_EQ(score, r.score);
        EXPECT_EQ(Cell()->GetPndType(), r.kindAfter);
        // Strength is not compared for a cell that ends as plain Basic; its kind and piece already
        // tell the result.
        if (r.kindAfter != PANEL_BASIC || r.strengthAfter != 0) {
            EXPECT_EQ(Cell()->panel->strength, r.strengthAfter);
        }
        EXPECT_EQ(Cell()->GetPDType(), r.pieceAfter);
        // Only a hit that leaves an empty Basic cell asks for a drop. A piece freed from frost,
        // lock or cage still fills its cell.
        EXPECT_EQ(Cell()->GetNeedDropCheck(), r.needDrop);
        EXPECT_TRUE(Cell()->IsStable());
        ExpectConsistent();
    }
}

TEST_F(PanelHitTest, ARockOfThreeTakesThreeHitsWithItsSoundsAndPoints) {
    One("R3");
    int total = 0;
    // The hits follow each other with no frames between them, so a panel must not need its effect
    // to end before taking the next one. Each pays 20, which gives 60.
    for (int i = 0; i < 3; ++i) total += Cell()->Hit(false);
    EXPECT_EQ(total, 60);
    EXPECT_EQ(manager->levelScore, 60);
    EXPECT_EQ(sounds, (std::vector<int>{SOUND_DEFENSE_DESTROY, SOUND_DEFENSE_DESTROY, SOUND_STONE_CRUSH}));
    EXPECT_EQ(Cell()->GetPndType(), PANEL_BASIC);
    // A fourth hit finds nothing to damage and still completes.
    EXPECT_EQ(Cell()->Hit(false), 0);
    EXPECT_TRUE(Cell()->IsStable());
}

TEST_F(PanelHitTest, FrostProtectsItsPieceUntilItIsGone) {
    One("F14");
    // Frost of strength 1 takes this whole hit and the piece is untouched; only the second hit
    // reaches the piece.
    Cell()->Hit(false);
    EXPECT_EQ(Cell()->GetPDType(), PIECE_NORMAL);
    EXPECT_TRUE(Cell()->GetNeedMatchCheck());  // the freed piece is scanned again
    Cell()->Hit(false);
    Frames(30);
    EXPECT_FALSE(Cell()->IsFilled());
}

TEST_F(PanelHitTest, ASkullHitWithoutScoreStillCountsAndReturnsItsPoints) {
    One("S2");
    // The count is static and outlives a board, so skulls hit by other tests would still be in it
    // without this reset.
    SkullPanel::ResetDestroyedCount();
    // With true the 100 points are returned to the caller but not added to the level score.
    EXPECT_EQ(Cell()->Hit(true), 100);
    EXPECT_EQ(manager->levelScore, 0);
    EXPECT_EQ(SkullPanel::s_iDestroyedCount, 1);
}

TEST_F(PanelHitTest, ASplashReachesOnlyWhatTakesSplashes) {
    One("R2");
    Cell()->SplashHit(false);
    EXPECT_EQ(Cell()->panel->strength, 1);
    One("4");
    // A normal piece and a lock both ignore the splash, yet the cell must still end up stable, or
    // a refused splash would leave it busy.
    Cell()->SplashHit(false);
    Frames(30);
    EXPECT_EQ(Cell()->GetPDType(), PIECE_NORMAL);
    EXPECT_TRUE(Cell()->IsStable());
    One("L14");
    Cell()->SplashHit(false);
    EXPECT_EQ(Cell()->GetPndType(), PANEL_LOCKED);
    EXPECT_TRUE(Cell()->IsStable());
}

TEST_F(PanelHitTest, ACakeWearsDownToOneInEveryQuarterThenHitsGoToTheShade) {
    Load(R"(
        #    #    #    #  #  #  #  #  #
        #    #    #    #  #  #  #  #  #
        #    #    #    #  #  #  #  #  #
        #    #    #    #  #  #  #  #  #
        #    Ka2  Kb1  #  #  #  #  #  #
        #    Kd1  Kc1  #  #  #  #  #  #
        #    #    #    #  #  #  #  #  #
        #    #    #    #  #  #  #  #  #
        #    #    #    #  #  #  #  #  #
    )");
    // This test calls Load directly, not One, so it has to clear the sounds itself.
    sounds.clear();
    Board* a = At(1, 4);
    // The quarters are a at the top left, b at the top right, c at the bottom right and d at the
    // bottom left. Any quarter can be asked for another, whichever side of it that one lies on.
    EXPECT_EQ(CakePanel::GetCake(At(2, 3)->panel, PANEL_CAKE_A), a);
    EXPECT_EQ(CakePanel::GetCake(a->panel, PANEL_CAKE_C), At(2, 3));
    EXPECT_EQ(CakePanel::GetCake(At(1, 3)->panel, PANEL_CAKE_B), At(2, 4));
    std::list<Board*> others;
    CakePanel::GetOtherCakes(At(2, 4)->panel, others);
    // List equality checks order too: the others come by letter, with the asking quarter b left
    // out.
    EXPECT_EQ(others, (std::list<Board*>{a, At(2, 3), At(1, 3)}));
    EXPECT_FALSE(CakePanel::IsExplodable(a->panel));

    // Quarter a goes from 2 to 1. All four now stand at 1, which is what makes the cake
    // explodable; strength 2 in one quarter was enough to prevent it.
    EXPECT_EQ(a->Hit(false), 50);
    EXPECT_EQ(a->panel->strength, 1);
    EXPECT_EQ(sounds, std::vector<int>{SOUND_STONE_CRUSH});
    EXPECT_TRUE(CakePanel::IsExplodable(a->panel));
    a->SetShade(1, false);
    // At strength 1 a hit no longer wears the quarter down. It takes the shade from 1 to 0 and
    // returns no points.
    EXPECT_EQ(a->Hit(false), 0);
    EXPECT_EQ(a->panel->strength, 1);
    EXPECT_EQ(a->GetShade(), 0);
}

TEST_F(PanelHitTest, ABasicPanelFromALevelKeepsItsKindNumber) {
    std::unique_ptr<PanelDef> def(PanelManager::sGetPanelDef(25));
    EXPECT_EQ(def->type, 25);
    EXPECT_TRUE(def->IsFillable());
}

TEST_F(PanelHitTest, ConveyorBeltsKnowTheirNeighboursAlongTheBelt) {
    One("=3");
    auto* info = new CONVEYOR_PANEL_INFO();
    info->type = 1;
    info->in = 0;   // from the left
    info->out = 3;  // up
    // The panel keeps this same info object: the writes through info below change what GetPrev and
    // GetNext return without another ResetPanel. It must therefore stay alive as long as the panel
    // uses it.
    Cell()->ResetPanel(GameStage::s_pPanelDef[PANEL_CONVEYOR], 0, info, false);
    EXPECT_EQ(ConveyorPanel::GetPrev(Cell()), At(3, 4));
    EXPECT_EQ(ConveyorPanel::GetNext(Cell()), At(4, 5));
    info->type = 0;  // an open start has no cell before it
    EXPECT_EQ(ConveyorPanel::GetPrev(Cell()), nullptr);
    info->type = 4;  // a loop end has none after it
    EXPECT_EQ(ConveyorPanel::GetNext(Cell()), nullptr);
    info->type = 1;
    // Type 1 has a next cell, but 7 is not a direction, so the answer is none rather than a stray
    // neighbour.
    info->out = 7;
    EXPECT_EQ(ConveyorPanel::GetNext(Cell()), nullptr);
}

}  // namespace
}  // namespace ptest
