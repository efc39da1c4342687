// Sign-in, achievements and leaderboards against the game-services stand-in.
#include <gtest/gtest.h>

#include "ServicesTest.h"
#include "data/DataMgr.h"
#include "sdk/Registry.h"
#include "services/CheckAchieve.h"
#include "services/CheckLeaderboard.h"

namespace servicestest {
namespace {

using SignIn = sdk::StandInGameServices::SignIn;

class GameServicesTest : public ServicesTest {
protected:
    // The services id of achievement record `key` and of leaderboard `board`, from the tables.
    static std::string achievementId(int key) {
        return g_pDataMgr->checkAchieve->GetEntries().at(key).record.GameId();
    }
    static std::string boardId(int board) {
        return g_pDataMgr->checkLeaderboard->GetBoards().at(board).record.GameId();
    }
    static int achievementState(int key) { return g_pDataMgr->checkAchieve->GetEntries().at(key).state; }
    void settle() {
        step.tick();
        step.tick();
        step.tick();
    }
};

TEST_F(GameServicesTest, ARememberedAccountSignsInAtStartUpAndRefreshesTheAchievements) {
    sdk.services.authorizedAtCreate(true);
    StartWithConsent();
    // The record keys of the packaged table, in ascending order.
    const int first = g_pDataMgr->checkAchieve->GetEntries().begin()->first;
    // Needs a table of at least two records; with one, this would read the end iterator.
    const int second = std::next(g_pDataMgr->checkAchieve->GetEntries().begin())->first;
    EXPECT_TRUE(mgr()->IsSign());
    // A sign-in at start-up asks once for the achievements and once for the snapshots, with no
    // call from the game.
    EXPECT_EQ(sdk.services.log().calls("fetchAllAchievements").size(), 1u);
    EXPECT_EQ(sdk.services.log().calls("fetchAllSnapshots").size(), 1u);

    // Play Games knows the first as unlocked and the second as revealed; the local state follows.
    sdk.services.setAchievements({{achievementId(first), sdk::ACHIEVEMENT_UNLOCKED},
                                  {achievementId(second), sdk::ACHIEVEMENT_REVEALED}});
    g_pDataMgr->checkAchieve->LoadAchieveGoogle(achievementId(second), true);  // a stale local unlock
    mgr()->achFetchAll();
    settle();
    EXPECT_EQ(achievementState(first), 1);
    // Revealed counts as locked, so the report takes back the stale unlock.
    EXPECT_EQ(achievementState(second), 0);
}

struct SignInCase {
    const char* name;
    SignIn result;
    double waitSeconds;  // until the result is reported
    std::vector<std::string> hooks;
    bool signedIn;
};

class SignInResults : public GameServicesTest, public testing::WithParamInterface<SignInCase> {};

TEST_P(SignInResults, TheSignInScreenReportsOnceToTheCurrentScene) {
    const SignInCase& c = GetParam();
    StartWithConsent();
    EXPECT_FALSE(mgr()->IsSign());
    // Success and failure come after 2.0 s; the case that never answers has only the cap to end
    // it.
    sdk.services.signInResult(c.result, 2.0);
    mgr()->GpgSignIn();
    EXPECT_EQ(sdk.services.log().calls("startAuthorizationUI").size(), 1u);
    step.setDt(0.5);
    // Stops one second before the expected report, and the next 2.0 s end one second after it: 1 s
    // and 3 s for a 2 s answer, 29 s and 31 s for the cap.
    step.runFor(c.waitSeconds - 1.0);
    EXPECT_TRUE(scene->hooks.empty());
    step.runFor(2.0);
    EXPECT_EQ(scene->hooks, c.hooks);
    EXPECT_EQ(mgr()->IsSign(), c.signedIn);
    // Takes the answered cases past the 30 s cap as well, which must not add a second report.
    step.runFor(60.0);
    EXPECT_EQ(scene->hooks, c.hooks) << "reported once";
}

INSTANTIATE_TEST_SUITE_P(Results, SignInResults,
                         testing::Values(SignInCase{"Success", SignIn::Success, 2.0, {"sign 1"}, true},
                                         SignInCase{"Failure", SignIn::Failure, 2.0, {"sign 0"}, false},
                                         // Never answered: signed out after the 30 s cap.
                                         SignInCase{"Never", SignIn::Never, 30.0, {"sign 0"}, false}),
                         [](const testing::TestParamInfo<SignInCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GameServicesTest, SigningInAgainSignsOut) {
    sdk.services.authorizedAtCreate(true);
    StartWithConsent();
    ASSERT_TRUE(mgr()->IsSign());
    // The call works as a switch: with an account signed in it signs out, and no sign-in screen is
    // involved.
    mgr()->GpgSignIn();
    settle();
    EXPECT_EQ(sdk.services.log().calls("signOut").size(), 1u);
    EXPECT_EQ(scene->hooks, std::vector<std::string>{"sign 0"});
    EXPECT_FALSE(mgr()->IsSign());
}

TEST_F(GameServicesTest, WithoutAServiceObjectNothingIsSignedInOrSent) {
    // Set before the start, which then finds no service object and leaves the manager's pointer
    // null.
    sdk::registry().setGameServices(nullptr);
    StartWithConsent();
    EXPECT_EQ(SdkBoxMgr::s_pGame_services, nullptr);
    mgr()->GpgSignIn();
    mgr()->achShowAllUI();
    // High enough to try the level entries, so the empty log shows that unlocks are not sent
    // without a service.
    g_pDataMgr->checkAchieve->SetAchieve(1, 1000000);
    settle();
    EXPECT_FALSE(mgr()->IsSign());
    EXPECT_TRUE(scene->hooks.empty());
    EXPECT_TRUE(sdk.services.log().calls().empty());
}

TEST_F(GameServicesTest, UnlocksGoOutWhileSignedInAndAreDroppedOtherwise) {
    StartWithConsent();
    const auto& entries = g_pDataMgr->checkAchieve->GetEntries();
    // The level entries the packaged table reaches with level 50: thresholds of kind 1 up to 50.
    std::vector<std::string> reached;
    // Collected in key order, which is also the order in which the unlocks are expected to go out.
    for (const auto& [key, entry] : entries) {
        if (entry.record.Kind() == 1 && entry.record.Threshold() <= 50)
            reached.push_back(entry.record.GameId());
    }
    ASSERT_FALSE(reached.empty());
    // Play Games lists every achievement of the game, none unlocked yet.
    std::vector<sdk::Achievement> listed;
    // Lists the entries of all kinds, so the check for state 0 after the sign-in can run over the
    // whole table.
    for (const auto& [key, entry] : entries)
        listed.push_back({entry.record.GameId(), sdk::ACHIEVEMENT_REVEALED});
    sdk.services.setAchievements(listed);

    g_pDataMgr->checkAchieve->SetAchieve(1, 50);
    EXPECT_TRUE(sdk.services.unlocked().empty()) << "signed out: dropped";
    // The unlock still counts locally; only the message to the service is lost.
    for (const auto& [key, entry] : entries) {
        if (entry.record.Kind() == 1 && entry.record.Threshold() <= 50) {
            EXPECT_EQ(entry.state, 1);
        }
    }
    // The next sign-in resets the local states to what Play Games reports (nothing unlocked).
    mgr()->GpgSignIn();
    // Covers both the answer to the sign-in and the achievement fetch that follows it.
    settle();
    ASSERT_TRUE(mgr()->IsSign());
    for (const auto& [key, entry] : entries) EXPECT_EQ(entry.state, 0);

    g_pDataMgr->checkAchieve->SetAchieve(1, 50);
    // By now the entries are in state 1, so the repeat sends nothing.
    g_pDataMgr->checkAchieve->SetAchieve(1, 50);
    EXPECT_EQ(sdk.services.unlocked(), reached) << "each once";

    mgr()->achShowAllUI();
    mgr()->ldbShowAllUI();
    EXPECT_EQ(sdk.services.log().calls("showAllAchievementsUI").size(), 1u);
    EXPECT_EQ(sdk.services.log().calls("showAllLeaderboardsUI").size(), 1u);
}

TEST_F(GameServicesTest, ScoresGoOutOnlyWhenTheyBeatTheRunsBest) {
    sdk.services.authorizedAtCreate(true);
    StartWithConsent();
    CheckLeaderboard& boards = *g_pDataMgr->checkLeaderboard;
    // For board 1 only the first 700 goes out: 500 is lower and the second 700 merely equals the
    // best.
    boards.SetLeaderboard(1, 700);
    boards.SetLeaderboard(1, 500);
    boards.SetLeaderboard(1, 700);
    boards.SetLeaderboard(4, 900);
    boards.SetLeaderboard(2, 12);
    boards.SetLeaderboard(3, 0);  // not above the start of 0
    // Besides the repeats, the calls with board 4 and with a score of 0 leave no trace in the
    // list.
    EXPECT_EQ(sdk.services.scores(), (std::vector<std::string>{boardId(1) + " 700", boardId(2) + " 12"}));
}

}  // namespace
}  // namespace servicestest
