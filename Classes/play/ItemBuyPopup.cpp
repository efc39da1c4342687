/*
 * Sells one kind of booster for gold in a popup that is built once, hidden, and refilled for each
 * showing. StartShow remembers which popup lies beneath, fills in the item and hides that popup or
 * raises the backdrop; Close does the reverse. A purchase goes from ClickBuy to StartGoldAction,
 * which starts the scene's gold animation and has the scene book the item. The busy flag spans
 * that animation and blocks showing, buying and closing until its callback clears it.
 */
#include "play/ItemBuyPopup.h"

#include <string>

#include "data/DataMgr.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/PopupTouch.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/GameScene.h"
#include "play/PieceSprManager.h"
#include "play/PlayUi.h"
#include "puzzle/PuzzleTypes.h"

namespace {

// Indexed by booster kind, like the two text tables below: 0 to 2 are the tab boosters, 3 to 5 the
// ready items. A new kind needs an entry in each table and wider range tests in sGetBuyGold and
// SetItemType.
constexpr int kPrices[6] = {1300, 3500, 3000, 600, 600, 1200};
constexpr int kOtherPrice = 80;
constexpr int kNameTexts[6] = {18, 19, 20, 28, 29, 30};
constexpr int kDescriptionTexts[6] = {7, 8, 9, 36, 37, 38};
constexpr int kTextBuy = 2;
constexpr int kLanguageJapanese = 11;
// The ready items show as pieces: the bomb and cross in blue, the rainbow colourless.
constexpr int kPreviewKinds[3] = {PIECE_BOMB, PIECE_CROSS, PIECE_RAINBOW};
// Paired by index with kPreviewKinds; both are read at kind - 3, so kind 5 takes the last entry.
constexpr int kPreviewColours[3] = {COLOR_BLUE, COLOR_BLUE, COLOR_NONE};

}  // namespace

ItemBuyPopup::ItemBuyPopup(GameScene* owner) : scene(owner) {
    init();
    setPosition(g_WinCenter);
    // What follows is placed in the panel's own coordinates, with the middle taken from its
    // content size, so a width of 250 puts the centred parts at x = 125.
    background_ = playui::CreatePanelBackground(this, "popup/bg_popup_s.png", engine::Size(250.0f, 183.0f));
    const engine::Size size = background_->getContentSize();

    boxSprite = engine::Sprite::create("popup/bg_gold_box.png");
    boxSprite->setName("box");
    boxSprite->setPosition(size.width * 0.5f, 145.0f);
    background_->addChild(boxSprite);
    // The x4 picture is fixed, while the amount granted comes from DataMgr::kMaxBoosterCount in
    // GameScene::BuyItem; changing one requires changing the other. It is a child of the box and
    // starts one unit beyond its right edge.
    engine::Sprite* four = engine::Sprite::create("popup/x4.png");
    four->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    four->setPosition(boxSprite->getContentSize().width + 1.0f, 2.0f);
    boxSprite->addChild(four);

    nameLabel = playui::CreateText("", playui::Language() == kLanguageJapanese ? 16.0f : 18.0f);
    nameLabel->setName("name");
    nameLabel->setPosition(size.width * 0.5f, 254.0f);
    nameLabel->setTextColor(engine::Color4B(250, 255, 74, 255));
    nameLabel->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(1, -1), 2);
    background_->addChild(nameLabel);

    engine::Sprite* bar = engine::Sprite::create("map/bg_gold.png");
    bar->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    bar->setPosition(10.0f, 200.0f);
    background_->addChild(bar);
    goldLabel = playui::CreateGoldLabel("0", 16.0f);
    goldLabel->setName("gold");
    // Anchored on its right edge, the amount grows to the left as digits are added and keeps its
    // end at x = 102. The price label below is anchored on the left and grows the other way.
    goldLabel->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    goldLabel->setPosition(102.0f, 19.0f);
    bar->addChild(goldLabel);

    ScaleBtn2* close = ScaleBtn2::create(
        nullptr, "popup/btn_x.png", [this](engine::Ref* s) { ClickClose(s); }, true, 16.0f);
    close->setName("close");
    close->setPosition(size.width - 5.0f, size.height - 5.0f);
    background_->addChild(close);

    descriptionLabel = playui::CreateText("", 12.0f, engine::Size(240.0f, 54.0f));
    descriptionLabel->setName("description");
    descriptionLabel->setPosition(size.width * 0.5f, 90.0f);
    descriptionLabel->setTextColor(engine::Color4B(224, 212, 236, 255));
    background_->addChild(descriptionLabel);

    ScaleBtn2* buy = ScaleBtn2::create(
        nullptr, "popup/btn_exit.png", [this](engine::Ref* s) { ClickBuy(s); }, true, 24.0f);
    buy->setName("buy");
    buy->setPosition(size.width * 0.5f, 46.0f);
    background_->addChild(buy);
    const float mid = buy->getContentSize().height * 0.5f;
    engine::Sprite* coin = engine::Sprite::create("popup/gold.png");
    coin->setPosition(24.0f, mid);
    buy->addChild(coin);
    priceLabel = playui::CreateGoldLabel("0", 16.0f);
    priceLabel->setName("price");
    priceLabel->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    priceLabel->setPosition(40.0f, mid);
    buy->addChild(priceLabel);
    engine::Label* caption = playui::CreateText(playui::ShortText(kTextBuy), 16.0f);
    caption->setPosition(128.0f, mid);
    caption->setTextColor(engine::Color4B(255, 239, 182, 255));
    caption->enableOutline(engine::Color4B(113, 92, 19, 255), 1);
    buy->addChild(caption);

    popuptouch::SwallowWhileShown(this);
    // The popup stays hidden until StartShow, so building it in advance shows nothing.
    setVisible(false);
}

int ItemBuyPopup::sGetBuyGold(int boosterKind) {
    // Kind 3 costs 600; a kind outside 0 to 5, such as -1 or 6, costs 80 instead of reading past
    // the table.
    return boosterKind >= 0 && boosterKind < 6 ? kPrices[boosterKind] : kOtherPrice;
}

int ItemBuyPopup::GetBuyGold() const { return sGetBuyGold(kind); }

void ItemBuyPopup::StartShow(int boosterKind, int underType) {
    // Refusing while busy keeps the kind and the popup beneath from changing under a running
    // purchase, whose callback still closes according to popupType.
    if (ZoScene::s_bChangeScene || busy) return;
    playui::PlaySfx(SOUND_POPUP);
    popupType = underType;
    if (scene) {
        // A popup beneath is hidden and its backdrop left up. With none, type 0, this popup raises
        // the backdrop itself; Close relies on the same test to undo the right one.
        if (popupType != 0) {
            scene->SetShowPopupType(popupType, false);
        } else {
            scene->ShowBgBlack(true, true);
        }
    }
    SetItemType(boosterKind);
    setVisible(true);
    playui::PopIn(this);
    goldLabel->setString(playui::Money(playui::Gold()));
}

void ItemBuyPopup::SetItemType(int boosterKind) {
    // The same kind keeps its icon, texts and price from the last showing. The value held before
    // the first call must therefore differ from the kind asked for, or nothing would be filled in.
    if (boosterKind == kind) return;
    kind = boosterKind;
    if (itemIcon) itemIcon->removeFromParent();
    // Both pointers are cleared after removal because the new kind sets at most one of them; a
    // stale one would be removed a second time on the next change.
    itemIcon = nullptr;
    if (piecePreview) piecePreview->removeFromParent();
    piecePreview = nullptr;
    const engine::Size box = boxSprite->getContentSize();
    if (kind >= 0 && kind <= 2) {
        itemIcon = engine::Sprite::create("item/item_" + std::to_string(kind + 1) + ".png");
        itemIcon->setName("icon");
        itemIcon->setPosition(box.width * 0.5f, box.height * 0.5f);
        boxSprite->addChild(itemIcon, 1);
    } else if (kind >= 3 && kind <= 5) {
        // Kind 4 reads entry 1, a blue cross, and below takes texts 29 and 37 and the price 600.
        SetPieceSpr(kPreviewKinds[kind - 3], kPreviewColours[kind - 3]);
    }
    const bool known = kind >= 0 && kind < 6;
    nameLabel->setString(known ? playui::ShortText(kNameTexts[kind]) : "");
    descriptionLabel->setString(known ? playui::LongText(kDescriptionTexts[kind]) : "");
    priceLabel->setString(playui::Money(GetBuyGold()));
}

void ItemBuyPopup::SetPieceSpr(int pieceKind, int colour) {
    PieceSpr* view = PieceSprManager::sGetPieceSpr(nullptr, pieceKind, colour);
    if (!view) return;
    const engine::Size box = boxSprite->getContentSize();
    view->setPosition(box.width * 0.5f, box.height * 0.5f);
    boxSprite->addChild(view, 1);
    // The box holds its own reference after addChild, so the one received with the view is given
    // back. Releasing it earlier could destroy the view; piecePreview only points at it.
    view->release();
    piecePreview = view;
}

void ItemBuyPopup::ClickBuy(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene || busy) return;
    const int price = GetBuyGold();
    // Gold equal to the price is enough: 1300 buys kind 0. With less, the shop opens and is told
    // type 2, POPUP_ITEMBUY, which names this popup as the one beneath.
    if (playui::Gold() < price) {
        if (scene) scene->ShowShopPopup(2);
        return;
    }
    if (sender) playui::PlaySfx(SOUND_BUY);
    StartGoldAction(price);
}

void ItemBuyPopup::StartGoldAction(int price) {
    // Set before the animation starts, so a second tap cannot pay twice.
    busy = true;
    if (!scene) {
        busy = false;
        return;
    }
    // The callback may use this popup later because the scene keeps it between uses. If a scene
    // change has begun by then, busy is still cleared but the popup is not closed.
    scene->StartGoldActionScene(-price, SOUND_GOLD, [this] {
        busy = false;
        if (!ZoScene::s_bChangeScene) Close();
    });
    // The item is booked at once, not when the animation ends, so a game-over check box already
    // has its new count when Close shows that popup again.
    scene->BuyItem(kind, price);
}

void ItemBuyPopup::UpdateShowGold(int gold) { goldLabel->setString(playui::Money(gold)); }

void ItemBuyPopup::ClickClose(engine::Ref* sender) {
    // While busy the request is dropped, since the animation's callback closes the popup itself.
    if (ZoScene::s_bChangeScene || busy) return;
    if (sender) playui::PlaySfx(SOUND_BUTTON_CLICK);
    Close();
}

// Only hides the popup; it stays a child of the scene with its contents, ready for the next
// StartShow.
void ItemBuyPopup::Close() {
    setVisible(false);
    if (!scene) return;
    if (popupType != 0) {
        scene->SetShowPopupType(popupType, true);
    } else {
        scene->ShowBgBlack(false, true);
    }
}
