#include "meta/DailyBtn.h"

#include "data/DataMgr.h"

DailyBtn* DailyBtn::create(const std::string& image, const ClickCallback& callback, float) {
    auto* button = new DailyBtn();
    if (!button->init()) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    button->loadTextureNormal(image);
    if (g_pDataMgr) button->SetReadyDailyGift(g_pDataMgr->GetDailyButtonStatus());
    button->addClickEventListener(callback);
    return button;
}

void DailyBtn::SetReadyDailyGift(int state) {
    if (state == m_eState) return;
    m_eState = state;
}
