/*
 * Shows a question with two buttons and passes the answer to the scene. The constructor builds
 * everything hidden, StartShow makes it visible and scales it up from nothing, and each button
 * takes down the quit banner before it calls the scene's HideQuitPopup. The popup keeps no state
 * about the answer, so it can be shown again with another StartShow.
 */
#include "meta/QuitPopup.h"

#include "data/DataMgr.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionLook.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "frame/PopupTouch.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "services/SdkBoxMgr.h"

namespace {

ScaleBtn2* MakeButton(const char* mark, const engine::Vec2& at, const ScaleBtn2::ClickCallback& click) {
    ScaleBtn2* button = ScaleBtn2::create(nullptr, "popup/btn_option.png", click, true, 16.0f);
    button->setPosition(at);
    engine::Sprite* sign = engine::Sprite::create(mark);
    sign->setPosition(button->getContentSize().width * 0.5f, button->getContentSize().height * 0.5f);
    button->addChild(sign);
    return button;
}

}  // namespace

QuitPopup::QuitPopup(ZoScene* scene) : m_pScene(scene) {
    init();
    // The x is a fixed 160, whereas y follows the window, 100 points above its centre.
    setPosition(160.0f, g_WinCenter.y + 100.0f);

    engine::Sprite* background = engine::Sprite::create("popup/bg_popup_s.png");
    addChild(background);
    engine::Scale9Sprite* panel = engine::Scale9Sprite::create("popup/9bg_default.png");
    panel->setPreferredSize(engine::Size(250.0f, 183.0f));
    addChild(panel);
    // Read after setPreferredSize, so the width is 250 and the message is centred at x 125. The
    // message and both buttons are placed in the panel's coordinates, not the background
    // picture's.
    const engine::Size size = panel->getContentSize();

    engine::Label* message = ZoScene::sCreateLabel(
        g_pDataMgr ? g_pDataMgr->GetLongString(34) : "", 14.0f, engine::Size(240.0f, 54.0f),
        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    message->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    message->setPosition(size.width * 0.5f, 140.0f);
    panel->addChild(message);

    m_pPlayBtn =
        MakeButton("popup/x.png", engine::Vec2(84.0f, 82.0f), [this](engine::Ref* s) { ClickPlay(s); });
    m_pPlayBtn->setName("keep");
    panel->addChild(m_pPlayBtn);
    m_pQuitBtn =
        MakeButton("popup/o.png", engine::Vec2(196.0f, 82.0f), [this](engine::Ref* s) { ClickQuit(s); });
    m_pQuitBtn->setName("quit");
    panel->addChild(m_pQuitBtn);

    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

void QuitPopup::StartShow() {
    if (ZoScene::s_bChangeScene) return;
    if (g_pSound) g_pSound->PlayList(SOUND_POPUP);
    setVisible(true);
    setScale(0.0f);
    stopAllActions();
    runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
}

void QuitPopup::ClickPlay(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
    if (SdkBoxMgr::s_pSdkBoxMgr) SdkBoxMgr::s_pSdkBoxMgr->HideQuitBannerAd();
    // The popup does not hide itself here: that is left to the scene, which learns the choice from
    // the argument, 1 to keep playing and 0 to quit.
    m_pScene->HideQuitPopup(1);
}

void QuitPopup::ClickQuit(engine::Ref*) {
    if (ZoScene::s_bChangeScene) return;
    if (SdkBoxMgr::s_pSdkBoxMgr) SdkBoxMgr::s_pSdkBoxMgr->HideQuitBannerAd();
    m_pScene->HideQuitPopup(0);
}
