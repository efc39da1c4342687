#include "meta/ShopPopup.h"

#include "frame/PopupTouch.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"

ShopPopup::ShopPopup(ZoScene* scene) : m_pScene(scene) {
    init();
    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

void ShopPopup::StartShow(int popupType) {
    m_iPopupType = popupType;
    setVisible(true);
}

void ShopPopup::ClickClose(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
    setVisible(false);
    m_pScene->HideShopPopup();
    if (m_iPopupType != 0) m_pScene->SetShowPopupType(m_iPopupType, true);
}
