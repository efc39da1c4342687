/*
 * Builds a popup with a picture, a request text and two buttons, and reports the player's answer
 * to the scene as a code. It is built hidden; StartShow reveals it with the pop-in, and both
 * buttons and CloseType end in GameScene::HideRatePopup. The popup neither hides nor removes
 * itself. While ZoScene::s_bChangeScene is set, opening and answering are both ignored.
 */
#include "play/RatePopup.h"

#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/PopupTouch.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/GameScene.h"
#include "play/PlayUi.h"

RatePopup::RatePopup(GameScene* owner) : scene(owner) {
    init();
    setPosition(g_WinCenter);
    background = playui::CreatePanelBackground(this, "popup/bg_popup_b.png", engine::Size(250.0f, 304.0f));
    // The children are laid out against the size of the background image, not the 250 by 304 panel
    // drawn on it.
    const engine::Size size = background->getContentSize();

    engine::Sprite* picture = engine::Sprite::create("popup/rate_ch.png");
    picture->setPosition(size.width * 0.5f, 230.0f);
    background->addChild(picture);

    engine::Label* request = playui::CreateText(playui::LongText(35), 14.0f, engine::Size(240.0f, 54.0f));
    request->setName("request");
    request->setPosition(size.width * 0.5f, 130.0f);
    background->addChild(request);

    rateButton = ScaleBtn2::create(
        playui::ShortText(27), "popup/btn_exit.png", [this](engine::Ref* s) { ClickRate(s); }, true,
        GetRatePopupFontSize(playui::Language()));
    rateButton->setName("rate");
    rateButton->setPosition(size.width * 0.5f, 70.0f);
    background->addChild(rateButton);

    closeButton = ScaleBtn2::create(
        nullptr, "popup/btn_x.png", [this](engine::Ref* s) { ClickClose(s); }, true, 24.0f);
    closeButton->setName("close");
    closeButton->setPosition(size.width - 5.0f, size.height - 5.0f);
    background->addChild(closeButton);

    popuptouch::SwallowWhileShown(this);
    // Stays hidden after construction until StartShow, which may decline during a scene change.
    setVisible(false);
}

float RatePopup::GetRatePopupFontSize(int language) {
    if (language == 4 || language == 6 || language == 24) return 12.0f;
    if (language == 26) return 14.0f;
    return 16.0f;
}

void RatePopup::StartShow() {
    if (ZoScene::s_bChangeScene) return;
    playui::PlaySfx(SOUND_POPUP);
    setVisible(true);
    playui::PopIn(this);
}

void RatePopup::ClickRate(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    if (sender) playui::PlaySfx(SOUND_BUTTON_CLICK);
    // The flag is read again after the sound call, so a scene change that began in between still
    // stops the answer.
    if (ZoScene::s_bChangeScene) return;
    scene->HideRatePopup(1);
}

void RatePopup::ClickClose(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    // A null sender only skips the click sound; the close itself goes on.
    if (sender) playui::PlaySfx(SOUND_BUTTON_CLICK);
    if (ZoScene::s_bChangeScene) return;
    scene->HideRatePopup(0);
}

void RatePopup::CloseType(int code) {
    if (ZoScene::s_bChangeScene) return;
    scene->HideRatePopup(code);
}
