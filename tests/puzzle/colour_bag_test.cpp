// The colour bag and the stage's random helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "support/BoardFixtureStage.h"

namespace ptest {
namespace {

// Tests how the stage deals out colours, plus its random visiting order and its choice of mystery
// cases. Bag writes weights into the stage, seeds rand and has the bag generated; Draw then
// collects colours from it. Successive draws share the stage's bagCursor, so what a test expects
// depends on the draws before it. Tests that need the bag's order read the bag array directly.
class ColourBagTest : public StageTest {
protected:
    // A stage whose bag is filled from the given weights (red..orange), seeded.
    void Bag(std::vector<int> weights, unsigned seed = 7) {
        Load(kEmptyBoard);
        stage->bagSize = 0;
        int slot = 0;
        for (int p = 0; p < static_cast<int>(weights.size()); ++p) {
            // Colours without weight take no slot, so the slots stay packed while the id keeps the
            // colour's position: {3, 0, 2} fills slot 0 with weight 3 and id 0, slot 1 with weight
            // 2 and id 2, and bagSize becomes 5.
            if (weights[p] < 1) continue;
            stage->colourWeights[slot] = weights[p];
            stage->colourIds[slot] = p;
            stage->bagSize += weights[p];
            ++slot;
        }
        // Seeding must come before the bag is generated, or the same seed would not give the same
        // order.
        srand(seed);
        stage->GenRandColorIndex();
    }
    std::vector<int> Draw(int n, int exclude = -1) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(stage->GetRandomColorIndex(exclude));
        return out;
    }

    const std::string kEmptyBoard = UniformBoard("#");
};

// weights[p] belongs to colour p + 1, so {3, 0, 2} expects colours 1 and 3.
struct BagCase {
    std::vector<int> weights;
    std::map<int, int> counts;  // colour -> entries
};

TEST_F(ColourBagTest, TheBagHoldsEachColourAsOftenAsItsWeight) {
    const BagCase cases[] = {
        {{3, 0, 2}, {{1, 3}, {3, 2}}},
        {{0, 5, 5, 0, 5, 0}, {{2, 5}, {3, 5}, {5, 5}}},
        {{1, 1, 1, 1, 1, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
    };
    for (const BagCase& c : cases) {
        Bag(c.weights);
        std::map<int, int> counts;
        for (int i = 0; i < stage->bagSize; ++i) counts[stage->colourBag[i]] += 1;
        EXPECT_EQ(counts, c.counts);
    }
}

TEST_F(ColourBagTest, DrawsCycleThroughTheBagWithItsPeriod) {
    Bag({3, 0, 2});
    ASSERT_EQ(stage->bagSize, 5);
    std::vector<int> first = Draw(5);
    std::vector<int> second = Draw(5);
    EXPECT_EQ(first, second);
    // The first round equals the stored array, so drawing starts at entry 0 and goes round without
    // a new shuffle.
    EXPECT_EQ(first, std::vector<int>(stage->colourBag.get(), stage->colourBag.get() + 5));
}

TEST_F(ColourBagTest, AnExcludingDrawSkipsTheExcludedColourInOrder) {
    Bag({3, 0, 2});
    std::vector<int> bag(stage->colourBag.get(), stage->colourBag.get() + 5);
    EXPECT_EQ(Draw(2, COLOR_RED), std::vector<int>(2, COLOR_GREEN));
    // Each draw used up the reds before its green: the cursor stands just past the second green.
    int secondGreen = -1;
    // Finds where the second green lies whatever the order: a bag of 3 1 3 1 1 gives 2, so the
    // cursor should read 3.
    for (int i = 0, greens = 0; i < 5 && secondGreen < 0; ++i) {
        if (bag[i] == COLOR_GREEN && ++greens == 2) secondGreen = i;
    }
    EXPECT_EQ(stage->bagCursor, secondGreen + 1);
    // Both greens are used up, so these draws must wrap round to find more.
    EXPECT_EQ(Draw(3, COLOR_RED), std::vector<int>(3, COLOR_GREEN));
}

TEST_F(ColourBagTest, ABagOfOnlyTheExcludedColourGivesUpAfterOneRound) {
    Bag({0, 4});
    // With nothing else in the bag, the draw answers with the colour after the excluded one, going
    // round from 6 to 1: here 2 gives 2 % 6 + 1 = 3.
    EXPECT_EQ(stage->GetRandomColorIndex(COLOR_YELLOW), COLOR_YELLOW % 6 + 1);
    EXPECT_EQ(stage->GetRandomColorIndex(-1), COLOR_YELLOW);
}

TEST_F(ColourBagTest, AnEmptyBagStillGivesColours) {
    Bag({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(stage->bagSize, 0);
    for (int c : Draw(50)) {
        EXPECT_GE(c, 1);
        EXPECT_LE(c, 6);
    }
    for (int c : Draw(50, COLOR_BLUE)) EXPECT_NE(c, COLOR_BLUE);
}

TEST_F(ColourBagTest, TheBonusPhaseDrawsUniformlyWithoutMovingTheBag) {
    Bag({3, 0, 2});
    manager->SetPlayState(PHASE_BONUS);
    std::map<int, int> counts;
    for (int c : Draw(600)) counts[c] += 1;
    // The bag holds only colours 1 and 3, so six distinct colours show that it is not consulted;
    // with about 100 draws per colour, missing one is next to impossible.
    EXPECT_EQ(counts.size(), 6u);
    EXPECT_EQ(stage->bagCursor, 0);
    for (int c : Draw(100, COLOR_PURPLE)) EXPECT_NE(c, COLOR_PURPLE);
    manager->SetPlayState(PHASE_PLAYING);
}

TEST_F(ColourBagTest, TheSameSeedMakesTheSameBag) {
    Bag({2, 2, 2, 2, 2, 2}, 42);
    std::vector<int> a(stage->colourBag.get(), stage->colourBag.get() + 12);
    Bag({2, 2, 2, 2, 2, 2}, 42);
    std::vector<int> b(stage->colourBag.get(), stage->colourBag.get() + 12);
    EXPECT_EQ(a, b);
}

TEST_F(ColourBagTest, ExistingColourIsTheFirstMatchablePieceFromTheBottomLeft) {
    Load(R"(
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        5  .  .  .  .  .  .  .  .
        .  s  .  .  .  .  .  .  .
    )");
    EXPECT_EQ(stage->GetExistColorIndex(), COLOR_PURPLE);  // the spiral is not matchable
    // Removing the 5 leaves only the spiral, so no piece counts and the answer falls back to red.
    At(0, 1)->ChangeGamePiece(nullptr, true);
    EXPECT_EQ(stage->GetExistColorIndex(), COLOR_RED);
}

TEST_F(ColourBagTest, RandomOrderVisitsEveryIndexOnceAndStopsWhenAsked) {
    Load(kEmptyBoard);
    std::vector<int> seen(81, 0);
    int calls = 0;
    stage->ExecuteForEachRandomIndex(0, 81, [&](int i) {
        seen[i] += 1;
        ++calls;
        return true;
    });
    EXPECT_EQ(calls, 81);
    EXPECT_EQ(seen, std::vector<int>(81, 1));
    calls = 0;
    // The comma expression counts the call, then returns false, which ends the walk.
    stage->ExecuteForEachRandomIndex(0, 81, [&](int) { return ++calls, false; });
    EXPECT_EQ(calls, 1);
    calls = 0;
    stage->ExecuteForEachRandomIndex(5, 5, [&](int) { return ++calls, true; });
    EXPECT_EQ(calls, 0);
}

TEST_F(ColourBagTest, MysteryCasesFollowTheirWeightsAndABadSetReadsAsTheFirst) {
    Load(kEmptyBoard);
    for (int set : {0, 4, 8}) {
        stage->mysteryEnable.prob = set;
        std::map<int, int> counts;
        for (int i = 0; i < 2000; ++i) counts[stage->GetMysteryConversionCaseIndex()] += 1;
        for (const auto& entry : counts) {
            // Checked first because the value indexes the weight table on the next line.
            ASSERT_GE(entry.first, 0);
            EXPECT_GT(GameStage::s_iMysteryProb[set][entry.first], 0)
                << "set " << set << " case " << entry.first;
        }
    }
    for (int bad : {-1, 9, 1000}) {
        stage->mysteryEnable.prob = bad;
        int k = stage->GetMysteryConversionCaseIndex();
        EXPECT_GT(GameStage::s_iMysteryProb[0][k], 0) << bad;
    }
    int sum = 0;
    for (int v : GameStage::s_iMysteryProb[6]) sum += v;
    EXPECT_EQ(sum, GameStage::s_iMysteryProbMax[6]);
}

}  // namespace
}  // namespace ptest
