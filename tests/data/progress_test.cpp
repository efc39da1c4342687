// The progress document: its text for a new player, the rules that apply a document, and the
// round trip through "/data.jenc" to a second data manager.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "DataWorld.h"
#include "data/DataMgr.h"

namespace {

using datatest::DataWorld;

// Compared byte for byte, so a renamed key, a changed default or another key order shows up at
// once. The keys stand in alphabetical order without spaces. Gold and the two 64-bit values are
// each written twice, under an "enc" and an "ori" name, with the same value.
constexpr const char* kNewPlayer =
    R"({"daily":{"enc64":"0","ori64":"0"},"fail":{"count":0,"level":0},"gold":{"enc":0,"ori":0},)"
    R"("item":[4,4,4],"level":[],"level_state":{"play":1,"unlock":1},"like":{"enc64":"0","ori64":"0"},)"
    R"("rate":false,"ready":[4,4,4],"used_daily_by_ad":false,"version":1})";

// Turns the saved state into one string, so a single comparison covers all the saved fields.
// totalStar and notificationTime are not part of the document and need checks of their own.
std::string DocumentOf(const DataMgr& dm) {
    json98::Json doc;
    dm.GetSaveDataJsonString(doc);
    return doc.dump();
}

// Skips the file and its scrambling and hands the parsed text straight to the loader. The
// "garbage" case passes through here too, so parse must return for broken text instead of
// throwing.
void Apply(DataMgr& dm, const std::string& text) {
    json98::Json doc = json98::Json::parse(text);
    dm.LoadDataByJson(doc, false);
}

TEST(ProgressDocument, NewPlayerByteForByte) {
    DataWorld world;
    DataMgr& dm = world.Start();
    EXPECT_EQ(DocumentOf(dm), kNewPlayer);
}

TEST(ProgressDocument, NewPlayerFileIsTheSameText) {
    DataWorld world;
    DataMgr& dm = world.Start();
    dm.SaveDataJsonFile();
    // Lets the save reach the file before it is read back.
    world.Settle();
    EXPECT_EQ(world.ReadSaveFile(DataMgr::kProgressFileName), kNewPlayer);
}

TEST(ProgressDocument, LevelsAreWrittenInLevelOrderWith64BitTimesAsText) {
    DataWorld world;
    DataMgr& dm = world.Start();
    // Both clears below need this, as a level above the unlocked one gets no record.
    dm.unlockLevel = 12;
    // Level 11 is cleared before level 3, so the order 3, 11 in the text comes from sorting by
    // level and not from the order of play.
    dm.ClearLevel(11, 900, 2, 0, true, 0);
    dm.ClearLevel(3, 100, 1, 0, true, 0);
    // Above 4294967295, so a 32-bit step anywhere on the way would change it. Such values are
    // written as quoted text, while gold, an int, stays a plain number.
    dm.dailyTime = 5000000000LL;
    dm.likeValue = -9000000000LL;
    dm.gold = 77;
    const std::string text = DocumentOf(dm);
    EXPECT_NE(text.find(R"("daily":{"enc64":"5000000000","ori64":"5000000000"})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("like":{"enc64":"-9000000000","ori64":"-9000000000"})"), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("gold":{"enc":77,"ori":77})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("level":[{"clear":1,"id":3,"play":1,"score":100,"star":1},)"
                        R"({"clear":1,"id":11,"play":1,"score":900,"star":2}])"),
              std::string::npos)
        << text;
}

struct LoadCase {
    const char* name;
    // Applied to a new player. Without "level_state" the whole document is ignored, even valid
    // gold. With it, a missing "item" or "ready" list means zeros and not the default 4, and
    // [7,-2] becomes [4,0,0]: values are held between 0 and 4 and absent ones are 0.
    const char* document;
    // Spelled out in full, so a field that changes without being asked to fails the case as well.
    // Levels are held between 1 and 841: an unlock of 0 or -5 becomes 1 and 100000 becomes 841.
    const char* expected;  // the progress document afterwards
    // Kept apart because the document has no star total; the loader adds it up from the records it
    // accepts. A second record of level 5 is dropped, so 3 stars there and 2 on level 2 give 5.
    // Stars are clamped first: 9 counts as 3 and -2 as 0.
    int totalStar;
};

std::ostream& operator<<(std::ostream& os, const LoadCase& c) { return os << c.name; }

// Each case gets its own world and manager, so the order in which they run does not matter.
class LoadRuleTest : public ::testing::TestWithParam<LoadCase> {};

// The "ori" members are the ones that count: with enc 1 and ori 1500 the gold is 1500, and both
// are written back as 1500. A daily time must be text holding a number that is not negative;
// "abc", a bare number or a huge negative text leaves it at 0, and the video flag in the "abc"
// case stays false with it.
TEST_P(LoadRuleTest, AppliesTheDocument) {
    DataWorld world;
    DataMgr& dm = world.Start();
    // The clock stands at 1800000000 here. A daily time of 1799990000 lies 10000 back and keeps
    // its video flag; 1799950000 lies 50000 back, beyond the 43200 wait, so the flag is dropped
    // while the time itself is kept.
    Apply(dm, GetParam().document);
    EXPECT_EQ(DocumentOf(dm), GetParam().expected);
    EXPECT_EQ(dm.totalStar, GetParam().totalStar);
}

// Documents applied to a new player at DataWorld::kStartTime (1800000000).
INSTANTIATE_TEST_SUITE_P(
    Rules, LoadRuleTest,
    ::testing::Values(
        LoadCase{"no_level_state_changes_nothing",
                 R"({"gold":{"ori":500},"item":[1,1,1],"level":[{"id":1,"star":3,"score":5}]})", kNewPlayer,
                 0},
        LoadCase{"not_an_object", R"([1,2,3])", kNewPlayer, 0},
        LoadCase{"garbage", R"(}{ not json)", kNewPlayer, 0},
        LoadCase{
            "zero_levels_become_one_and_missing_boosters_zero", R"({"level_state":{"unlock":0}})",
            R"({"daily":{"enc64":"0","ori64":"0"},"fail":{"count":0,"level":0},"gold":{"enc":0,"ori":0},)"
            R"("item":[0,0,0],"level":[],"level_state":{"play":1,"unlock":1},"like":{"enc64":"0","ori64":"0"},)"
            R"("rate":false,"ready":[0,0,0],"used_daily_by_ad":false,"version":1})",
            0},
        LoadCase{"negative_levels_become_one",
                 R"({"level_state":{"unlock":-5,"play":-5},"item":[4,4,4],"ready":[4,4,4]})", kNewPlayer, 0},
        LoadCase{
            "levels_above_the_last_are_capped",
            R"({"level_state":{"unlock":100000,"play":5000},"item":[4,4,4],"ready":[4,4,4]})",
            R"({"daily":{"enc64":"0","ori64":"0"},"fail":{"count":0,"level":0},"gold":{"enc":0,"ori":0},)"
            R"("item":[4,4,4],"level":[],"level_state":{"play":841,"unlock":841},"like":{"enc64":"0","ori64":"0"},)"
            R"("rate":false,"ready":[4,4,4],"used_daily_by_ad":false,"version":1})",
            0},
        LoadCase{
            "booster_counts_clamped_and_short_arrays_zero",
            R"({"level_state":{"unlock":3,"play":2},"item":[7,-2],"ready":{"a":1}})",
            R"({"daily":{"enc64":"0","ori64":"0"},"fail":{"count":0,"level":0},"gold":{"enc":0,"ori":0},)"
            R"("item":[4,0,0],"level":[],"level_state":{"play":2,"unlock":3},"like":{"enc64":"0","ori64":"0"},)"
            R"("rate":false,"ready":[0,0,0],"used_daily_by_ad":false,"version":1})",
            0},
        LoadCase{
            "first_record_of_a_level_wins_and_counts_once",
            R"({"level_state":{"unlock":9,"play":5},"item":[4,4,4],"ready":[4,4,4],"level":[)"
            R"({"id":5,"score":10,"star":3,"play":2,"clear":1},{"id":5,"score":99,"star":1,"play":1,"clear":1},)"
            R"({"id":2,"score":7,"star":2,"play":1,"clear":1}]})",
            R"({"daily":{"enc64":"0","ori64":"0"},"fail":{"count":0,"level":0},"gold":{"enc":0,"ori":0},)"
            R"("item":[4,4,4],"level":[{"clear":1,"id":2,"play":1,"score":7,"star":2},)"
            R"({"clear":1,"id":5,"play":2,"score":10,"star":3}],"level_state":{"play":5,"unlock":9},)"
            R"("like":{"enc64":"0","ori64":"0"},"rate":false,"ready":[4,4,4],"used_daily_by_ad":false,"version":1})",
            5},
        LoadCase{
            "level_records_take_every_id_and_clamp_stars_and_counts",
            R"({"level_state":{"unlock":9,"play":5},"item":[4,4,4],"ready":[4,4,4],"level":[)"
            R"({"id":0,"star":3},{"id":-4,"star":3},{"id":900,"star":3},{"id":4,"star":9,"score":-8,"play":-1,"clear":-1},)"
            R"({"id":6,"star":-2,"score":3,"play":1,"clear":0}]})",
            R"({"daily":{"enc64":"0","ori64":"0"},"fail":{"count":0,"level":0},"gold":{"enc":0,"ori":0},)"
            R"("item":[4,4,4],"level":[{"clear":0,"id":-4,"play":0,"score":0,"star":3},)"
            R"({"clear":0,"id":0,"play":0,"score":0,"star":3},{"clear":0,"id":4,"play":0,"score":0,"star":3},)"
            R"({"clear":0,"id":6,"play":1,"score":3,"star":0},{"clear":0,"id":900,"play":0,"score":0,"star":3}],)"
            R"("level_state":{"play":5,"unlock":9},)"
            R"("like":{"enc64":"0","ori64":"0"},"rate":false,"ready":[4,4,4],"used_daily_by_ad":false,"version":1})",
            12},
        LoadCase{
            "gold_fail_rate_like",
            R"({"level_state":{"unlock":9,"play":7},"item":[4,4,4],"ready":[4,4,4],"gold":{"enc":1,"ori":1500},)"
            R"("fail":{"level":7,"count":2},"rate":true,"like":{"ori64":"-3"}})",
            R"({"daily":{"enc64":"0","ori64":"0"},"fail":{"count":2,"level":7},"gold":{"enc":1500,"ori":1500},)"
            R"("item":[4,4,4],"level":[],"level_state":{"play":7,"unlock":9},"like":{"enc64":"-3","ori64":"-3"},)"
            R"("rate":true,"ready":[4,4,4],"used_daily_by_ad":false,"version":1})",
            0},
        LoadCase{
            "negative_gold_and_any_fail_level_taken_as_they_are_fail_count_clamped",
            R"({"level_state":{"unlock":1,"play":1},"item":[4,4,4],"ready":[4,4,4],"gold":{"ori":-40},)"
            R"("fail":{"level":9000,"count":-3}})",
            R"({"daily":{"enc64":"0","ori64":"0"},"fail":{"count":0,"level":9000},"gold":{"enc":-40,"ori":-40},)"
            R"("item":[4,4,4],"level":[],"level_state":{"play":1,"unlock":1},"like":{"enc64":"0","ori64":"0"},)"
            R"("rate":false,"ready":[4,4,4],"used_daily_by_ad":false,"version":1})",
            0},
        LoadCase{
            "daily_text_taken_with_recent_video_flag",
            R"({"level_state":{"unlock":1,"play":1},"item":[4,4,4],"ready":[4,4,4],)"
            R"("daily":{"enc64":"x","ori64":"1799990000"},"used_daily_by_ad":true})",
            R"({"daily":{"enc64":"1799990000","ori64":"1799990000"},"fail":{"count":0,"level":0},)"
            R"("gold":{"enc":0,"ori":0},"item":[4,4,4],"level":[],"level_state":{"play":1,"unlock":1},)"
            R"("like":{"enc64":"0","ori64":"0"},"rate":false,"ready":[4,4,4],"used_daily_by_ad":true,"version":1})",
            0},
        LoadCase{
            "old_video_flag_cleared",
            R"({"level_state":{"unlock":1,"play":1},"item":[4,4,4],"ready":[4,4,4],)"
            R"("daily":{"ori64":"1799950000"},"used_daily_by_ad":true})",
            R"({"daily":{"enc64":"1799950000","ori64":"1799950000"},"fail":{"count":0,"level":0},)"
            R"("gold":{"enc":0,"ori":0},"item":[4,4,4],"level":[],"level_state":{"play":1,"unlock":1},)"
            R"("like":{"enc64":"0","ori64":"0"},"rate":false,"ready":[4,4,4],"used_daily_by_ad":false,"version":1})",
            0},
        LoadCase{"daily_not_a_number",
                 R"({"level_state":{"unlock":1,"play":1},"item":[4,4,4],"ready":[4,4,4],)"
                 R"("daily":{"ori64":"abc"},"used_daily_by_ad":true})",
                 kNewPlayer, 0},
        LoadCase{"daily_a_number_instead_of_text",
                 R"({"level_state":{"unlock":1,"play":1},"item":[4,4,4],)"
                 R"("ready":[4,4,4],"daily":{"ori64":1799990000}})",
                 kNewPlayer, 0},
        LoadCase{"daily_negative_or_overflowing",
                 R"({"level_state":{"unlock":1,"play":1},"item":[4,4,4],"ready":[4,4,4],)"
                 R"("daily":{"ori64":"-99999999999999999999999"}})",
                 kNewPlayer, 0}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Loading can turn the rate answer on, as the "gold_fail_rate_like" case shows, but a document
// with false cannot take back an answer already given.
TEST(ProgressLoad, RateAnsweredIsNeverCleared) {
    DataWorld world;
    DataMgr& dm = world.Start();
    dm.rated = true;
    Apply(dm, R"({"level_state":{"unlock":1},"rate":false})");
    EXPECT_TRUE(dm.rated);
}

TEST(ProgressLoad, RunningDailyTimerIsNotMovedByADocument) {
    DataWorld world;
    DataMgr& dm = world.Start();
    // A daily time other than 0 counts as a running timer, and that is what shuts out the
    // document's value.
    dm.dailyTime = 1799000000;
    dm.usedDailyByAd = false;
    // The document's time is later than the running one and is still refused, together with its
    // video flag. The two belong together: taking the flag alone would tie it to the wrong time.
    Apply(dm, R"({"level_state":{"unlock":1},"daily":{"ori64":"1799990000"},"used_daily_by_ad":true})");
    EXPECT_EQ(dm.dailyTime, 1799000000);
    EXPECT_FALSE(dm.usedDailyByAd);
    // The reminder time is set along with an accepted daily time, so it stays at 0 when that is
    // refused.
    EXPECT_EQ(dm.notificationTime, 0);
}

// The counterpart of the test above: the timer stands at 0, so the document's time is taken and
// copied to the reminder.
TEST(ProgressLoad, FirstDailyLoadAlsoSetsTheReminderTime) {
    DataWorld world;
    DataMgr& dm = world.Start();
    Apply(dm, R"({"level_state":{"unlock":1},"daily":{"ori64":"1799990000"}})");
    EXPECT_EQ(dm.notificationTime, 1799990000);
}

TEST(ProgressLoad, ValidSaveDataNeedsALevelState) {
    DataWorld world;
    DataMgr& dm = world.Start();
    // What matters is that "level_state" is there and not null. Its type is not looked at, so even
    // the number 3 passes, and a true result does not promise usable levels.
    struct {
        const char* text;
        bool valid;
    } cases[] = {{R"({"level_state":{}})", true},
                 {R"({"level_state":3})", true},
                 {R"({"gold":{"ori":5}})", false},
                 {R"([])", false},
                 {"", false},
                 {R"({"level_state":null})", false}};
    for (const auto& c : cases) {
        json98::Json doc = json98::Json::parse(c.text);
        EXPECT_EQ(dm.IsValidSaveData(doc), c.valid) << c.text;
    }
}

TEST(ProgressLoad, InitSaveDataKeepsTheDailyStateAndTheRateAnswer) {
    DataWorld world;
    DataMgr& dm = world.Start();
    dm.unlockLevel = 30;
    // Clearing level 30 unlocks 31, so the failure on 31 below leaves a record as well as a
    // streak, and the reset has both to remove.
    dm.ClearLevel(30, 100, 3, 0, true, 0);
    dm.gold = 40;
    dm.boosterCount[5] = 0;
    dm.likeValue = 8;
    dm.AddLevelFailCount(31, 0);
    dm.dailyTime = 1799999000;
    dm.usedDailyByAd = true;
    dm.rated = true;
    // One more than dailyTime, so a reset that copied the daily time over the reminder would be
    // noticed.
    dm.notificationTime = 1799999001;
    // Clears progress, gold, likes and boosters. The daily time, its video flag, the rate answer
    // and the reminder outlive it, so starting over does not bring the daily reward back early.
    dm.InitSaveData();
    EXPECT_TRUE(dm.levelStores.empty());
    EXPECT_EQ(dm.totalStar, 0);
    EXPECT_EQ(dm.unlockLevel, 1);
    EXPECT_EQ(dm.playLevel, 1);
    EXPECT_EQ(dm.failLevel, 0);
    EXPECT_EQ(dm.failCount, 0);
    EXPECT_EQ(dm.gold, 0);
    EXPECT_EQ(dm.likeValue, 0);
    for (int count : dm.boosterCount) EXPECT_EQ(count, 4);
    EXPECT_EQ(dm.dailyTime, 1799999000);
    EXPECT_TRUE(dm.usedDailyByAd);
    EXPECT_TRUE(dm.rated);
    EXPECT_EQ(dm.notificationTime, 1799999001);
}

TEST(ProgressFile, MissingOrEmptyKeepsTheDefaults) {
    // The casts give both entries the type const char*; a braced list mixing a string literal and
    // nullptr has no common type for the loop to deduce. The null entry stands for no file at all.
    for (const char* content : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
        DataWorld world;
        if (content) world.PutRawFile(DataMgr::kProgressFileName, content);
        DataMgr& dm = world.Start();
        // Start has tried the file already; this second call is made for its result, which is
        // false when there was nothing to load.
        EXPECT_FALSE(dm.LoadDataJsonFile());
        EXPECT_EQ(DocumentOf(dm), kNewPlayer);
    }
}

TEST(ProgressFile, DamagedFileIsReadButChangesNothing) {
    DataWorld world;
    world.PutRawFile(DataMgr::kProgressFileName, "\x13\x99 not a scrambled document");
    DataMgr& dm = world.Start();
    // True means that the file had content, not that any of it was used. What comes out has no
    // "level_state", so the rule for such documents leaves the new player as he was.
    EXPECT_TRUE(dm.LoadDataJsonFile());
    EXPECT_EQ(DocumentOf(dm), kNewPlayer);
}

TEST(ProgressRoundTrip, ASecondDataManagerLoadsTheSameFields) {
    // One world serves both managers, since the second has to find the file that the first one
    // saved.
    DataWorld world;
    {
        // The inner block ends the life of this reference before the second Start puts another
        // manager in its place.
        DataMgr& dm = world.Start();
        dm.unlockLevel = 17;
        // The stars run 1, 2, 3, 0 and so on, 6 for every four levels and 24 in all. Level 16 ends
        // with 1776 points and no star, so a cleared level without stars makes the trip too.
        for (int level = 1; level <= 16; ++level) dm.ClearLevel(level, level * 111, level % 4, 0, true, 0);
        // Two failures on the highest open level give a streak of 2, which the last check asks the
        // second manager for.
        dm.AddLevelFailCount(17, 0);
        dm.AddLevelFailCount(17, 0);
        dm.playLevel = 17;
        dm.rated = true;
        // Close below INT_MAX, 2147483647, so gold passing through a narrower or less exact type
        // would come back changed.
        dm.gold = 2147483000;
        // All six counts lie between 0 and 4, where the loader's clamp leaves them alone; a larger
        // count would not survive the trip.
        dm.boosterCount[0] = 0;
        dm.boosterCount[1] = 1;
        dm.boosterCount[2] = 2;
        dm.boosterCount[3] = 3;
        dm.boosterCount[4] = 4;
        dm.boosterCount[5] = 0;
        // 10000 before the world's clock and so within the wait; with an older time the loader
        // would clear the video flag and the texts would differ.
        dm.dailyTime = 1799990000;
        dm.usedDailyByAd = true;
        dm.likeValue = -5000000000LL;
        dm.SaveDataJsonFile();
    }
    // Taken before the second Start, after which Dm() no longer gives the first manager.
    const std::string saved = DocumentOf(world.Dm());
    const int stars = world.Dm().totalStar;
    // No Settle stands between the save and this call, so the test counts on Start to let the save
    // land before the file is loaded.
    DataMgr& second = world.Start();
    EXPECT_EQ(DocumentOf(second), saved);
    EXPECT_EQ(second.totalStar, stars);
    EXPECT_EQ(second.dailyTime, 1799990000);
    EXPECT_EQ(second.likeValue, -5000000000LL);
    // Not a saved field: the new manager begins without a daily time, so loading one sets the
    // reminder as well.
    EXPECT_EQ(second.notificationTime, 1799990000);
    EXPECT_EQ(second.GetLevelFailCount(17), 2);
}

TEST(ProgressRoundTrip, TimesBeyond32BitsSurvive) {
    DataWorld world;
    // Set before the first Start, so both managers work with a clock beyond 32 bits.
    world.SetNow(5000000000LL);
    // 10000 before the clock and still above 4294967295, so cutting it to 32 bits would give quite
    // another time.
    world.Start().dailyTime = 4999990000LL;
    world.Dm().SaveDataJsonFile();
    DataMgr& second = world.Start();
    EXPECT_EQ(second.dailyTime, 4999990000LL);
    // The wait is 43200 from the daily time and 10000 of it have passed, which leaves 33200. The
    // subtraction has to be done in 64 bits to get there.
    EXPECT_EQ(second.GaetDailyRewardsRemainTime(), 43200 - 10000);
}

}  // namespace
