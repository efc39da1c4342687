/*
 * Builds a small panel with a close button, a sign button and two wide buttons, and routes their
 * taps to the services manager. The constructor makes all of it once and leaves it hidden;
 * StartShow resets and animates it for each showing. A screen asked for while signed out is kept
 * in m_iSignRequest until GoogleSign reports a sign-in and opens it. Closing hands control back to
 * the map, which takes its popup background away.
 */
#include "meta/GamecenterPopup.h"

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
#include "meta/MapScene.h"
#include "meta/PopupParts.h"
#include "services/SdkBoxMgr.h"

namespace {

constexpr int kRequestAchievements = 1;
constexpr int kRequestLeaderboards = 2;

// The back key closes the popup with a null sender, so that path makes no click sound.
void ClickSound(engine::Ref* sender) {
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
}

const char* Text(int id) { return g_pDataMgr ? g_pDataMgr->GetShortString(id) : ""; }

}  // namespace

// Codes 7, 13, 22 and 24 get smaller captions; any other code, including the 0 used without a data
// manager, gets 16.
float GamecenterPopup::sButtonFontSize(int language) {
    switch (language) {
        case 7:
            return 13.0f;
        case 13:
        case 22:
        case 24:
            return 14.0f;
        default:
            return 16.0f;
    }
}

GamecenterPopup::GamecenterPopup(MapScene* scene) : m_pScene(scene) {
    using namespace engine;
    init();
    setPosition(g_WinCenter);
    Sprite* bg = Sprite::create("popup/bg_popup_s.png");
    addChild(bg);
    const Size size = bg->getContentSize();
    popupparts::AddDefaultPanel(bg, Size(250.0f, 183.0f));

    popupparts::AddCloseBtn(
        bg, [this](Ref* s) { ClickClose(s); }, 24.0f);

    m_pSignBtn = ScaleBtn2::create(
        Text(kTextSignIn), "popup/btn_exit.png", [this](Ref* s) { ClickSign(s); }, true, 16.0f);
    m_pSignBtn->setName("sign");
    m_pSignBtn->setPosition(size.width * 0.5f, 160.0f);
    bg->addChild(m_pSignBtn);

    ScaleBtn2* achievements = CreateBtn(
        "popup/ach_icon.png", [this](Ref* s) { ClickAchievement(s); }, 140.0f, 100.0f, 6);
    achievements->setName("achievements");
    bg->addChild(achievements);
    ScaleBtn2* leaderboards = CreateBtn(
        "popup/ldb_icon.png", [this](Ref* s) { ClickLeaderboard(s); }, 140.0f, 40.0f, 7);
    leaderboards->setName("leaderboards");
    bg->addChild(leaderboards);

    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

// The button is created without a title, because its caption is a separate label beside the icon.
// Both are centred on half the button's height.
ScaleBtn2* GamecenterPopup::CreateBtn(const std::string& icon, const std::function<void(engine::Ref*)>& click,
                                      float x, float y, int textId) {
    using namespace engine;
    ScaleBtn2* button = ScaleBtn2::create(nullptr, "popup/btn_exit.png", click, true, 24.0f);
    const float middle = button->getContentSize().height * 0.5f;
    Sprite* mark = Sprite::create(icon);
    mark->setPosition(25.0f, middle);
    button->addChild(mark);
    button->setPosition(x, y);
    Label* label = popupparts::CreateCaption(textId, sButtonFontSize(g_pDataMgr ? g_pDataMgr->language : 0));
    label->setPosition(106.0f, middle);
    button->addChild(label);
    return button;
}

void GamecenterPopup::StartShow() {
    if (ZoScene::s_bChangeScene) return;
    setVisible(true);
    // ScaleTo starts from the current scale, so it is set to 0 first; the popup then grows to 1 in
    // half a second, overshooting slightly.
    setScale(0.0f);
    if (g_pSound) g_pSound->PlayList(SOUND_POPUP);
    // Drops a request left from an earlier showing, which a later sign-in would otherwise open.
    m_iSignRequest = 0;
    // Reopening within the half second would leave two scale actions running against each other.
    stopAllActions();
    runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
}

void GamecenterPopup::ClickClose(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    ClickSound(sender);
    setVisible(false);
    m_pScene->HideBgPopupSpr(true);
}

// The label is not touched here; it changes when GoogleSign reports the new state.
void GamecenterPopup::ClickSign(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    ClickSound(sender);
    if (SdkBoxMgr::s_pSdkBoxMgr) SdkBoxMgr::s_pSdkBoxMgr->GpgSignIn();
}

void GamecenterPopup::ClickAchievement(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    ClickSound(sender);
    OpenScreen(kRequestAchievements);
}

void GamecenterPopup::ClickLeaderboard(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    ClickSound(sender);
    OpenScreen(kRequestLeaderboards);
}

void GamecenterPopup::OpenScreen(int request) {
    SdkBoxMgr* services = SdkBoxMgr::s_pSdkBoxMgr;
    if (!services) return;
    // Signed out, the request is stored before the sign-in starts, so that GoogleSign finds it
    // whenever the answer comes.
    if (!services->IsSign()) {
        m_iSignRequest = request;
        services->GpgSignIn();
    } else if (request == kRequestAchievements) {
        services->achShowAllUI();
    } else {
        services->ldbShowAllUI();
    }
}

// Example: a leaderboards tap while signed out stores 2; GoogleSign(true) then changes the label,
// opens the leaderboards and resets the request to 0.
void GamecenterPopup::GoogleSign(bool signedIn) {
    if (signedIn == m_bSign) return;
    m_bSign = signedIn;
    m_pSignBtn->setTitleText(Text(signedIn ? kTextSignOut : kTextSignIn));
    if (signedIn && SdkBoxMgr::s_pSdkBoxMgr) {
        if (m_iSignRequest == kRequestLeaderboards) SdkBoxMgr::s_pSdkBoxMgr->ldbShowAllUI();
        if (m_iSignRequest == kRequestAchievements) SdkBoxMgr::s_pSdkBoxMgr->achShowAllUI();
    }
    // Cleared on a sign-out too, so a request is served at most once.
    m_iSignRequest = 0;
}
