// Every picture and text the play screen's popups name is packaged: nothing shows a placeholder.
#include <gtest/gtest.h>

#include "engine/ui/AssetLog.h"
#include "play/FailPopup.h"
#include "play/PlayScreenTest.h"
#include "play/ResultPopup.h"
#include "puzzle/GameStage.h"

namespace playtest {
namespace {

class PopupAssets : public PlayScreenTest {};

TEST_F(PopupAssets, EveryPopupFindsItsPictures) {
    Open(10, 10);
    UntilIdle();
    engine::AssetLog::clear();
    game()->ShowPausePopup(true);
    game()->HidePausePopup(0);
    gm()->curStage->bombExploded = true;
    GameManager::s_iContinueCount = 2;
    gm()->usedMove = gm()->totalMove;
    game()->ShowFailPopup(FAIL_TIME_BOMB);
    game()->HideFailPopup(0);
    game()->HideGameOverPopup(-1);
    game()->ShowFailPopup(FAIL_NO_SWAP);
    game()->HideFailPopup(-1);
    game()->ShowRatePopup();
    game()->HideRatePopup(0);
    gm()->IncreaseScore(gm()->starScore[2]);
    gm()->SetPlayState(PHASE_ENDED);
    game()->ShowResultPopup();
    ResultPopup* result = game()->m_pResultPopup;
    ASSERT_NE(result->chest, nullptr);
    ASSERT_TRUE(RunUntil([result] { return !result->busy; }, 60 * 6));
    EXPECT_EQ(engine::AssetLog::size(), 0u) << engine::AssetLog::describe();
    GameManager::s_iContinueCount = 0;
}

}  // namespace
}  // namespace playtest
