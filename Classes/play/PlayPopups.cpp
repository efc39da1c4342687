#include "play/PlayPopups.h"

#include <utility>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionMove.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/GameScene.h"
#include "puzzle/GameManager.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/PuzzleTypes.h"

namespace {

engine::CallFunc* Call(std::function<void()> fn) { return engine::CallFunc::create(std::move(fn)); }

}  // namespace

// ---- Clear celebrations --------------------------------------------------------------------------

ClearSpinePopup::ClearSpinePopup(GameScene* owner) : scene(owner) {
    init();
    setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    setPosition(160.0f, puzzle::WindowSize().height / 2.0f - 140.0f);
}

void ClearSpinePopup::OpenClearSpinePopup(bool jumpTwice) {
    secondJump = jumpTwice;
    runAction(engine::Sequence::create(engine::DelayTime::create(2.0f),
                                       Call([this] { scene->HideClearSpinePopup(); })));
}

ClearWaterSpinePopup::ClearWaterSpinePopup(GameScene* owner) : scene(owner) {
    init();
    setAnchorPoint(engine::Vec2(0.0f, 1.0f));
}

void ClearWaterSpinePopup::OpenClearWaterSpinePopup(std::function<void()> callback) {
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::DelayTime::create(1.5f),
                                       Call(std::move(callback))));
}

// ---- Tutorial ------------------------------------------------------------------------------------

Tutorial::Tutorial(GameScene* owner) : scene(owner) {
    init();
    const bool smallText = g_pDataMgr && (g_pDataMgr->language == 6 || g_pDataMgr->language == 9);
    skipButton = ScaleBtn2::create(
        g_pDataMgr ? g_pDataMgr->GetShortString(26) : "", "popup/btn_buy.png",
        [this](engine::Ref* sender) { ClickSkip(sender); }, true, smallText ? 10.0f : 16.0f);
    skipButton->setName("skip");
    skipButton->setPosition(274.0f, g_fUiCenterY + 67.0f);
    addChild(skipButton);
    setVisible(false);
}

void Tutorial::ClickSkip(engine::Ref* sender) {
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
    CloseType(1);
}

// The step's cells decide which swap gets through: the finger cell's with its neighbour in the
// hand's direction.
bool Tutorial::OpenTutorial() {
    GameManager* controller = GameManager::s_pGM;
    if (ZoScene::s_bChangeScene || !closed || !controller || !controller->tutorialData) return false;
    closed = false;
    setVisible(true);
    const stTutorial& step = controller->tutorialData;
    targetCell = step.FingerCell();
    const char* cells = step.CellList();
    if (!cells || !*cells || step.CellMode() == 0 || targetCell < 0) return true;
    controller->tutorialHint = step.HandKind();
    switch (step.HandKind()) {
        case 1:
            targetCell += puzzle::kGridSize;
            break;
        case 2:
            targetCell -= puzzle::kGridSize;
            break;
        case 3:
            targetCell += 1;
            break;
        case 4:
            targetCell -= 1;
            break;
        default:
            break;
    }
    return true;
}

void Tutorial::CloseType(int closeType) {
    if (ZoScene::s_bChangeScene || closed) return;
    GameManager* controller = GameManager::s_pGM;
    if (controller)
        controller->SetCurTutorial(
            closeType == 2 && controller->tutorialData ? controller->tutorialData.NextId() : 0);
    closed = true;
    setVisible(false);
}

void Tutorial::OnPlayerMove() {
    if (!closed) CloseType(2);
}
