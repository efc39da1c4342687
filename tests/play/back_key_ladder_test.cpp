// The play screen's back key: the base popups first, then exactly the first rung that matches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/MenuItem.h"
#include "frame/ZoScene.h"
#include "meta/ShopPopup.h"
#include "play/FailPopup.h"
#include "play/GameOverPopup.h"
#include "play/MissionPopup.h"
#include "play/PausePopup.h"
#include "play/PlayPopups.h"
#include "play/PlayScreenTest.h"
#include "play/RatePopup.h"
#include "play/ResultPopup.h"
#include "support/Inject.h"

namespace playtest {
namespace {

// Presses the back key once in each situation the play screen can be in and checks that one step
// was taken and no other. A rung is a row of data: arrange builds the situation, check looks at
// the result, and a single loop launches the app, runs both around the key press and quits again.
// The lambdas ask for game() and gm() when they run, so they find the scene of their own launch.
// The second test covers a popup of the base scene lying over one of the play screen.
class BackKeyLadder : public PlayScreenTest {};

// The loop calls arrange after the level has opened and check right after the key. A fatal
// assertion inside either one leaves only that lambda, so the loop goes on to the next rung.
struct Rung {
    std::string up;                 // what is on screen
    std::function<void()> arrange;  // puts it there
    std::function<void()> check;    // what the key did
    int level = 4;                  // a level without a tutorial, unless the rung needs one
};

TEST_F(BackKeyLadder, EachSituationTakesItsOwnStep) {
    const std::vector<Rung> rungs = {
        {"the banner", [] {},
         [this] {
             ASSERT_NE(game()->m_pMissionPopup, nullptr);
             // The key only starts the banner's exit: the popup is still there, and play begins
             // once it has gone.
             EXPECT_TRUE(game()->m_pMissionPopup->leaving);
             EXPECT_TRUE(RunUntil([this] { return gm()->IsReset(); }, 30)) << "play starts 0.3 s later";
         }},
        {"play running", [this] { UntilIdle(); },
         [this] {
             ASSERT_NE(game()->m_pPausePopup, nullptr);
             EXPECT_TRUE(game()->m_pPausePopup->isVisible());
             // State 2 is paused and 1 is running; the next rung checks the way back.
             EXPECT_EQ(gm()->GetPlayState(), 2);
             // The loop clears the audio calls just before the key, so this single sound belongs
             // to the key press.
             EXPECT_EQ(Effects("sound_ogg/popup.ogg"), 1);
         }},
        {"the pause popup",
         [this] {
             UntilIdle();
             game()->ShowPausePopup(false);
         },
         [this] {
             EXPECT_FALSE(game()->m_pPausePopup->isVisible());
             EXPECT_EQ(gm()->GetPlayState(), 1);
             EXPECT_FALSE(game()->m_bShowBgBlack);
         }},
        {"play ended",
         [this] {
             UntilIdle();
             // State 7 is an ended game with no popup up yet. The key must not open the pause
             // popup in that gap.
             gm()->SetPlayState(7);
         },
         [this] { EXPECT_EQ(game()->m_pPausePopup, nullptr); }},
        {"the fail popup",
         [this] {
             UntilIdle();
             game()->ShowFailPopup(2);
         },
         [this] {
             // The fail popup is dropped, not hidden, and the game-over popup takes its place on
             // the same black background.
             EXPECT_EQ(game()->m_pFailPopup, nullptr);
             ASSERT_NE(game()->m_pGameOverPopup, nullptr);
             EXPECT_TRUE(game()->m_pGameOverPopup->isVisible());
             EXPECT_TRUE(game()->m_bShowBgBlack);
         }},
        {"the fail popup paying a continue",
         [this] {
             UntilIdle();
             // Enough gold for the continue, so the click starts paying. With too little it would
             // open the shop, as in the test below.
             g_pDataMgr->gold = 5000;
             game()->ShowFailPopup(2);
             game()->m_pFailPopup->ClickContinue(nullptr);
         },
         [this] {
             ASSERT_NE(game()->m_pFailPopup, nullptr);
             EXPECT_TRUE(game()->m_pFailPopup->busy);
             EXPECT_EQ(game()->m_pGameOverPopup, nullptr);
         }},
        {"the game-over popup",
         [this] {
             UntilIdle();
             game()->ShowFailPopup(2);
             // Closing the fail popup with 0 brings up the game-over popup, which is the one the
             // key must meet.
             game()->HideFailPopup(0);
         },
         [this] {
             EXPECT_EQ(game()->m_pGameOverPopup, nullptr);
             EXPECT_TRUE(ZoScene::s_bChangeScene) << "on the way to the world map";
             EXPECT_TRUE(runUntilSceneReady(SCENE_MAP));
         }},
        {"the rate popup",
         [this] {
             UntilIdle();
             game()->ShowRatePopup();
         },
         [this] {
             EXPECT_EQ(game()->m_pRatePopup, nullptr);
             // Leaving by the key does not count as having rated.
             EXPECT_FALSE(g_pDataMgr->rated);
         }},
        {"the tutorial",
         [this] {
             // Waits for a tutorial that is present and still open; the key would otherwise meet a
             // different rung.
             ASSERT_TRUE(
                 RunUntil([this] { return game()->m_pTutorial && !game()->m_pTutorial->closed; }, 900));
         },
         [this] {
             EXPECT_TRUE(game()->m_pTutorial->closed);
             EXPECT_EQ(game()->m_pPausePopup, nullptr);
         },
         2},
        {"the clear mascot",
         [this] {
             UntilIdle();
             gm()->SetPlayState(4);
             game()->ShowClearSpinePopup(false);
         },
         [this] {
             // The mascot stays and no pause popup appears: the key is swallowed while the clear
             // is being shown.
             EXPECT_NE(game()->m_pClearSpinePopup, nullptr);
             EXPECT_EQ(game()->m_pPausePopup, nullptr);
         }},
        {"the result popup during its show",
         [this] {
             UntilIdle();
             gm()->SetPlayState(7);
             // No frames are run after this, so the popup is still busy when the key comes.
             game()->ShowResultPopup();
         },
         [this] {
             ASSERT_NE(game()->m_pResultPopup, nullptr);
             EXPECT_TRUE(game()->m_pResultPopup->busy);
             EXPECT_FALSE(ZoScene::s_bChangeScene);
         }},
        {"the result popup ready",
         [this] {
             UntilIdle();
             gm()->SetPlayState(7);
             game()->ShowResultPopup();
             // The same start as the rung above, but waited out until the popup is no longer busy.
             // That alone turns an ignored key into a way to the map.
             ASSERT_TRUE(RunUntil([this] { return !game()->m_pResultPopup->busy; }, 600));
         },
         [this] {
             EXPECT_EQ(game()->m_pResultPopup, nullptr);
             EXPECT_TRUE(runUntilSceneReady(SCENE_MAP));
         }},
    };
    for (const Rung& rung : rungs) {
        SCOPED_TRACE("with " + rung.up);
        // A launch for each rung, so no popup or play state of the one before can decide what the
        // key does.
        Open(rung.level);
        rung.arrange();
        // Sounds made while arranging would otherwise be counted as the key's.
        audio.clearCalls();
        ptest::pressBack();
        rung.check();
        // Ends the app from whichever scene the check left running; some rungs finish on the map.
        Quit();
    }
}

// The base scene's popups come first: the shop over the fail popup closes and the fail popup
// shows again, untouched.
TEST_F(BackKeyLadder, TheShopOverTheFailPopupClosesFirst) {
    Open(2);
    UntilIdle();
    g_pDataMgr->gold = 10;
    game()->ShowFailPopup(2);
    FailPopup* fail = game()->m_pFailPopup;
    fail->ClickContinue(nullptr);  // too little gold: the shop
    ASSERT_NE(game()->m_pShopPopup, nullptr);
    ASSERT_TRUE(game()->m_pShopPopup->isVisible());
    // Done by hand here, so that the key press has a hidden popup to bring back.
    game()->SetShowPopupType(POPUP_FAIL, false);  // as the shop hides what it covers
    ptest::pressBack();
    EXPECT_FALSE(game()->m_pShopPopup->isVisible());
    // The same object, still there. Had the key gone on to the fail popup as well, the game-over
    // popup would have replaced it.
    ASSERT_EQ(game()->m_pFailPopup, fail);
    EXPECT_TRUE(fail->isVisible());
    EXPECT_EQ(g_pDataMgr->gold, 10);
}

}  // namespace
}  // namespace playtest
