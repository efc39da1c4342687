#include "meta/MessagePopup.h"

#include "frame/PopupTouch.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"

MessagePopup::MessagePopup(ZoScene* scene) : m_pScene(scene) {
    init();
    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

void MessagePopup::StartShow(int kind, int amount, int value) {
    if (ZoScene::s_bChangeScene) return;
    m_iKind = kind;
    m_iAmount = amount;
    m_iValue = value;
    m_bBusy = false;
    setVisible(true);
}

void MessagePopup::ClickOK(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene || m_bBusy) return;
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
    setVisible(false);
    m_pScene->HideMessagePopup(m_iKind);
}
