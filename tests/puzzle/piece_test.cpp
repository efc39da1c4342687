// Piece kinds: their flags, and what destroying a piece of each kind returns and counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/RefPtr.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PieceKinds.h"
#include "support/BoardFixtureStage.h"

namespace ptest {
namespace {

// The five flags are read by position, 'y' for yes, so "y-yy-" falls, does not match, keeps its
// colour, can be destroyed and ignores splashes.
struct KindRow {
    int kind;
    int create, destroy;
    const char* flags;  // fallable matchable keepColour destroyable splashHitable
};

bool Y(char c) { return c == 'y'; }

TEST(PieceKinds, EveryKindCarriesItsTableRow) {
    const KindRow rows[] = {
        {0, 0, 20, "y-yy-"},   {1, 0, 20, "y-yy-"},   {2, 0, 10, "yy-y-"},   {3, 60, 10, "yyyy-"},
        {4, 60, 10, "yyyy-"},  {5, 100, 10, "yyyy-"}, {6, 100, 10, "yyyy-"}, {7, 100, 10, "y--y-"},
        {8, 0, 120, "yyyy-"},  {9, 0, 75, "y-yyy"},   {10, 0, 10, "yyyy-"},  {11, 0, 10, "yy-y-"},
        {12, 0, 10, "yy-y-"},  {13, 0, 0, "-yy--"},   {14, 0, 0, "--yy-"},   {15, 0, 75, "y-yyy"},
        {16, 0, 500, "y-y--"}, {19, 0, 500, "y-y--"}, {20, 0, 300, "yyyy-"},
    };
    for (const KindRow& r : rows) {
        std::unique_ptr<PieceDef> def(PieceManager::sGetPieceDef(r.kind));
        ASSERT_NE(def, nullptr) << r.kind;
        SCOPED_TRACE("piece kind " + std::to_string(r.kind));
        EXPECT_EQ(def->kind, r.kind);
        EXPECT_EQ(def->createScore, r.create);
        EXPECT_EQ(def->destroyScore, r.destroy);
        EXPECT_EQ(def->fallable, Y(r.flags[0]));
        EXPECT_EQ(def->matchable, Y(r.flags[1]));
        EXPECT_EQ(def->keepColour, Y(r.flags[2]));
        EXPECT_EQ(def->destroyable, Y(r.flags[3]));
        EXPECT_EQ(def->splashHitable, Y(r.flags[4]));
    }
    // An unknown kind gives null here, whereas the panel factory answers one with a Basic panel.
    // Callers have to check before using the result.
    EXPECT_EQ(PieceManager::sGetPieceDef(21), nullptr);
    EXPECT_EQ(PieceManager::sGetPieceDef(-1), nullptr);
    std::unique_ptr<PieceDef> treasure(PieceManager::sGetPieceDef(17));
    // The class itself is checked, because the numbers and flags cannot tell treasures apart: the
    // rows for 16 and 19 are identical.
    EXPECT_NE(dynamic_cast<TreasurePiece2*>(treasure.get()), nullptr);
}

TEST(PieceKinds, CombinationsPairTheRightKinds) {
    // The array index is the kind, so combines(a, b) asks kind a whether it accepts kind b. The
    // answer depends on the order: 3 refuses 5 while 5 accepts 3, so a caller holding an unordered
    // pair has to ask both ways.
    std::unique_ptr<PieceDef> defs[21];
    for (int k = 0; k < 21; ++k) defs[k].reset(PieceManager::sGetPieceDef(k));
    auto combines = [&](int a, int b) { return defs[a]->IsCombinable(defs[b].get()); };
    EXPECT_TRUE(combines(3, 4));
    EXPECT_FALSE(combines(3, 5));
    EXPECT_TRUE(combines(5, 3));
    EXPECT_TRUE(combines(5, 5));
    EXPECT_FALSE(combines(5, 6));
    EXPECT_TRUE(combines(6, 6));
    EXPECT_FALSE(combines(6, 7));
    EXPECT_TRUE(combines(7, 2));
    EXPECT_TRUE(combines(7, 7));
    EXPECT_FALSE(combines(7, 9));
    EXPECT_TRUE(combines(14, 2));
    EXPECT_FALSE(combines(14, 7));
    EXPECT_FALSE(combines(2, 3));
    // Having no partner is a plain no, so a cell without a piece needs no check of its own first.
    EXPECT_FALSE(defs[3]->IsCombinable(nullptr));
}

class DestroyTest : public StageTest {
protected:
    // One piece at (4, 4) on Basic, Blocked all around so nothing falls in.
    void One(const std::string& token) { Load(SingleCellBoard(token)); }
    Board* Cell() { return At(4, 4); }
};

struct DestroyRow {
    const char* token;
    int score;       // Hit(false) on a plain cell
    int noScore;     // Hit(true)
    int shaded;      // Hit(false) on a cell of shade 1
    int shadeAfter;  // shade left by that hit
    bool destroyed;
};

TEST_F(DestroyTest, DestroyingEachKindReturnsItsScore) {
    // Only "3" loses its score when hit with true. Clearing the shade adds 100, as in 120 to 220
    // for "t3". "s" and "k" leave the shade in place and stay at 75, while "f3" and "u2" survive
    // and return 0 although the shade goes.
    const DestroyRow rows[] = {
        {"a", 20, 20, 120, 0, true},  {"e", 20, 20, 120, 0, true},  {"3", 10, 0, 110, 0, true},
        {"h3", 10, 10, 110, 0, true}, {"v3", 10, 10, 110, 0, true}, {"b3", 10, 10, 110, 0, true},
        {"x3", 10, 10, 110, 0, true}, {"r", 10, 10, 110, 0, true},  {"t3", 120, 120, 220, 0, true},
        {"s", 75, 75, 75, 1, true},   {"m3", 10, 10, 110, 0, true}, {"q3", 10, 10, 110, 0, true},
        {"c3", 10, 10, 110, 0, true}, {"f3", 0, 0, 0, 0, false},    {"g", 0, 0, 100, 0, true},
        {"k", 75, 75, 75, 1, true},   {"u2", 0, 0, 0, 0, false},    {"w3", 300, 300, 400, 0, true},
    };
    for (const DestroyRow& r : rows) {
        SCOPED_TRACE(r.token);
        // Each variant loads a fresh board, since the hit before it has usually emptied the cell:
        // 0 is a plain hit, 1 a hit without score, 2 a hit on a shaded cell.
        for (int variant = 0; variant < 3; ++variant) {
            One(r.token);
            if (variant == 2) Cell()->SetShade(1, false);
            int score = Cell()->Hit(variant == 1);
            Frames(70);  // a Bomb holds its cell for 0.7 s, a Rainbow's lightning for 1.1 s
            EXPECT_EQ(score, variant == 0   ? r.score
                             : variant == 1 ? r.noScore
                                            : r.shaded)
                << "variant " << variant;
            if (std::string(r.token) == "q3") {
                // A destroyed mystery leaves its surprise, which may be a piece.
                EXPECT_NE(Cell()->GetPDType(), PIECE_MYSTERY) << "variant " << variant;
            } else {
                EXPECT_EQ(Cell()->IsFilled(), !r.destroyed) << "variant " << variant;
            }
            if (variant == 2) {
                EXPECT_EQ(Cell()->GetShade(), r.shadeAfter);
            }
            EXPECT_TRUE(Cell()->IsStable());
            ExpectConsistent();
        }
    }
}

TEST_F(DestroyTest, KindsKeepTheirStageCountsAsTheyComeAndGo) {
    One("t3");
    // Loading the piece already counts it, and the hit must take it off again; a count that stayed
    // up would make the stage believe a bomb is still on the board.
    EXPECT_EQ(stage->timebombSpawnState.count, 1);
    EXPECT_EQ(Cell()->piece->GetTimeBombTime(), stage->timebombEnable.time);
    Cell()->Hit(false);
    EXPECT_EQ(stage->timebombSpawnState.count, 0);

    One("s");
    EXPECT_EQ(stage->spiralSpawnState.count, 1);
    Cell()->Hit(false);
    EXPECT_EQ(stage->spiralSpawnState.count, 0);
    EXPECT_TRUE(stage->spiralSpawnState.destroyed);

    One("w2");
    Cell()->Hit(false);
    EXPECT_EQ(stage->bottleRise, 1);
    EXPECT_TRUE(stage->bottlePending);

    One("u3");
    // The counts start at index 0, so treasure 3 is found at index 2.
    EXPECT_EQ(stage->treasureSpawnState.counts[2], 1);
    Cell()->RemovePiece(false);  // a treasure leaves only through its goal cell
    EXPECT_EQ(stage->treasureSpawnState.counts[2], 0);
    // This is the whole level score, so nothing from the boards loaded earlier in the test may
    // carry over.
    EXPECT_EQ(manager->levelScore, 500);

    One("c4");
    // No exact colour is expected, only a valid one that differs from the colour the piece has
    // now.
    int next = Cell()->piece->GetNextColor();
    EXPECT_GE(next, 1);
    EXPECT_NE(next, COLOR_BLUE);
}

TEST_F(DestroyTest, ADestroyCompletesAfterItsEffectTime) {
    One("3");
    Cell()->Hit(false);
    EXPECT_FALSE(Cell()->IsFilled());  // the piece counts as gone at once
    // 14 and then 3 more frames bracket the end of the effect: the cell is still busy after 14 and
    // free by 17. IsFilled and IsStable therefore disagree in between, and an empty cell is not
    // yet a settled one.
    Frames(14);
    EXPECT_FALSE(Cell()->IsStable());
    Frames(3);
    EXPECT_TRUE(Cell()->IsStable());

    // At the origin of a new special the destroy waits half a second.
    One("3");
    // The second argument marks the origin of a special. After 20 frames, when an ordinary destroy
    // would be over, the cell is still busy; by 32 it is done.
    Cell()->Hit(false, true);
    Frames(20);
    EXPECT_FALSE(Cell()->IsStable());
    Frames(12);
    EXPECT_TRUE(Cell()->IsStable());
}

TEST_F(DestroyTest, AHorizontalPieceIsHiddenTheMomentItIsHit) {
    One("h2");
    PieceSpr* view = Cell()->piece->sprite;
    // Takes a reference before the hit, because the hit detaches the view from its parent. Without
    // it the checks below could read a view that has already been freed.
    engine::RefPtr<PieceSpr> keep(view);
    Cell()->Hit(false);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->getParent(), nullptr);  // a power under 0.1 s does not keep the view
}

}  // namespace
}  // namespace ptest
