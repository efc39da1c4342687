/*
 * Creates the map's popups hidden and shows them on request with the popup sound. They hold no
 * background of their own: on closing they call back into MapScene, which uncovers the map or
 * removes the popup.
 */
#include "meta/MapPopups.h"

#include "frame/PopupTouch.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoSound.h"
#include "meta/MapScene.h"

namespace {

void ClickSound(engine::Ref* sender) {
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
}

}  // namespace

OptionPopup::OptionPopup(MapScene* scene) : m_pScene(scene) {
    init();
    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

void OptionPopup::StartShow() {
    if (g_pSound) g_pSound->PlayList(SOUND_POPUP);
    setVisible(true);
}

void OptionPopup::ClickClose(engine::Ref* sender) {
    // While m_bBusy is set the popup cannot be closed. MapScene clears the flag when a cloud
    // request fails, is given up or has loaded.
    if (ZoScene::s_bChangeScene || m_bBusy) return;
    ClickSound(sender);
    setVisible(false);
    m_pScene->HideBgPopupSpr(true);
}

GamecenterPopup::GamecenterPopup(MapScene* scene) : m_pScene(scene) {
    init();
    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

void GamecenterPopup::StartShow() {
    if (g_pSound) g_pSound->PlayList(SOUND_POPUP);
    setVisible(true);
}

void GamecenterPopup::ClickClose(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    ClickSound(sender);
    setVisible(false);
    m_pScene->HideBgPopupSpr(true);
}

// Just records the state; an unchanged one returns early.
void GamecenterPopup::GoogleSign(bool signedIn) {
    if (signedIn == m_bSignIn) return;
    m_bSignIn = signedIn;
}

HelpView::HelpView(MapScene* scene) : ZoScrollView(false), m_pScene(scene) {
    setDirection(SCROLLVIEW_DIRECTION_HORIZONTAL);
    auto* pages = new engine::Node();
    pages->init();
    pages->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    addChild(pages);
    pages->release();
    m_pContainer = pages;
    // View and content have the same size, the window's.
    Init(g_WinSize, g_WinSize);
}

CloudPopup::CloudPopup(MapScene* scene) : m_pScene(scene) {
    init();
    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

void CloudPopup::OpenCloudPopup() {
    if (g_pSound) g_pSound->PlayList(SOUND_POPUP);
    setVisible(true);
}

void CloudPopup::ClickClose(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    ClickSound(sender);
    // The popup does not hide itself: the map removes it from the scene and drops its pointer, so
    // this call must stay the last step.
    m_pScene->HideCloudLoadPopup();
}
