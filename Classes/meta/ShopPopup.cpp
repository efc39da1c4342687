/*
 * Builds the gold window once, hidden, and shows it over whatever the scene is displaying.
 * StartShow remembers which popup it covers, asks the scene to hide that one and refreshes the
 * gold text; ClickClose hides the window, tells the scene and then asks for the covered popup
 * back. The reward button just forwards a request to the scene, which handles the video, and the
 * window stays open meanwhile.
 */
#include "meta/ShopPopup.h"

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
#include "meta/PopupParts.h"

namespace {

constexpr int kTextFreeGold = 109;
constexpr int kTextWatch = 110;
constexpr int kLanguageRussian = 9;

const char* Text(int id) { return g_pDataMgr ? g_pDataMgr->GetShortString(id) : ""; }

}  // namespace

ShopPopup::ShopPopup(ZoScene* scene) : m_pScene(scene) {
    using namespace engine;
    init();
    setPosition(g_WinCenter);
    m_pBg = Sprite::create("popup/bg_popup_b.png");
    addChild(m_pBg);
    const Size size = m_pBg->getContentSize();

    Scale9Sprite* inner = Scale9Sprite::create("popup/9bg_shop.png");
    inner->setCapInsets(Rect(19.0f, 19.0f, 2.0f, 2.0f));
    inner->setPreferredSize(Size(252.0f, 272.0f));
    inner->setAnchorPoint(Vec2(0.5f, 1.0f));
    // Anchored at its top edge, the panel hangs 15 points below the picture's top whatever the
    // picture's height.
    inner->setPosition(size.width * 0.5f, size.height - 15.0f);
    m_pBg->addChild(inner);

    // Placed 3 points above the picture's top edge, so the counter stands outside it. The label is
    // kept for UpdateShowGold.
    m_pGoldBg = popupparts::AddGoldCounter(m_pBg, Vec2(10.0f, size.height + 3.0f), &m_pGoldLabel);

    popupparts::AddCloseBtn(
        m_pBg, [this](Ref* s) { ClickClose(s); }, 16.0f);

    m_pRewardBar = Scale9Sprite::create("popup/shop_node.png");
    m_pRewardBar->setCapInsets(Rect(8.0f, 8.0f, 2.0f, 2.0f));
    m_pRewardBar->setPreferredSize(Size(250.0f, 39.0f));
    m_pRewardBar->setAnchorPoint(Vec2(0.5f, 0.0f));
    m_pRewardBar->setPosition(size.width * 0.5f, 12.0f);
    m_pBg->addChild(m_pRewardBar);
    // Read after setPreferredSize, so bar is 250 by 39: the coin's y comes to 17.5 and the
    // button's right edge to 248.
    const Size bar = m_pRewardBar->getContentSize();

    Sprite* coin = Sprite::create("popup/gold.png");
    coin->setPosition(26.0f, bar.height * 0.5f - 2.0f);
    m_pRewardBar->addChild(coin);
    Sprite* tag = Sprite::create("popup/good.png");
    tag->setAnchorPoint(Vec2(0.0f, 1.0f));
    tag->setPosition(0.0f, bar.height);
    m_pRewardBar->addChild(tag);
    // ClickReward passes on the same constant, so the amount shown and the amount asked for cannot
    // drift apart.
    Label* amount = ZoScene::sCreateLabel(std::to_string(kRewardGold), 12.0f);
    amount->setAnchorPoint(Vec2(0.0f, 0.5f));
    amount->setPosition(48.0f, 26.0f);
    m_pRewardBar->addChild(amount);
    const int language = g_pDataMgr ? g_pDataMgr->language : 0;
    Label* offer = ZoScene::sCreateLabel(Text(kTextFreeGold), language == kLanguageRussian ? 9.0f : 11.0f);
    offer->setAnchorPoint(Vec2(0.0f, 0.5f));
    offer->setPosition(48.0f, 12.0f);
    offer->setTextColor(Color4B(255, 199, 0, 255));
    m_pRewardBar->addChild(offer);

    m_pRewardBtn = ScaleBtn2::create(
        nullptr, "popup/free_button.png", [this](Ref* s) { ClickReward(s); }, true, 16.0f);
    m_pRewardBtn->setName("free_gold");
    m_pRewardBtn->setAnchorPoint(Vec2(1.0f, 0.5f));
    m_pRewardBtn->setPosition(bar.width - 2.0f, bar.height * 0.5f - 1.0f);
    Label* watch = ZoScene::sCreateLabel(Text(kTextWatch), 11.0f, Size(74.0f, 26.0f), TextHAlignment::CENTER,
                                         TextVAlignment::CENTER);
    watch->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    watch->setPosition(68.0f, 19.0f);
    watch->setTextColor(Color4B(255, 239, 182, 255));
    watch->enableOutline(Color4B(113, 92, 19, 255), 1);
    m_pRewardBtn->addChild(watch);
    m_pRewardBar->addChild(m_pRewardBtn);

    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

void ShopPopup::StartShow(int popupType) {
    if (ZoScene::s_bChangeScene) return;
    if (g_pSound) g_pSound->PlayList(SOUND_POPUP);
    m_iPopupType = popupType;
    // Type 0 means nothing is covered, so the scene is not asked. ClickClose makes the same test
    // on the remembered type, which keeps hiding and showing paired.
    if (popupType != 0) m_pScene->SetShowPopupType(popupType, false);
    setVisible(true);
    setScale(0.0f);
    stopAllActions();
    runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
    // Gold may have changed since the last opening, and the counter's text does not follow it by
    // itself.
    if (g_pDataMgr) UpdateShowGold(g_pDataMgr->GetGold());
}

void ShopPopup::ClickClose(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
    setVisible(false);
    m_pScene->HideShopPopup();
    if (m_iPopupType != 0) m_pScene->SetShowPopupType(m_iPopupType, true);
}

void ShopPopup::ClickReward(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
    m_pScene->ShowRewardVideo(kRewardGold, kRewardKind);
}

// Shows the number passed in and leaves the balance alone, so a caller may display a value other
// than GetGold.
void ShopPopup::UpdateShowGold(int gold) {
    if (g_pDataMgr) m_pGoldLabel->setString(g_pDataMgr->ConvertMoneyString(gold));
}

void ShopPopup::SetShowRewardBtn(bool show) {
    m_pRewardBar->setVisible(show);
    // The button's own state is switched along with the bar's, so showing the bar again has to
    // restore both, as this method does.
    m_pRewardBtn->setEnabled(show);
    m_pRewardBtn->setOpacity(show ? 255 : 0);
}
