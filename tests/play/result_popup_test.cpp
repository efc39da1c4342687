// The result popup: what a clear records and in which order, star gold, the show, the buttons, and
// the choice between the rate popup and the level-end interstitial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LevelStore.h"
#include "frame/BuildSettings.h"
#include "frame/ScaleBtn2.h"
#include "meta/DailyBtn.h"
#include "play/PlayScreenTest.h"
#include "play/RatePopup.h"
#include "play/ResultPopup.h"
#include "services/CheckAchieve.h"
#include "services/CheckLeaderboard.h"
#include "services/SdkBoxMgr.h"
#include "support/Inject.h"

namespace playtest {
namespace {

constexpr int kBoxLevel = 10;  // the sample box table gives level 10 a gift box

class ResultTest : public PlayScreenTest {
protected:
    void SetRecord(int level, int score, int stars) {
        auto store = std::make_unique<stLevelStore>();
        store->score = score;
        store->star = stars;
        g_pDataMgr->levelStores[level] = std::move(store);
    }
    const stLevelStore* Record(int level) {
        auto found = g_pDataMgr->levelStores.find(level);
        return found == g_pDataMgr->levelStores.end() ? nullptr : found->second.get();
    }
    // The controller's score set to exactly `score` (its stars follow the gauge).
    void ScoreTo(int score) {
        gm()->levelScore = 0;
        gm()->IncreaseScore(score);
    }
    bool Unlocked(int kind, int threshold) {
        for (const auto& [id, entry] : g_pDataMgr->checkAchieve->GetEntries()) {
            if (entry.record.Kind() == kind && entry.record.Threshold() == threshold) return entry.state == 1;
        }
        ADD_FAILURE() << "no achievement of kind " << kind << " at " << threshold;
        return false;
    }
};

TEST(StarGold, OnlyStarsBeyondTheBestPay) {
    struct Case {
        int best, stars, gold;
    };
    // The first, second and third star are worth 2, 3 and 5.
    const Case cases[] = {{0, 3, 10},
                          {0, 1, 2},
                          {1, 3, 8},
                          {2, 3, 5},
                          {3, 3, 0},
                          {2, 1, 0},
                          // Stored or reported values off the table are held to it.
                          {-4, 2, 5},
                          {0, 9, 10},
                          {7, 3, 0},
                          {1, -2, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ResultPopup::sStarGold(c.best, c.stars), c.gold) << c.best << " -> " << c.stars;
    }
}

TEST_F(ResultTest, AFirstClearPaysAndRecordsAgainstTheBestFromBefore) {
    Open(kBoxLevel, kBoxLevel);
    UntilIdle();
    SetRecord(kBoxLevel, 1000, 1);
    g_pDataMgr->gold = 500;
    game()->m_iGold = game()->m_iShowGold = 500;  // as the scene read it at its entrance
    const int box = g_pDataMgr->GetBoxDataGold(kBoxLevel);
    ASSERT_GT(box, 0);
    ScoreTo(gm()->starScore[2]);
    const int score = gm()->levelScore;
    ASSERT_EQ(gm()->GetStarCount(), 3);
    gm()->SetPlayState(7);

    game()->ShowResultPopup();
    ResultPopup* result = game()->m_pResultPopup;
    ASSERT_NE(result, nullptr);
    // Read before the clear: the frontier (a box) and the old best (stars 2 and 3 pay 3 + 5).
    EXPECT_TRUE(result->frontier);
    EXPECT_EQ(result->boxGold, box);
    EXPECT_EQ(result->starGold, 8);
    EXPECT_EQ(g_pDataMgr->gold, 500 + 8 + box) << "paid at once";
    // The clear itself.
    ASSERT_NE(Record(kBoxLevel), nullptr);
    EXPECT_EQ(Record(kBoxLevel)->score, score);
    EXPECT_EQ(Record(kBoxLevel)->star, 3);
    EXPECT_EQ(g_pDataMgr->unlockLevel, kBoxLevel + 1);
    // Achievements and boards after the clear.
    EXPECT_TRUE(Unlocked(1, 10));
    EXPECT_FALSE(Unlocked(1, 50));
    EXPECT_TRUE(Unlocked(4, 5000)) << "the score beat the old best";
    const auto& boards = g_pDataMgr->checkLeaderboard->GetBoards();
    EXPECT_EQ(boards.at(1).best, score);
    EXPECT_EQ(boards.at(2).best, kBoxLevel);
    EXPECT_EQ(boards.at(3).best, g_pDataMgr->totalStar);
    ASSERT_NE(result->chest, nullptr);
    EXPECT_NE(result->goldIcon, nullptr);

    // The show counts the score and opens the chest; the shown reward is the saved one.
    ASSERT_TRUE(RunUntil([result] { return !result->busy; }, 60 * 6));
    step.runFor(0.4);  // the buttons fade in
    EXPECT_EQ(result->shownScore, score);
    EXPECT_EQ(game()->m_iShowGold, 500 + 8 + box);
    EXPECT_TRUE(result->nextButton->isEnabled());

    Relaunch();
    ASSERT_NE(Record(kBoxLevel), nullptr);
    EXPECT_EQ(Record(kBoxLevel)->score, score);
    EXPECT_EQ(Record(kBoxLevel)->star, 3);
    EXPECT_EQ(g_pDataMgr->gold, 500 + 8 + box);
    EXPECT_EQ(g_pDataMgr->unlockLevel, kBoxLevel + 1);
}

TEST_F(ResultTest, AReplayPaysOnlyNewStarsAndNoBox) {
    struct Case {
        int bestStars;
        int stars;
        int gold;
    };
    const Case cases[] = {{2, 3, 5}, {2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bestStars) + " -> " + std::to_string(c.stars));
        Open(kBoxLevel, kBoxLevel + 5);
        UntilIdle();
        SetRecord(kBoxLevel, 99999, c.bestStars);
        g_pDataMgr->gold = 100;
        ScoreTo(gm()->starScore[c.stars - 1]);
        gm()->SetPlayState(7);
        game()->ShowResultPopup();
        ResultPopup* result = game()->m_pResultPopup;
        EXPECT_FALSE(result->frontier);
        EXPECT_EQ(result->chest, nullptr);
        EXPECT_EQ(result->starGold, c.gold);
        EXPECT_EQ(g_pDataMgr->gold, 100 + c.gold);
        EXPECT_EQ(result->goldIcon != nullptr, c.gold > 0);
        EXPECT_EQ(Record(kBoxLevel)->star, std::max(c.bestStars, c.stars)) << "the best stays";
        EXPECT_EQ(Record(kBoxLevel)->score, 99999);
        if (c.gold == 0) {
            // Pop-in 0.5 s, then the 1.6 s count: the buttons come right after.
            step.runFor(0.5 + 1.6 - 0.1);
            EXPECT_TRUE(result->busy);
            step.runFor(0.2);
            EXPECT_FALSE(result->busy);
        }
        Quit();
    }
}

TEST_F(ResultTest, TheScoreAchievementNeedsFiveThousandAboveTheBest) {
    struct Case {
        int score, best;
        bool unlocked;
    };
    const Case cases[] = {{5000, 0, true}, {4999, 0, false}, {6000, 7000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " over " + std::to_string(c.best));
        Open(kBoxLevel, kBoxLevel + 5);
        UntilIdle();
        SetRecord(kBoxLevel, c.best, 1);
        ScoreTo(c.score);
        gm()->SetPlayState(7);
        game()->ShowResultPopup();
        EXPECT_EQ(Unlocked(4, 5000), c.unlocked);
        Quit();
    }
}

TEST_F(ResultTest, StarsDropInOneAfterTheOtherAndTheButtonsWaitForTheShow) {
    Open(kBoxLevel, kBoxLevel + 5);
    UntilIdle();
    ScoreTo(gm()->starScore[1]);
    gm()->SetPlayState(7);
    game()->ShowResultPopup();
    ResultPopup* result = game()->m_pResultPopup;
    auto stars = [result] {
        int n = 0;
        for (engine::Node* child : result->background->getChildren()) {
            n += child->getName() == "star" && child->getOpacity() == 255;
        }
        return n;
    };
    step.runFor(0.5 + 0.2 + 0.2 + 0.05);
    EXPECT_EQ(stars(), 1);
    step.runFor(0.5);
    EXPECT_EQ(stars(), 2);
    EXPECT_FALSE(result->mapButton->isEnabled());
    result->ClickNext(nullptr);  // code may press a disabled button; the map button waits for the show
    ASSERT_EQ(game()->m_pResultPopup, nullptr);
    EXPECT_EQ(g_pDataMgr->playLevel, kBoxLevel + 1);
}

TEST_F(ResultTest, NextOnTheLastLevelGoesToTheMap) {
    Open(kBoxLevel, kBoxLevel + 5);
    UntilIdle();
    g_pDataMgr->playLevel = DataMgr::kLastLevel;
    game()->HideResultPopup(1);
    EXPECT_EQ(g_pDataMgr->playLevel, DataMgr::kLastLevel);
    EXPECT_TRUE(runUntilSceneReady(SCENE_MAP));
}

TEST_F(ResultTest, MilestoneFirstClearsAskForARatingOtherwiseTheInterstitialIsPaced) {
    struct Case {
        std::string name;
        int level;
        bool frontier;
        bool rated;
        bool askedBefore;
        int countBefore;
        bool rate;
        bool interstitial;
        int countAfter;
    };
    const Case cases[] = {
        {"first clear of 15", 15, true, false, false, 1, true, false, 0},
        {"first clear of 30", 30, true, false, false, 5, true, false, 4},
        {"first clear of 50 after rating", 50, true, true, false, 1, false, true, 0},
        {"first clear of 15 asked before", 15, true, false, true, 1, false, true, 0},
        {"replay of 15", 15, false, false, false, 1, false, true, 0},
        {"first clear of 16", 16, true, false, false, 3, false, false, 2},
        {"level 4 is not paced", 4, true, false, false, 1, false, false, 1},
        {"level 5 is", 5, true, false, false, 1, false, true, 0},
    };
    Open(kBoxLevel);
    UntilIdle();
    ASSERT_NE(SdkBoxMgr::s_pSdkBoxMgr, nullptr) << "consent given: the services run";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_pDataMgr->unlockLevel = c.frontier ? c.level : c.level + 1;
        g_pDataMgr->rated = c.rated;
        ResultPopup::s_bShowRatePopup = c.askedBefore;
        ResultPopup::s_iShowAdCount = c.countBefore;
        auto* popup = new ResultPopup(game(), c.level);
        EXPECT_EQ(popup->ratePending, c.rate);
        EXPECT_EQ(popup->interstitialPending, c.interstitial);
        EXPECT_EQ(ResultPopup::s_iShowAdCount, c.countAfter);
        popup->release();
    }
}

TEST_F(ResultTest, TheRatePopupHidesTheResultUntilAnswered) {
    for (int answer : {1, 0}) {
        SCOPED_TRACE(answer ? "rate now" : "not now");
        Open(15, 15);
        g_pDataMgr->rated = false;
        UntilIdle();
        gm()->SetPlayState(7);
        game()->ShowResultPopup();
        ResultPopup* result = game()->m_pResultPopup;
        ASSERT_TRUE(result->ratePending);
        ASSERT_TRUE(RunUntil([result] { return !result->busy; }, 60 * 6));
        ASSERT_NE(game()->m_pRatePopup, nullptr);
        EXPECT_TRUE(game()->m_pRatePopup->isVisible());
        EXPECT_FALSE(result->isVisible());
        EXPECT_TRUE(ResultPopup::s_bShowRatePopup);
        const std::vector<std::string> before = host.urls();
        if (answer == 1) {
            game()->m_pRatePopup->ClickRate(game()->m_pRatePopup->rateButton);
        } else {
            ptest::pressBack();
        }
        EXPECT_EQ(game()->m_pRatePopup, nullptr);
        EXPECT_TRUE(result->isVisible());
        EXPECT_EQ(g_pDataMgr->rated, answer == 1);
        const std::vector<std::string> after = host.urls();
        const std::vector<std::string> opened(after.begin() + before.size(), after.end());
        EXPECT_EQ(opened, answer == 1 ? std::vector<std::string>{buildsettings::kStorePageUrl}
                                      : std::vector<std::string>{});
        Relaunch();
        EXPECT_EQ(g_pDataMgr->rated, answer == 1) << "the answer is saved";
        Quit();
    }
}

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

// The free-gold video: any video started here gives the daily button its video-taken look, and its
// coins fly to the result popup's gold bar, which stops offering the video.
TEST_F(ResultTest, TheFreeGoldVideoAimsItsCoinsAtTheGoldBar) {
    Open(kBoxLevel, kBoxLevel + 5);
    UntilIdle();
    gm()->SetPlayState(7);
    game()->ShowResultPopup();
    ResultPopup* result = game()->m_pResultPopup;
    ASSERT_TRUE(RunUntil([result] { return !result->busy; }, 60 * 6));
    step.runFor(0.4);
    ASSERT_NE(game()->m_pDailyBtn, nullptr);
    EXPECT_TRUE(result->freeGoldBar->isVisible());
    result->ClickReward(result->freeButton);
    EXPECT_EQ(game()->m_iRewardType, 3);
    EXPECT_EQ(game()->m_iRewardGold, 100);
    EXPECT_EQ(game()->m_pDailyBtn->GetState(), 0);
    const engine::Vec2 bar =
        result->goldBar->getParent()->convertToWorldSpace(result->goldBar->getPosition());
    EXPECT_EQ(game()->GetBgGoldPos(), bar + engine::Vec2(9.0f, 8.0f));
    EXPECT_FALSE(result->freeGoldBar->isVisible());
    EXPECT_FALSE(result->freeButton->isEnabled());
    game()->m_iRewardType = 1;
    EXPECT_EQ(game()->GetBgGoldPos(), engine::Vec2::ZERO) << "other videos fly elsewhere";
}

}  // namespace
}  // namespace playtest
