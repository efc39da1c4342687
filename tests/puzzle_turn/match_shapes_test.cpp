// Match shapes: the special each shape makes at its tested cell, its score, and the frog, mystery,
// lock and gathering rules of the origin.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "play/PieceSprManager.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle_turn/TurnTest.h"
#include "skeleton/SkeletonNode.h"

namespace ptest {
namespace {

// rows: top to bottom, placed so the last row is y = 0; every other cell is blocked.
std::string Shape(const std::vector<std::string>& rows) {
    std::vector<std::string> lines(9, "");
    const int first = 9 - static_cast<int>(rows.size());
    for (int i = 0; i < 9; ++i) {
        std::vector<std::string> tokens;
        if (i >= first) {
            std::istringstream in(rows[i - first]);
            std::string t;
            while (in >> t) tokens.push_back(t);
        }
        while (tokens.size() < 9) tokens.push_back("#");
        for (const std::string& t : tokens) lines[i] += t + " ";
    }
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

struct ShapeCase {
    const char* name;
    std::vector<std::string> rows;
    PT origin;
    int madeKind;  // at the origin when the hits are over; -1 for none
    int madeColour;
    int emptied;  // cells left without a piece
    int score;
};

class MatchShapeTest : public QuietStageTest {
protected:
    // Scans with only the origin flagged and lets every hit finish; the machine stays still.
    void Resolve(const std::string& board, PT origin) {
        Load(board);
        FlagOnly(origin.x, origin.y);
        scoreBefore = manager->levelScore;
        stage->Match();
        Frames(60);
        ExpectConsistent();
    }
    int Score() const { return manager->levelScore - scoreBefore; }
    int scoreBefore = 0;
};

TEST_F(MatchShapeTest, EveryShapeMakesItsPieceAtTheTestedCell) {
    const ShapeCase cases[] = {
        {"three in a row", {"1 1 1"}, {0, 0}, -1, 0, 3, 30},
        {"three in a column", {"1", "1", "1"}, {0, 0}, -1, 0, 3, 30},
        {"four in a row tested at an end", {"1 1 1 1"}, {0, 0}, PIECE_VERTICAL, 1, 3, 60},
        {"four in a row tested inside", {"2 2 2 2"}, {2, 0}, PIECE_VERTICAL, 2, 3, 60},
        {"four in a column", {"1", "1", "1", "1"}, {0, 0}, PIECE_HORIZONTAL, 1, 3, 60},
        {"five in a row", {"3 3 3 3 3"}, {2, 0}, PIECE_RAINBOW, 0, 4, 100},
        {"five in a column before four", {"1", "1", "1", "1", "1"}, {0, 0}, PIECE_RAINBOW, 0, 4, 100},
        {"an L at its corner", {"1 # #", "1 # #", "1 1 1"}, {0, 0}, PIECE_BOMB, 1, 4, 100},
        {"a T at the joint of its bar", {"4 4 4", "# 4 #", "# 4 #"}, {1, 2}, PIECE_CROSS, 4, 4, 100},
        {"a plus at its centre", {"# 1 #", "1 1 1", "# 1 #"}, {1, 1}, PIECE_CROSS, 1, 4, 100},
        {"a T from the end of its stem", {"1 1 1", "# 1 #", "# 1 #"}, {1, 0}, -1, 0, 3, 30},
        {"two and two make nothing", {"1 #", "1 1"}, {0, 0}, PIECE_NORMAL, 1, 0, 0},
        {"another colour ends a run", {"1 1 2 1"}, {0, 0}, PIECE_NORMAL, 1, 0, 0},
        {"a frost ends a run", {"1 1 F11 1"}, {0, 0}, PIECE_NORMAL, 1, 0, 0},
        {"a lock lets a run through and earns its points", {"1 L11 1"}, {0, 0}, -1, 0, 2, 30 + 50},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Resolve(Shape(c.rows), c.origin);
        Board* origin = At(c.origin.x, c.origin.y);
        EXPECT_EQ(origin->GetPDType(), c.madeKind) << DumpBoard(stage);
        if (c.madeKind >= 0) {
            EXPECT_EQ(origin->GetColorIndex(), c.madeColour);
        }
        EXPECT_EQ(EmptyCells(), c.emptied) << DumpBoard(stage);
        EXPECT_EQ(Score(), c.score);
        EXPECT_EQ(stage->unstableCount, 0);
    }
}

TEST_F(MatchShapeTest, ANewSpecialWaitsForTheOriginsDestroyAndIsScannedLater) {
    Load(Shape({"1 1 1 1"}));
    FlagOnly(0, 0);
    stage->Match();
    EXPECT_EQ(manager->turnStateType, GM_WAIT_STABLE);
    EXPECT_EQ(stage->combo, 2);
    Board* origin = At(0, 0);
    Frames(29);  // the destroy lasts at least 0.5 s
    EXPECT_FALSE(origin->IsFilled());
    EXPECT_FALSE(origin->IsStable());
    ASSERT_TRUE(FramesUntil([origin] { return origin->IsFilled(); }, 5));
    ASSERT_EQ(origin->GetPDType(), PIECE_VERTICAL);
    // It settles 0.15 s after it appears (the frame after it appears starts the wait).
    Frame();
    step.tick(0.149);
    EXPECT_FALSE(origin->IsStable());
    step.tick(0.002);
    EXPECT_TRUE(origin->IsStable());
    EXPECT_TRUE(origin->GetNeedMatchCheck());
}

struct FrogCase {
    const char* name;
    std::vector<std::string> rows;
    PT origin;
    int eaten;
};

TEST_F(MatchShapeTest, AFrogEatsEveryPieceOfBothRunsOfItsMatch) {
    const FrogCase cases[] = {
        {"a row", {"f1 1 1"}, {0, 0}, 2},
        {"a column", {"1", "1", "f1"}, {0, 0}, 2},
        {"an L at the frog's corner", {"1 # #", "1 # #", "f1 1 1"}, {0, 0}, 4},
    };
    for (const FrogCase& c : cases) {
        SCOPED_TRACE(c.name);
        Resolve(Shape(c.rows), c.origin);
        Board* frogCell = nullptr;
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) {
                if (At(x, y)->GetPDType() == PIECE_FROG) frogCell = At(x, y);
            }
        }
        ASSERT_NE(frogCell, nullptr);
        auto* frog = dynamic_cast<FrogSpr*>(frogCell->piece->sprite);
        ASSERT_NE(frog, nullptr);
        EXPECT_EQ(frog->eatenCount, c.eaten);
    }
}

TEST_F(MatchShapeTest, AFrogOriginHandsTheNewPieceToANormalNeighbourAndEatsBothRuns) {
    Load(Shape({"f1 1 1 1"}));
    FlagOnly(0, 0);
    stage->Match();
    auto* frog = dynamic_cast<FrogSpr*>(At(0, 0)->piece->sprite);
    ASSERT_NE(frog, nullptr);
    EXPECT_TRUE(frog->eating);  // the attack starts with the match
    Frames(60);
    ExpectConsistent();
    EXPECT_EQ(At(0, 0)->GetPDType(), PIECE_FROG);  // a frog takes no hit
    EXPECT_EQ(At(1, 0)->GetPDType(), PIECE_VERTICAL);
    EXPECT_EQ(At(1, 0)->GetColorIndex(), 1);
    ASSERT_EQ(At(0, 0)->piece->sprite, frog);
    EXPECT_EQ(frog->eatenCount, 3);
    // Eating lasts as long as the attack plays.
    ASSERT_NE(frog->skeletonNode, nullptr);
    skeleton::TrackEntry* motion = frog->skeletonNode->getCurrent(0);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(frog->eating, motion->animationName() == "p_attack");
}

TEST_F(MatchShapeTest, AMysteryWithNoNormalPieceInItsRunsMakesNothing) {
    Resolve(Shape({"q1 c1 c1 c1"}), {0, 0});
    // The mystery is destroyed like the rest; what it leaves is its own surprise.
    EXPECT_NE(At(0, 0)->GetPDType(), PIECE_MYSTERY);
    for (int x = 1; x <= 3; ++x) EXPECT_FALSE(At(x, 0)->IsFilled());
    // The shape still scores; pieces other than Normal keep their own points under a match.
    EXPECT_EQ(Score(), 60 + 4 * 10);
}

TEST_F(MatchShapeTest, ALockedOriginKeepsItsPieceAndItBecomesTheSpecial) {
    Resolve(Shape({"L11 1 1 1"}), {0, 0});
    Board* origin = At(0, 0);
    EXPECT_EQ(origin->GetPndType(), PANEL_BASIC);  // the lock took the hit
    EXPECT_EQ(origin->GetPDType(), PIECE_VERTICAL);
    EXPECT_EQ(origin->GetColorIndex(), 1);
}

TEST_F(MatchShapeTest, ASpecialInARunGathersNothingAndGoesWithItsOwnDestroy) {
    Load(Shape({"1 h1 1 1"}));
    FlagOnly(0, 0);
    const size_t before = stage->effectLayer->getChildrenCount();
    stage->Match();
    // The origin's picture and the two plain run pieces; the line piece keeps its own destroy.
    int rings = 0;
    for (engine::Node* child : stage->effectLayer->getChildren())
        rings += child->getName() == "play/eff_match.png";
    EXPECT_EQ(rings, 3);
    Frames(60);
    EXPECT_EQ(At(0, 0)->GetPDType(), PIECE_VERTICAL);
    EXPECT_FALSE(At(1, 0)->IsFilled());
    EXPECT_EQ(stage->effectLayer->getChildrenCount(), before);  // the pictures removed themselves
}

TEST_F(MatchShapeTest, TheCascadeBonusGrowsWithTheCombo) {
    Load(Shape({"1 1 1"}));
    FlagOnly(0, 0);
    stage->combo = 3;
    stage->Match();
    Frames(30);
    EXPECT_EQ(Score(), 90);
    EXPECT_EQ(stage->combo, 4);
}

TEST_F(MatchShapeTest, ANeighbourOfTwoMatchedCellsIsSplashedOnce) {
    // The rock at (1, 1) touches the row at (1, 0) and the column at (2, 1); (0, 1) touches only
    // the row.
    Load(Shape({"#  #  1", "R3 R3 1", "1  1  1"}));
    FlagOnly(2, 0);
    stage->Match();
    Frames(60);
    EXPECT_EQ(At(2, 0)->GetPDType(), PIECE_BOMB);  // an L at its corner
    EXPECT_EQ(At(1, 1)->panel->strength, 2);
    EXPECT_EQ(At(0, 1)->panel->strength, 2);
}

TEST_F(MatchShapeTest, GoldOnTheShapeIsLaidOnEveryMatchedCell) {
    Load(Shape({"1 1 1"}));
    At(2, 0)->gold = true;
    FlagOnly(0, 0);
    stage->Match();
    EXPECT_TRUE(At(0, 0)->gold);
    EXPECT_TRUE(At(1, 0)->gold);
    Frames(30);
}

}  // namespace
}  // namespace ptest
