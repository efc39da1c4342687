#include "meta/DailyPopup.h"

#include "frame/PopupTouch.h"
#include "frame/ZoScene.h"

DailyPopup::DailyPopup(ZoScene* scene) : m_pScene(scene) {
    init();
    popuptouch::SwallowWhileShown(this);
}

void DailyPopup::StartShow() { setVisible(true); }

void DailyPopup::ClickClose(engine::Ref*) {
    if (!IsAllOpen() || ZoScene::s_bChangeScene) return;
    setVisible(false);
    // The scene removes this popup: nothing of it may be touched afterwards.
    m_pScene->HideDailyPopup();
}
