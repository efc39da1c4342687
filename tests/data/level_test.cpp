// Level clears and failures: unlocks, records, stars, fail streaks; gold and booster counts.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "DataWorld.h"
#include "data/DataMgr.h"

namespace {

using datatest::DataWorld;

// One step of a script: c = clear (level, score, stars), f = fail (level).
struct Step {
    // Just 'c' is tested for; a step with another letter runs as a failure.
    char op;
    int level;
    int score;
    int stars;
    // Compared with what ClearLevel returns, so the false written in failure steps is a filler
    // that no check reads.
    bool newBest;  // expected result of a clear
};

struct LevelCase {
    // The lambda at the end of the suite turns this into the gtest name, so it must be unique in
    // the table and hold nothing but letters, digits and underscores.
    const char* name;
    // Written straight into the manager before the first step. It decides which clears count: with
    // 2 here, a clear of level 9 leaves no record and returns false.
    int unlock;
    std::vector<Step> steps;
    int unlockAfter;
    int totalStar;
    // The level of the running streak, 0 when there is none. Failing 7, 7 and then 8 leaves level
    // 8 with a count of 1, because a failure elsewhere starts the streak afresh.
    int failLevel;
    int failCount;
    // level, expected score, stars, plays, clears; -1 score: no record
    std::vector<std::array<int, 5>> records;
};

// gtest prints a parameter through this operator when a case fails; without it the report would
// show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const LevelCase& c) { return os << c.name; }

class LevelScriptTest : public ::testing::TestWithParam<LevelCase> {};

// Replays the steps of a case on a fresh manager, checking each clear as it happens, and compares
// the totals, the streak and the listed records once the script has ended.
TEST_P(LevelScriptTest, KeepsTheBooks) {
    const LevelCase& c = GetParam();
    DataWorld world;
    DataMgr& dm = world.Start();
    // Must come before the steps. A new player has just level 1 unlocked, so nearly all the
    // scripted clears would otherwise be refused.
    dm.unlockLevel = c.unlock;
    for (const Step& step : c.steps) {
        if (step.op == 'c') {
            EXPECT_EQ(dm.ClearLevel(step.level, step.score, step.stars, 0, true, 0), step.newBest)
                << "clear " << step.level;
        } else {
            dm.AddLevelFailCount(step.level, 0);
        }
    }
    EXPECT_EQ(dm.unlockLevel, c.unlockAfter);
    EXPECT_EQ(dm.totalStar, c.totalStar);
    EXPECT_EQ(dm.failLevel, c.failLevel);
    EXPECT_EQ(dm.failCount, c.failCount);
    for (const auto& r : c.records) {
        auto found = dm.levelStores.find(r[0]);
        // A negative expected score stands for a level that must have no record. The continue
        // keeps the checks below from going through end().
        if (r[1] < 0) {
            EXPECT_EQ(found, dm.levelStores.end()) << "level " << r[0];
            continue;
        }
        // ASSERT and not EXPECT: the lines below dereference the iterator, so a missing record has
        // to end the test here.
        ASSERT_NE(found, dm.levelStores.end()) << "level " << r[0];
        EXPECT_EQ(found->second->score, r[1]) << "level " << r[0];
        EXPECT_EQ(found->second->star, r[2]) << "level " << r[0];
        EXPECT_EQ(found->second->play, r[3]) << "level " << r[0];
        EXPECT_EQ(found->second->clear, r[4]) << "level " << r[0];
    }
}

// Score and stars each keep their own best: 900 points with 2 stars, then 500 with 3, leaves 900
// and 3, and the star total is 3, not 5. Failures count as plays, so two failures and a clear give
// 3 plays and 1 clear. Level 840 is the last, and clearing it moves the unlock to 841, which has
// no record of its own; a failure on 900 still becomes the streak.
INSTANTIATE_TEST_SUITE_P(
    Scripts, LevelScriptTest,
    ::testing::Values(
        LevelCase{"clearing_the_unlocked_level_unlocks_the_next",
                  5,
                  {{'c', 5, 100, 1, true}, {'c', 3, 10, 0, true}},
                  6,
                  1,
                  0,
                  0,
                  {{5, 100, 1, 1, 1}, {3, 10, 0, 1, 1}}},
        LevelCase{"better_stars_lower_score",
                  4,
                  {{'c', 4, 900, 2, true}, {'c', 4, 500, 3, false}},
                  5,
                  3,
                  0,
                  0,
                  {{4, 900, 3, 2, 2}}},
        LevelCase{"higher_score_fewer_stars",
                  4,
                  {{'c', 4, 500, 3, true}, {'c', 4, 900, 1, true}},
                  5,
                  3,
                  0,
                  0,
                  {{4, 900, 3, 2, 2}}},
        LevelCase{"clear_above_the_unlocked_level_makes_no_record",
                  2,
                  {{'c', 9, 500, 3, false}},
                  2,
                  0,
                  0,
                  0,
                  {{9, -1, 0, 0, 0}}},
        LevelCase{"stars_out_of_range_are_clamped",
                  3,
                  {{'c', 3, 10, 7, true}, {'c', 2, 10, -1, true}},
                  4,
                  3,
                  0,
                  0,
                  {{3, 10, 3, 1, 1}, {2, 10, 0, 1, 1}}},
        LevelCase{"a_failure_on_another_level_replaces_the_streak",
                  9,
                  {{'f', 7, 0, 0, false}, {'f', 7, 0, 0, false}, {'f', 8, 0, 0, false}},
                  9,
                  0,
                  8,
                  1,
                  {{7, 0, 0, 2, 0}, {8, 0, 0, 1, 0}}},
        LevelCase{"clearing_the_streak_level_ends_it",
                  9,
                  {{'f', 8, 0, 0, false}, {'f', 8, 0, 0, false}, {'c', 8, 300, 2, true}},
                  9,
                  2,
                  0,
                  0,
                  {{8, 300, 2, 3, 1}}},
        LevelCase{"clearing_another_level_keeps_the_streak",
                  9,
                  {{'f', 8, 0, 0, false}, {'c', 2, 300, 2, true}},
                  9,
                  2,
                  8,
                  1,
                  {{8, 0, 0, 1, 0}, {2, 300, 2, 1, 1}}},
        LevelCase{"a_first_clear_after_failures_is_not_a_new_best_at_zero",
                  5,
                  {{'f', 5, 0, 0, false}, {'c', 5, 0, 1, false}},
                  6,
                  1,
                  0,
                  0,
                  {{5, 0, 1, 2, 1}}},
        LevelCase{"failures_above_the_unlocked_level_or_the_last_make_no_record",
                  841,
                  {{'f', 841, 0, 0, false}, {'f', 900, 0, 0, false}},
                  841,
                  0,
                  900,
                  1,
                  {{841, -1, 0, 0, 0}}},
        LevelCase{
            "the_last_level_unlocks_841", 840, {{'c', 840, 1, 1, true}}, 841, 1, 0, 0, {{840, 1, 1, 1, 1}}}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

TEST(LevelQueries, ScoreAndStarsOfTheMap) {
    DataWorld world;
    DataMgr& dm = world.Start();
    // Level 6 is the highest one open, which puts 7 just past the limit for the refused query
    // below.
    dm.unlockLevel = 6;
    dm.ClearLevel(3, 777, 2, 0, true, 0);
    dm.AddLevelFailCount(6, 0);
    int score = -1;
    int star = -1;
    EXPECT_TRUE(dm.GetLevelScoreStar(3, score, star));
    EXPECT_EQ(score, 777);
    EXPECT_EQ(star, 2);
    EXPECT_TRUE(dm.GetLevelScoreStar(6, score, star));  // failed, never cleared
    EXPECT_EQ(score, 0);
    EXPECT_EQ(star, 0);
    EXPECT_TRUE(dm.GetLevelScoreStar(5, score, star));  // unlocked, never played
    // Spoils both outputs, so the zeros checked next can only have been written by the refused
    // call itself.
    score = star = -1;
    EXPECT_FALSE(dm.GetLevelScoreStar(7, score, star));
    EXPECT_EQ(score, 0);
    EXPECT_EQ(star, 0);
    EXPECT_EQ(dm.GetLevelFailCount(6), 1);
    // Level 3 was cleared and not failed, so it has no share in the streak that level 6 holds.
    EXPECT_EQ(dm.GetLevelFailCount(3), 0);
}

// saveIdle shows whether a save was begun: it stays true after a clear, so storing a clear is left
// to the caller, and turns false after a failure.
TEST(LevelSave, AFailureSavesAClearDoesNot) {
    DataWorld world;
    DataMgr& dm = world.Start();
    dm.ClearLevel(1, 10, 1, 0, true, 0);
    EXPECT_TRUE(dm.saveIdle);
    dm.AddLevelFailCount(2, 0);
    EXPECT_FALSE(dm.saveIdle);
    // The save begun by the failure is still under way here; the file can be read only after it
    // has landed.
    world.Settle();
    const std::string text = world.ReadSaveFile(DataMgr::kProgressFileName);
    EXPECT_NE(text.find(R"("fail":{"count":1,"level":2})"), std::string::npos) << text;
}

// Sums past either end of int stop at that end: INT_MAX - 5 plus 100 gives INT_MAX. Zero is no
// floor, since 100 minus 300 gives -200. INT_MAX plus INT_MIN fits and must come out exactly as
// -1.
TEST(Gold, AddsAndSpendsWithoutLeavingTheIntRange) {
    DataWorld world;
    DataMgr& dm = world.Start();
    struct {
        int start;
        int amount;
        int expected;
    } cases[] = {{0, 200, 200},
                 {500, -300, 200},
                 {100, -300, -200},
                 {INT_MAX - 5, 100, INT_MAX},
                 {INT_MIN + 5, -100, INT_MIN},
                 {INT_MAX, INT_MIN, -1}};
    for (const auto& c : cases) {
        dm.gold = c.start;
        dm.AddGold(c.amount);
        EXPECT_EQ(dm.GetGold(), c.expected) << c.start << " + " << c.amount;
    }
    EXPECT_TRUE(dm.saveIdle);  // callers save
}

TEST(Boosters, SixCountsByKindWithTwoViews) {
    DataWorld world;
    DataMgr& dm = world.Start();
    // Each count equals its own index, so a view that starts at the wrong place shows a wrong
    // number. itemCount covers kinds 0 to 2 and readyItemCount kinds 3 to 5.
    for (int kind = 0; kind < DataMgr::kBoosterKinds; ++kind) dm.boosterCount[kind] = kind;
    EXPECT_EQ(dm.itemCount[0], 0);
    EXPECT_EQ(dm.itemCount[2], 2);
    EXPECT_EQ(dm.readyItemCount[0], 3);
    EXPECT_EQ(dm.readyItemCount[2], 5);
    // Writing through the views shows that they share storage with boosterCount and are no copies:
    // readyItemCount[1] is kind 3 + 1 = 4.
    dm.readyItemCount[1] = 9;
    EXPECT_EQ(dm.boosterCount[4], 9);
    dm.itemCount[1] = 8;
    EXPECT_EQ(dm.boosterCount[1], 8);
}

}  // namespace
