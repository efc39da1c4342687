// The daily reward timer and its reminder on a stepped wall clock; the new-user minute counter.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>

#include "DataWorld.h"
#include "data/DataMgr.h"

namespace {

using datatest::DataWorld;

// Twelve hours in seconds, 12 * 3600.
constexpr int kWait = 43200;

// Members are built in the order they are declared, so world has to stay above dm, which is
// started from it. No save file is put in first, so the tests begin with no reward taken.
class DailyTest : public ::testing::Test {
protected:
    DataWorld world;
    DataMgr& dm = world.Start();
};

TEST_F(DailyTest, NeverTakenIsReady) {
    // The button states seen in these tests: 1 is ready, 3 is waiting with the video reward still
    // open, 0 is waiting with the video reward used.
    EXPECT_EQ(dm.GetDailyButtonStatus(), 1);
    EXPECT_EQ(dm.GaetDailyRewardsRemainTime(), 0);
}

TEST_F(DailyTest, AFreeRewardStartsTheWaitAndTheReminder) {
    dm.SetDailyTime();
    EXPECT_EQ(dm.dailyTime, DataWorld::kStartTime);
    EXPECT_FALSE(dm.usedDailyByAd);
    ASSERT_EQ(world.PendingNotifications().size(), 1u);
    EXPECT_EQ(world.PendingNotifications()[0].delaySeconds, kWait);
    EXPECT_EQ(world.PendingNotifications()[0].id, 1);
    const std::string text = world.PendingNotifications()[0].text;
    // Either of two reminder texts may be scheduled, so the test accepts both.
    EXPECT_TRUE(text == dm.GetLongString(32) || text == dm.GetLongString(33)) << text;
    EXPECT_EQ(dm.notificationTime, DataWorld::kStartTime);

    // Stepping through the wait: (seconds after the reward, state, remaining)
    struct {
        int at;
        int state;
        int remaining;
    } steps[] = {{0, 3, kWait},     {1, 3, kWait - 1}, {3600, 3, kWait - 3600},
                 {kWait - 1, 3, 1}, {kWait, 1, 0},     {kWait + 5000, 1, 0}};
    for (const auto& s : steps) {
        // Each step is set from the start time, not from the step before. At 3600 seconds, 43200 -
        // 3600 = 39600 remain in state 3; at 43199 one second remains; at 43200 the state turns to
        // 1.
        world.SetNow(DataWorld::kStartTime + s.at);
        EXPECT_EQ(dm.GetDailyButtonStatus(), s.state) << s.at;
        EXPECT_EQ(dm.GaetDailyRewardsRemainTime(), s.remaining) << s.at;
    }
}

TEST_F(DailyTest, TheVideoRewardOfAWaitIsTakenOnce) {
    dm.SetDailyTime();
    world.Advance(100);
    dm.SetDailyTime();  // paid during the wait: the video reward
    EXPECT_TRUE(dm.usedDailyByAd);
    EXPECT_EQ(dm.dailyTime, DataWorld::kStartTime);  // the wait does not move
    EXPECT_EQ(world.PendingNotifications().size(), 1u);
    EXPECT_EQ(dm.GetDailyButtonStatus(), 0);
    world.SetNow(DataWorld::kStartTime + kWait);
    EXPECT_EQ(dm.GetDailyButtonStatus(), 1);
    EXPECT_FALSE(dm.usedDailyByAd);  // asking cleared it
}

// Every rule of the wait turns at exactly twelve hours, not a second before or after.
TEST(DailyWait, EveryRuleTurnsAtExactlyTwelveHours) {
    for (const int elapsed : {kWait - 1, kWait}) {
        const bool over = elapsed >= kWait;
        DataWorld world;
        // The reward is dated back instead of moving the clock on, so that loading itself meets
        // the boundary.
        const int64_t rewarded = DataWorld::kStartTime - elapsed;
        world.PutSaveFile(
            DataMgr::kProgressFileName,
            R"({"level_state":{"play":1,"unlock":1},"used_daily_by_ad":true,"daily":{"ori64":")" +
                std::to_string(rewarded) + R"("}})");
        DataMgr& dm = world.Start();
        // Loading: the video flag of a wait that is over is cleared.
        EXPECT_EQ(dm.usedDailyByAd, !over) << elapsed;
        // With 43199 seconds elapsed the flag survived loading and would make the button 0.
        // Clearing it by hand brings out state 3 and lets SetDailyTime show that it sets the flag
        // again.
        dm.usedDailyByAd = false;
        EXPECT_EQ(dm.GetDailyButtonStatus(), over ? 1 : 3) << elapsed;
        EXPECT_EQ(dm.GaetDailyRewardsRemainTime(), over ? 0 : 1) << elapsed;
        // Paying: the free reward starts a new wait; during the wait it is the video reward.
        dm.SetDailyTime();
        EXPECT_EQ(dm.dailyTime, over ? DataWorld::kStartTime : rewarded) << elapsed;
        EXPECT_EQ(dm.usedDailyByAd, !over) << elapsed;
        // Coming back: the reminder is scheduled again once twelve hours have passed.
        dm.notificationTime = rewarded;
        dm.AutoShowDaily();
        EXPECT_EQ(dm.notificationTime, over ? DataWorld::kStartTime : rewarded) << elapsed;
    }
}

TEST_F(DailyTest, PushOffStillMovesTheTimerAndCancelsTheReminder) {
    dm.setting.push = false;
    // Counted from here, because the start may have cancelled reminders too.
    const int cancelsBefore = world.CancelledNotifications();
    dm.SetDailyTime();
    EXPECT_EQ(dm.dailyTime, DataWorld::kStartTime);
    EXPECT_TRUE(world.PendingNotifications().empty());
    EXPECT_EQ(world.CancelledNotifications(), cancelsBefore + 1);
    EXPECT_EQ(dm.notificationTime, DataWorld::kStartTime);
}

TEST_F(DailyTest, ComingBackReschedulesOnlyAfterTwelveHours) {
    dm.ShowLocalNotification(kWait);
    const int64_t scheduled = dm.notificationTime;
    // Eleven hours is too early; the hour added below makes exactly twelve, which already counts
    // as passed.
    world.Advance(11 * 3600);
    dm.AutoShowDaily();
    EXPECT_EQ(dm.notificationTime, scheduled);
    world.Advance(3600);
    dm.AutoShowDaily();
    EXPECT_EQ(dm.notificationTime, scheduled + 12 * 3600);
    ASSERT_EQ(world.PendingNotifications().size(), 1u);  // the new one replaced the old
    EXPECT_EQ(world.PendingNotifications()[0].delaySeconds, kWait);
}

TEST_F(DailyTest, ComingBackWithPushOffDoesNothing) {
    dm.setting.push = false;
    world.Advance(2 * kWait);
    dm.AutoShowDaily();
    // Unlike SetDailyTime, which moves notificationTime even with push off, AutoShowDaily leaves
    // it alone.
    EXPECT_EQ(dm.notificationTime, 0);
    EXPECT_TRUE(world.PendingNotifications().empty());
}

TEST_F(DailyTest, AClockSetBackKeepsTheRewardLocked) {
    dm.SetDailyTime();
    world.SetNow(DataWorld::kStartTime - 1000);
    EXPECT_EQ(dm.GetDailyButtonStatus(), 3);
    // A clock set before the reward lengthens the wait: 43200 + 1000 = 44200 seconds. The
    // remainder is not capped at kWait.
    EXPECT_EQ(dm.GaetDailyRewardsRemainTime(), kWait + 1000);
}

TEST_F(DailyTest, ExtremeTimesNeitherOverflowNorUnlock) {
    // Adding the wait to INT64_MAX would overflow, and the true remainder does not fit an int, so
    // the result has to stop at INT_MAX.
    dm.dailyTime = INT64_MAX;
    EXPECT_EQ(dm.GetDailyButtonStatus(), 3);
    EXPECT_EQ(dm.GaetDailyRewardsRemainTime(), INT_MAX);
    dm.notificationTime = INT64_MAX;
    dm.AutoShowDaily();
    EXPECT_EQ(dm.notificationTime, INT64_MAX);
}

struct NewUserCase {
    const char* name;
    const char* progress;  // nullptr: no file
    const char* time;
    bool newUser;
    int minutes;
};

std::ostream& operator<<(std::ostream& os, const NewUserCase& c) { return os << c.name; }

class NewUserTest : public ::testing::TestWithParam<NewUserCase> {};

TEST_P(NewUserTest, SettlesAtStartUp) {
    const NewUserCase& c = GetParam();
    DataWorld world;
    // A null pointer leaves the file out altogether, which the cases tell apart from a file
    // without the time key.
    if (c.progress) world.PutSaveFile(DataMgr::kProgressFileName, c.progress);
    if (c.time) world.PutSaveFile(DataMgr::kTimeFileName, c.time);
    DataMgr& dm = world.Start();
    EXPECT_EQ(dm.newUser, c.newUser);
    EXPECT_EQ(dm.newUserMinutes, c.minutes);
}

// A start with a time file adds one minute, and the player stays new below 60: 58 gives 59 and
// new, 59 gives 60 and no longer new. A missing or negative count is taken as 0 and gives 1, and
// the largest int stays as it is instead of wrapping. Progress without a time file marks the
// player as not new, while no file at all means a first start at 0 minutes.
INSTANTIATE_TEST_SUITE_P(
    Starts, NewUserTest,
    ::testing::Values(
        NewUserCase{"first_start", nullptr, nullptr, true, 0},
        NewUserCase{"returning_new_player", R"({"level_state":{"unlock":2}})", R"({"time":5})", true, 6},
        NewUserCase{"time_file_only", nullptr, R"({"time":5})", true, 6},
        NewUserCase{"fifty_eight_minutes", nullptr, R"({"time":58})", true, 59},
        NewUserCase{"an_hour_logged", nullptr, R"({"time":59})", false, 60},
        NewUserCase{"progress_but_no_time_file", R"({"level_state":{"unlock":2}})", nullptr, false, 0},
        NewUserCase{"missing_time_key", nullptr, R"({"other":1})", true, 1},
        NewUserCase{"negative_time", nullptr, R"({"time":-50})", true, 1},
        NewUserCase{"huge_time", nullptr, R"({"time":2147483647})", false, 2147483647}),
    [](const ::testing::TestParamInfo<NewUserCase>& info) { return std::string(info.param.name); });

}  // namespace
