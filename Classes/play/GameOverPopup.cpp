/*
 * Offers a replay after a lost level, with three boxes for items to take along. Ticking a box the
 * player owns selects it, while a box without stock leads to the buy popup, whose result can come
 * back through SetItemCount. ClickReplay copies the ticks into GameManager's static flags before
 * CloseType hands the scene code 1; closing hands over 0 and leaves the flags alone. The popup is
 * built hidden and appears only with StartShow.
 */
#include "play/GameOverPopup.h"

#include "data/DataMgr.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/CheckButton.h"
#include "frame/PopupTouch.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/GameScene.h"
#include "play/PlayUi.h"
#include "puzzle/GameManager.h"

namespace {

// Box numbers start at 0 but the buy popup counts these items from 3, so box 1 asks for kind 4.
constexpr int kFirstReadyKind = 3;
// The piece each box shows: a bomb, a cross and a rainbow.
constexpr int kBoxPiece[3][2] = {{5, 1}, {6, 4}, {7, 0}};

}  // namespace

GameOverPopup::GameOverPopup(GameScene* owner, int) : scene(owner) {
    init();
    setPosition(g_WinCenter);
    background = playui::CreatePanelBackground(this, "popup/bg_popup_s.png", engine::Size(250.0f, 183.0f));
    const engine::Size size = background->getContentSize();

    engine::Label* message = playui::CreateText(playui::LongText(39), 12.0f, engine::Size(240.0f, 54.0f));
    message->setName("message");
    message->setPosition(140.0f, 170.0f);
    message->setTextColor(engine::Color4B(224, 212, 236, 255));
    background->addChild(message);

    for (int i = 0; i < kBoxes; ++i) {
        // The box index doubles as the button's id, so the callback reaches the matching entry of
        // readyItemCount and checkButtons.
        auto* box = new CheckButton([this](int id, bool checked) { SetCheckBox(id, checked); }, i,
                                    "popup/bg_gold_box.png", nullptr, 12, "popup/check_on.png",
                                    "popup/bg_gold_box2.png");
        box->setName("ready_" + std::to_string(i));
        box->setPosition(60.0f + 80.0f * float(i), 113.0f);
        box->SetCheck(false, false);
        box->SetItemCount(g_pDataMgr ? g_pDataMgr->readyItemCount[i] : 0);
        box->SetPieceSpr(kBoxPiece[i][0], kBoxPiece[i][1]);
        background->addChild(box);
        // The background keeps the box alive from here on; checkButtons holds a plain pointer
        // without a reference of its own.
        box->release();
        checkButtons[i] = box;
    }

    replayButton = ScaleBtn2::create(
        playui::ShortText(31), "popup/btn_exit.png", [this](engine::Ref* s) { ClickReplay(s); }, true, 16.0f);
    replayButton->setName("replay");
    replayButton->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    replayButton->setPosition(size.width * 0.5f, 23.0f);
    background->addChild(replayButton);
    closeButton = ScaleBtn2::create(
        nullptr, "popup/btn_x.png", [this](engine::Ref* s) { ClickClose(s); }, true, 24.0f);
    closeButton->setName("close");
    closeButton->setPosition(size.width - 5.0f, size.height - 5.0f);
    background->addChild(closeButton);

    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

void GameOverPopup::StartShow() {
    if (ZoScene::s_bChangeScene) return;
    playui::PlaySfx(SOUND_POPUP);
    setVisible(true);
    playui::PopIn(this);
}

// The new tick state is ignored because stock decides. With at least one item the button keeps its
// state and only the click sounds; with none, or without a data manager, the tick is taken back
// and the purchase is offered.
void GameOverPopup::SetCheckBox(int box, bool) {
    if (box < 0 || box >= kBoxes) return;
    if (g_pDataMgr && g_pDataMgr->readyItemCount[box] > 0) {
        playui::PlaySfx(SOUND_BUTTON_CLICK);
        return;
    }
    checkButtons[box]->SetCheck(false, false);
    if (scene) scene->ShowItemBuyPopup(box + kFirstReadyKind, POPUP_GAMEOVER);
}

void GameOverPopup::SetItemCount(int box, int count) {
    if (box < 0 || box >= kBoxes) return;
    checkButtons[box]->SetItemCount(count);
    // A box given a new count is also ticked, so an item just bought is already selected for the
    // replay.
    checkButtons[box]->SetCheck(true, false);
}

void GameOverPopup::ClickReplay(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    if (sender) playui::PlaySfx(SOUND_PLAY_CLICK);
    for (int i = 0; i < kBoxes; ++i) {
        // Only ticked boxes write their flag; an unticked one leaves the earlier value in place.
        // The stock is not reduced here.
        if (checkButtons[i]->IsCheck()) GameManager::s_bReadyItem[i] = true;
    }
    if (ZoScene::s_bChangeScene) return;
    CloseType(1);
}

void GameOverPopup::ClickClose(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    if (sender) {
        playui::PlaySfx(SOUND_BUTTON_CLICK);
        if (ZoScene::s_bChangeScene) return;
    }
    CloseType(0);
}

void GameOverPopup::CloseType(int code) {
    // Hiding is left entirely to the scene, so without one the popup stays as it is.
    if (scene) scene->HideGameOverPopup(code);
}
