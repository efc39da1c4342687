// Levels played through the real play scene by the test driver, from the banner to the result or
// fail popup and on, with the progress file read back by a new launch after each.
#include <gtest/gtest.h>

#include <memory>

#include "data/LevelStore.h"
#include "frame/ScaleBtn2.h"
#include "play/FailPopup.h"
#include "play/MissionPopup.h"
#include "play/PlayScreenTest.h"
#include "play/ResultPopup.h"
#include "puzzle/Board.h"
#include "puzzle/Swap.h"
#include "support/Inject.h"
#include "support/PlayDriver.h"

namespace playtest {
namespace {

constexpr int kWonLevel = 9;
constexpr int kLostLevel = 4;
constexpr int kFrameCap = 60 * 60 * 3;

class PlayThrough : public PlayScreenTest {
protected:
    // The level's moves: plenty to clear it, or two to run out.
    void SetMoves(int left) {
        UntilIdle();
        gm()->totalMove = gm()->usedMove + left;
    }
    // Moves as a player would until a result or fail popup is up.
    bool PlayToTheEnd() {
        ptest::PlayDriver driver(game());
        for (int f = 0; f < kFrameCap; ++f) {
            if (game()->m_pResultPopup || game()->m_pFailPopup) return true;
            if (Swap* swap = driver.ChooseSwap()) driver.Drag(swap->first, swap->second);
            driver.Frame();
        }
        return false;
    }
    // A real tap on the button's centre.
    void Press(ScaleBtn2* button) {
        const engine::Size size = button->getContentSize();
        const engine::Vec2 centre(size.width * (0.5f - button->getAnchorPoint().x),
                                  size.height * (0.5f - button->getAnchorPoint().y));
        ptest::tap(button->getParent()->convertToWorldSpace(button->getPosition() + centre));
    }
    const stLevelStore* Record(int level) {
        auto found = g_pDataMgr->levelStores.find(level);
        return found == g_pDataMgr->levelStores.end() ? nullptr : found->second.get();
    }
};

TEST_F(PlayThrough, AWonLevelShowsTheResultAndNextStartsTheFollowingLevel) {
    Open(kWonLevel, kWonLevel);
    g_pDataMgr->gold = 0;
    game()->m_iGold = game()->m_iShowGold = 0;
    SetMoves(60);
    ASSERT_TRUE(PlayToTheEnd());
    ResultPopup* result = game()->m_pResultPopup;
    ASSERT_NE(result, nullptr) << "cleared";
    const int score = result->score;
    const int stars = result->stars;
    const int paid = result->starGold + result->boxGold;
    EXPECT_GE(stars, 1);
    EXPECT_EQ(score, gm()->levelScore);
    EXPECT_TRUE(result->frontier);
    EXPECT_EQ(g_pDataMgr->gold, paid);

    ASSERT_TRUE(RunUntil([result] { return !result->busy; }, 60 * 8));
    step.runFor(0.4);
    EXPECT_EQ(game()->m_iShowGold, paid) << "the counter shows what was paid";
    Press(result->nextButton);
    EXPECT_EQ(game()->m_pResultPopup, nullptr);
    EXPECT_EQ(g_pDataMgr->playLevel, kWonLevel + 1);
    ASSERT_NE(gm(), nullptr);
    EXPECT_EQ(gm()->levelScore, 0);
    EXPECT_NE(game()->m_pMissionPopup, nullptr) << "the next level opens with its banner";
    UntilIdle();

    Relaunch();
    ASSERT_NE(Record(kWonLevel), nullptr);
    EXPECT_EQ(Record(kWonLevel)->score, score);
    EXPECT_EQ(Record(kWonLevel)->star, stars);
    EXPECT_EQ(g_pDataMgr->unlockLevel, kWonLevel + 1);
    EXPECT_EQ(g_pDataMgr->gold, paid);
}

TEST_F(PlayThrough, ALostLevelOffersAContinueForGoldAndPlayGoesOn) {
    Open(kLostLevel, kLostLevel);
    g_pDataMgr->gold = 2000;
    game()->m_iGold = game()->m_iShowGold = 2000;
    SetMoves(2);
    ASSERT_TRUE(PlayToTheEnd());
    FailPopup* fail = game()->m_pFailPopup;
    ASSERT_NE(fail, nullptr) << "failed";
    EXPECT_EQ(fail->failKind, 2);
    EXPECT_EQ(gm()->usedMove, gm()->totalMove);
    step.runFor(0.6);  // the pop-in
    const int moves = gm()->totalMove;

    Press(fail->continueButton);
    EXPECT_TRUE(fail->busy);
    EXPECT_EQ(g_pDataMgr->gold, 2000 - 700) << "paid at once";
    ASSERT_TRUE(RunUntil([this] { return game()->m_pFailPopup == nullptr; }, 60));
    EXPECT_EQ(gm()->totalMove, moves + 5);
    EXPECT_EQ(gm()->GetPlayState(), 1);
    EXPECT_EQ(GameManager::s_iContinueCount, 1);
    EXPECT_EQ(game()->m_iShowGold, 1300);
    EXPECT_FALSE(game()->m_bShowBgBlack);

    ptest::PlayDriver driver(game());
    ASSERT_TRUE(driver.PlayMove(600)) << "the player moves again";
    ASSERT_TRUE(driver.RunUntil([&] { return gm()->usedMove == moves + 1; }, 120));

    Relaunch();
    EXPECT_EQ(g_pDataMgr->gold, 1300);
    const stLevelStore* record = Record(kLostLevel);
    EXPECT_TRUE(!record || record->star == 0) << "no clear is recorded";
    EXPECT_EQ(g_pDataMgr->unlockLevel, kLostLevel);
}

TEST_F(PlayThrough, TheSecondFailOfALevelCostsMoreAndGivingUpIsRecorded) {
    Open(kLostLevel, kLostLevel);
    g_pDataMgr->gold = 5000;
    game()->m_iGold = game()->m_iShowGold = 5000;
    SetMoves(2);
    ASSERT_TRUE(PlayToTheEnd());
    ASSERT_NE(game()->m_pFailPopup, nullptr);
    step.runFor(0.6);
    game()->m_pFailPopup->ClickContinue(nullptr);
    ASSERT_TRUE(RunUntil([this] { return game()->m_pFailPopup == nullptr; }, 60));
    ASSERT_TRUE(PlayToTheEnd());
    FailPopup* again = game()->m_pFailPopup;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetContinueGold(), 900);
    EXPECT_EQ(std::vector<int>(again->items, again->items + again->itemCount), (std::vector<int>{2, 3}));
    step.runFor(0.6);
    Press(again->closeButton);
    ASSERT_NE(game()->m_pGameOverPopup, nullptr);

    Relaunch();
    EXPECT_EQ(g_pDataMgr->gold, 5000 - 700);
    EXPECT_EQ(g_pDataMgr->failLevel, kLostLevel);
    EXPECT_EQ(g_pDataMgr->failCount, 1);
}

}  // namespace
}  // namespace playtest
