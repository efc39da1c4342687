// The mission banner that opens each level, and the pause popup's switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoSound.h"
#include "meta/DailyBtn.h"
#include "play/MissionPopup.h"
#include "play/PausePopup.h"
#include "play/PlayScreenTest.h"
#include "puzzle/Mission.h"
#include "support/Inject.h"

namespace playtest {
namespace {

class Banner : public PlayScreenTest {};

TEST_F(Banner, MissionIconsSpreadAroundTheBannersMiddle) {
    struct Case {
        int n;
        std::vector<float> xs;
    };
    // Icons 60 apart, centred on x 160.
    const Case cases[] = {{1, {160}}, {2, {130, 190}}, {3, {100, 160, 220}}, {4, {70, 130, 190, 250}}};
    // The expected centres follow 160 + 60 * (i - (n - 1) / 2). For four icons the first is at 160
    // - 90 = 70 and the last at 160 + 90 = 250, so an even count leaves the middle itself empty.
    for (const Case& c : cases) {
        for (int i = 0; i < c.n; ++i)
            EXPECT_FLOAT_EQ(MissionPopup::sIconX(i, c.n), c.xs[i]) << c.n << " " << i;
    }
}

TEST_F(Banner, NamesTheGoalAndShowsOneIconPerMission) {
    Open(2);  // a special-piece goal and a shade goal
    MissionPopup* banner = game()->m_pMissionPopup;
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(game()->m_bShowBgBlack);
    engine::Label* goal = dynamic_cast<engine::Label*>(banner->getChildByName("goal"));
    ASSERT_NE(goal, nullptr);
    // The goal text is looked up by mission number: string 10 plus the value GetBtnMission gives
    // for level 2.
    EXPECT_EQ(goal->getString(), g_pDataMgr->GetLongString(10 + g_pDataMgr->GetBtnMission(2)));
    int icons = 0;
    // The banner has other children, such as the goal label, so only nodes named "mission" count;
    // each comparison adds 0 or 1.
    for (engine::Node* child : banner->getChildren()) icons += child->getName() == "mission";
    EXPECT_EQ(icons, gm()->missionPanel->count);
    EXPECT_EQ(gm()->GetPlayState(), 0);
}

TEST_F(Banner, SlidesInFromTheRightAndPlayStartsWhenItHasGone) {
    Open(2);
    // This second banner is never added to a scene, so its position is still the one the
    // constructor set. The release gives back the reference that new created.
    auto* fresh = new MissionPopup(game());
    EXPECT_FLOAT_EQ(fresh->getPositionX(), 330.0f) << "just outside the right edge";
    fresh->release();
    MissionPopup* banner = game()->m_pMissionPopup;
    ASSERT_NE(banner, nullptr);
    // The comparison is exact, so the slide has to end on 0 itself and not merely near it. From
    // there the next wait follows the way out.
    ASSERT_TRUE(RunUntil([banner] { return banner->getPositionX() == 0.0f; }, 200));
    float last = 0.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The game clears its pointer when the banner goes, so the local copy may be read only
            // while that pointer is set. The last value read is the final position seen before
            // removal.
            if (game()->m_pMissionPopup) last = banner->getPositionX();
            return gm()->IsReset();
        },
        200));
    EXPECT_LT(last, -300.0f) << "it leaves to the left";
    EXPECT_EQ(game()->m_pMissionPopup, nullptr);
    EXPECT_FALSE(game()->m_bShowBgBlack);
}

TEST_F(Banner, ATapOrTheBackKeyEndsItEarlyAndOnlyOnce) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "tap");
        Open(2);
        step.runFor(0.2);
        ASSERT_NE(game()->m_pMissionPopup, nullptr);
        int starts = 0;
        // The observer is set before any input so that no start is missed. It counts only changes
        // to GM_WAIT_STABLE and writes to a counter local to this pass.
        gm()->stateObserver = [&](int type) { starts += type == GM_WAIT_STABLE; };
        // The second press comes one tick after the first, when the banner is already ending, and
        // must not start play again.
        for (int i = 0; i < 2; ++i) {
            if (byKey) {
                ptest::pressBack();
            } else {
                ptest::tap(g_WinCenter);
            }
            step.tick();
        }
        ASSERT_TRUE(RunUntil([this] { return gm()->IsReset(); }, 30)) << "0.1 s and a 0.2 s slide";
        EXPECT_EQ(game()->m_pMissionPopup, nullptr);
        // Half a second more gives a wrongly repeated start time to show up in the count.
        step.runFor(0.5);
        EXPECT_EQ(starts, 1) << "play starts once";
        Quit();
    }
}

class Pause : public PlayScreenTest {
protected:
    std::string settingsPath() { return env().writableDir() + "/setting.jenc"; }
    // Play must be idle first, because during the banner the back key ends the banner instead of
    // pausing. A failed check here does not stop the test, since ASSERT macros need a void
    // function, so callers assert on the returned pointer.
    PausePopup* OpenPause() {
        UntilIdle();
        ptest::pressBack();
        PausePopup* pause = game()->m_pPausePopup;
        EXPECT_NE(pause, nullptr);
        // Pending saves are finished before the file is deleted; otherwise a late write could
        // bring it back and look like a save made by the popup. Clearing the audio calls likewise
        // makes later counts start at the popup.
        settleSaves();
        env().removeFile(settingsPath());
        audio.clearCalls();
        return pause;
    }
};

TEST_F(Pause, SwitchesActAtOnceAndAreSavedOnCloseOnlyWhenChanged) {
    struct Case {
        std::string name;
        int musicTaps;
        int effectTaps;
        bool saved;
        bool bgm;
        bool fx;
    };
    // Saving depends on the final values and not on the number of taps: two music taps go on, off,
    // on, which equals the starting state, so no file is expected.
    const Case cases[] = {
        {"nothing", 0, 0, false, true, true},
        {"music off", 1, 0, true, false, true},
        {"effects off", 0, 1, true, true, false},
        {"music off and on again", 2, 0, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env().removeFile(settingsPath());  // every case starts from the defaults
        Open(2);
        PausePopup* pause = OpenPause();
        ASSERT_NE(pause, nullptr);
        for (int i = 0; i < c.musicTaps; ++i) pause->musicToggle->activate();
        for (int i = 0; i < c.effectTaps; ++i) pause->effectsToggle->activate();
        // The switches reach the sound object straight away, while the stored settings are
        // compared only after the close.
        EXPECT_EQ(g_pSound->m_bBGOn, c.bgm);
        EXPECT_EQ(g_pSound->m_bEffectOn, c.fx);
        EXPECT_FALSE(env().fileExists(settingsPath())) << "nothing is written before the close";
        pause->ClickResume(nullptr);
        // The save has to be settled before looking for the file, or a missing file would prove
        // nothing.
        settleSaves();
        EXPECT_EQ(env().fileExists(settingsPath()), c.saved);
        EXPECT_EQ(g_pDataMgr->setting.bgm, c.bgm);
        EXPECT_EQ(g_pDataMgr->setting.fx, c.fx);
        EXPECT_EQ(gm()->GetPlayState(), 1);
        Quit();
    }
}

TEST_F(Pause, TurningEffectsOffDropsThatTapsClickAndOnPlaysIt) {
    Open(2);
    PausePopup* pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    // The switch takes effect before its click is requested, so turning effects off silences its
    // own tap. The counts are running totals: 0 after the first tap, 1 after the second.
    pause->effectsToggle->activate();
    EXPECT_EQ(Effects("sound_ogg/button_click.ogg"), 0);
    pause->effectsToggle->activate();
    EXPECT_EQ(Effects("sound_ogg/button_click.ogg"), 1);
}

TEST_F(Pause, RetryRestartsTheLevelAndQuitGoesToTheMap) {
    Open(2);
    PausePopup* pause = OpenPause();
    ASSERT_NE(pause, nullptr);
    pause->ClickRetry(pause->retryButton);
    EXPECT_EQ(GameManager::s_pGM, gm());
    EXPECT_EQ(gm()->GetPlayState(), 0) << "a new controller loads the level";
    // Retry hides the popup without destroying it, which is why the same pointer can be compared
    // again after the next back key.
    EXPECT_FALSE(pause->isVisible());
    EXPECT_NE(game()->m_pMissionPopup, nullptr) << "the level opens again with its banner";
    UntilIdle();
    ptest::pressBack();
    ASSERT_EQ(game()->m_pPausePopup, pause) << "kept and shown again";
    pause->ClickQuit(pause->quitButton);
    EXPECT_TRUE(runUntilSceneReady(SCENE_MAP));
}

TEST_F(Pause, ThePauseButtonClicksEvenWhenPlayIsNotRunning) {
    Open(2);
    engine::Node* button = game()->getChildByName("pause");
    ASSERT_NE(button, nullptr);
    // The click sounds before the play state is considered: the press is heard during the banner,
    // yet no popup is created.
    game()->ClickPause(button);  // during the banner
    EXPECT_EQ(Effects("sound_ogg/button_click.ogg"), 1);
    EXPECT_EQ(game()->m_pPausePopup, nullptr);
    UntilIdle();
    game()->ClickPause(button);
    ASSERT_NE(game()->m_pPausePopup, nullptr);
    EXPECT_TRUE(game()->m_pPausePopup->isVisible());
    // The play state is 0 during the banner, 1 once play resumes and 2 while paused.
    EXPECT_EQ(gm()->GetPlayState(), 2);
}

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

class DailyButton : public PlayScreenTest {};

// The daily button answers only while the player may move; a ready reward opens the daily popup
// over the backdrop, and closing it takes the backdrop down again.
TEST_F(DailyButton, OpensTheDailyRewardOnlyWhilePlayWaitsForTheMove) {
    Open(2);
    g_pDataMgr->dailyTime = 0;  // the free reward is ready
    ASSERT_EQ(g_pDataMgr->GetDailyButtonStatus(), 1);
    engine::Node* button = game()->m_pDailyBtn;
    ASSERT_NE(button, nullptr);
    game()->ClickDaily(button);  // during the banner
    EXPECT_EQ(game()->m_pDailyPopup, nullptr);
    // Unlike the pause button, a refused press here is silent. The later total of 1 therefore
    // belongs to the accepted press alone.
    EXPECT_EQ(Effects("sound_ogg/button_click.ogg"), 0);
    UntilIdle();
    game()->ClickDaily(button);
    ASSERT_NE(game()->m_pDailyPopup, nullptr);
    EXPECT_TRUE(game()->m_bShowBgBlack);
    EXPECT_EQ(Effects("sound_ogg/button_click.ogg"), 1);
    game()->HideDailyPopup();
    EXPECT_EQ(game()->m_pDailyPopup, nullptr);
    EXPECT_FALSE(game()->m_bShowBgBlack);
}

}  // namespace
}  // namespace playtest
