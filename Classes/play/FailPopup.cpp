/*
 * Builds the level-failed popup and carries the player's choice back to the scene. The constructor
 * makes either a plain notice or, through BuildOffer, a continue offer with price, gold and item
 * pictures. Continuing runs from ClickContinue through StartGoldAction to HideFailPopup(1), while
 * giving up runs from ClickClose through CloseType to HideFailPopup(0) and perhaps an
 * interstitial. The busy flag blocks both buttons during payment, and the continue count in
 * GameManager sets both the price and the items on offer.
 */
#include "play/FailPopup.h"

#include <cstdio>

#include "data/DataMgr.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/PopupTouch.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/GameScene.h"
#include "play/PlayUi.h"
#include "play/ResultPopup.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "services/SdkBoxMgr.h"

namespace {

constexpr int kItemTimeBomb = 1;
constexpr int kItemMoves = 2;
constexpr int kItemBomb = 3;
constexpr int kItemRainbow = 4;
constexpr int kTextOutOfMoves = 4;
constexpr int kTextNoMatch = 3;
constexpr int kTextOffer = 2;
constexpr int kTextContinue = 1;
constexpr int kSoundBuy = SOUND_BUY;

}  // namespace

FailPopup::FailPopup(GameScene* owner, int kind) : scene(owner), failKind(kind) {
    init();
    setPosition(g_WinCenter);
    busy = false;

    // Pacing, shared with the result popup.
    if (playui::PlayLevel() >= ResultPopup::kFirstPacedLevel) ResultPopup::s_iShowAdCount -= 1;

    // With no possible swap there is nothing to buy, so goldLabel and continueButton stay null and
    // only the close button is added. Both branches must set background, because the code after
    // them measures it and attaches that button.
    if (failKind == FAIL_NO_SWAP) {
        background = engine::Sprite::create("popup/nomatch_popup01.png");
        background->setName("background");
        addChild(background);
        const engine::Size size = background->getContentSize();
        reasonLabel = playui::CreateText(playui::LongText(kTextNoMatch), 12.0f, engine::Size(240.0f, 100.0f));
        reasonLabel->setName("reason");
        reasonLabel->setPosition(size.width * 0.5f, size.height * 0.5f);
        background->addChild(reasonLabel);
    } else {
        BuildOffer();
    }

    const engine::Size size = background->getContentSize();
    closeButton = ScaleBtn2::create(
        nullptr, "popup/btn_x.png", [this](engine::Ref* s) { ClickClose(s); }, true, 16.0f);
    closeButton->setName("close");
    closeButton->setPosition(size.width - 5.0f, size.height - 5.0f);
    background->addChild(closeButton);
    popuptouch::SwallowWhileShown(this);

    if (SdkBoxMgr::s_pSdkBoxMgr) {
        char name[32];
        // The level is padded to four digits, so level 12 is logged as "fail_0012".
        std::snprintf(name, sizeof name, "fail_%04d", playui::PlayLevel());
        SdkBoxMgr::s_pSdkBoxMgr->FirebaseLogEvent("level_fail", {{"level_name", name}});
    }
}

void FailPopup::BuildOffer() {
    background = playui::CreatePanelBackground(this, "popup/bg_popup_s.png", engine::Size(250.0f, 183.0f));
    const engine::Size size = background->getContentSize();

    // The reason: moves left mean the bomb or the monkey ended the level.
    GameManager* gm = GameManager::s_pGM;
    int reason = kTextOutOfMoves;
    // The two remaining kinds map onto consecutive texts: a time bomb, kind 3, gives text 5 and a
    // monkey, kind 4, gives text 6. Without moves left the text stays at 4 and the five-move item
    // is offered, even if failKind names another cause.
    if (gm && gm->totalMove > gm->usedMove) {
        reason = failKind + 2;
    } else {
        AddContinueItem(kItemMoves);
    }

    engine::Sprite* bar = engine::Sprite::create("map/bg_gold.png");
    bar->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    bar->setPosition(10.0f, 201.0f);
    background->addChild(bar);
    const float barHeight = bar->getContentSize().height;
    reasonLabel = playui::CreateText(playui::LongText(reason), 12.0f);
    reasonLabel->setName("reason");
    reasonLabel->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    reasonLabel->setPosition(5.0f, barHeight + 2.0f);
    reasonLabel->setTextColor(engine::Color4B(255, 255, 0, 255));
    bar->addChild(reasonLabel);
    goldLabel = playui::CreateGoldLabel(playui::Money(playui::Gold()), 16.0f);
    goldLabel->setName("gold");
    goldLabel->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    goldLabel->setPosition(102.0f, barHeight * 0.5f);
    bar->addChild(goldLabel);

    engine::Label* offer =
        playui::CreateText(playui::LongText(kTextOffer), 12.0f, engine::Size(240.0f, 54.0f));
    offer->setPosition(size.width * 0.5f, 165.0f);
    background->addChild(offer);

    // Items are drawn left to right in the order they are added, so all additions must come before
    // ShowContinueItem. The bomb piece joins from the second continue of the level and the rainbow
    // from the third. Out of moves with two continues bought and no explosion, the row is moves,
    // bomb, rainbow.
    GameStage* stage = gm ? gm->curStage : nullptr;
    if (stage && stage->bombExploded) AddContinueItem(kItemTimeBomb);
    if (GameManager::s_iContinueCount >= 1) AddContinueItem(kItemBomb);
    if (GameManager::s_iContinueCount >= 2) AddContinueItem(kItemRainbow);
    ShowContinueItem();

    // The button is created without a caption because it carries three children of its own: coin,
    // price and text. The price is anchored at its left edge and the caption at its right edge, so
    // longer strings grow towards each other.
    continueButton = ScaleBtn2::create(
        nullptr, "popup/btn_exit.png", [this](engine::Ref* s) { ClickContinue(s); }, true, 16.0f);
    continueButton->setName("continue");
    continueButton->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    continueButton->setPosition(size.width * 0.5f, 23.0f);
    const float mid = continueButton->getContentSize().height * 0.5f;
    engine::Sprite* coin = engine::Sprite::create("popup/gold.png");
    coin->setPosition(24.0f, mid);
    continueButton->addChild(coin);
    engine::Label* price = playui::CreateGoldLabel(playui::Money(GetContinueGold()), 16.0f);
    price->setName("price");
    price->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    price->setPosition(40.0f, mid);
    continueButton->addChild(price);
    engine::Label* caption =
        playui::CreateText(playui::ShortText(kTextContinue), GetFailPopupFontSize(playui::Language()));
    caption->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    caption->setPosition(166.0f, mid);
    caption->setTextColor(engine::Color4B(255, 239, 182, 255));
    caption->enableOutline(engine::Color4B(113, 92, 19, 255), 1);
    continueButton->addChild(caption);
    background->addChild(continueButton);
}

// Takes the number of continues already bought, so 0 prices the first one. Negative counts cost
// the same as 0, and the price stays at 1100 from the third continue on.
int FailPopup::GetContinueGold(int continues) {
    if (continues <= 0) return 700;
    if (continues == 1) return 900;
    return 1100;
}

int FailPopup::GetContinueGold() const { return GetContinueGold(GameManager::s_iContinueCount); }

std::string FailPopup::GetContinueItemFile(int item) {
    switch (item) {
        case kItemTimeBomb:
            return "popup/continue_timebomb.png";
        case kItemMoves:
            return "popup/continue_move.png";
        case kItemBomb:
            return "play/m_special_5.png";
        case kItemRainbow:
            return "piece/rainbow.png";
        default:
            return std::string();
    }
}

float FailPopup::GetFailPopupFontSize(int language) {
    return language == 9 || language == 24 ? 12.0f : 16.0f;
}

void FailPopup::AddContinueItem(int item) {
    // Additions beyond the fixed array are ignored, which keeps itemCount a valid bound for the
    // drawing loop.
    if (itemCount >= kMaxItems) return;
    items[itemCount++] = item;
}

void FailPopup::ShowContinueItem() {
    for (int i = 0; i < itemCount; ++i) {
        // The row is centred on x 140 with 52 points between items: one item sits at 140, two at
        // 114 and 166, three at 88, 140 and 192.
        const float x = sItemX(i, itemCount);
        engine::Sprite* frame = engine::Sprite::create("popup/bg_contunue.png");
        frame->setName("item_frame");
        frame->setPosition(x, 115.0f);
        background->addChild(frame, 1);
        engine::Sprite* picture = engine::Sprite::create(GetContinueItemFile(items[i]));
        picture->setName("item");
        picture->setPosition(x, 115.0f);
        background->addChild(picture, 1);
    }
}

void FailPopup::OpenFailPopup() {
    playui::PopIn(this);
    playui::PlaySfx(SOUND_GAMEOVER);
}

void FailPopup::UpdateShowGold(int gold) {
    // The no-swap variant has no gold label, so a gold update is ignored there.
    if (goldLabel) goldLabel->setString(playui::Money(gold));
}

void FailPopup::ClickContinue(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene || busy) return;
    if (sender) playui::PlaySfx(SOUND_BUTTON_CLICK);
    const int price = GetContinueGold();
    // When gold is short the popup stays open beneath the shop and nothing is charged. The price
    // is computed again here from the same count that the label used.
    if (playui::Gold() < price) {
        if (scene) scene->ShowShopPopup(POPUP_FAIL);
        return;
    }
    StartGoldAction(price);
}

void FailPopup::StartGoldAction(int price) {
    // Set before the payment so that neither button can charge twice or remove the popup while the
    // gold animation still holds a callback to it.
    busy = true;
    // Runs once the gold count has finished. If a scene change has begun by then, it only clears
    // busy and leaves the popup and the scene alone.
    auto end = [this] {
        busy = false;
        if (ZoScene::s_bChangeScene) return;
        setVisible(false);
        if (scene) scene->HideFailPopup(1);
    };
    if (g_pDataMgr) {
        // The gold is deducted and saved before the animation starts, so quitting during the count
        // cannot bring back the spent amount.
        g_pDataMgr->AddGold(-price);
        g_pDataMgr->SaveDataJsonFile();
    }
    if (scene) {
        // The count's end step is the continue; the gold is already paid when it starts.
        scene->StartGoldActionScene(-price, kSoundBuy, end);
    } else {
        end();
    }
}

void FailPopup::ClickClose(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene || busy) return;
    if (sender) {
        playui::PlaySfx(SOUND_BUTTON_CLICK);
        if (ZoScene::s_bChangeScene) return;
    }
    CloseType(0);
}

void FailPopup::CloseType(int code) {
    setVisible(false);
    // The scene pointer is copied first because the call below takes this popup off the scene. The
    // advertisement step is static for the same reason and runs only for code 0.
    GameScene* host = scene;
    // The scene removes this popup here; it lives on until the frame ends, but nothing below
    // reads it.
    if (host) host->HideFailPopup(code);
    if (code == 0) sShowInterstitial();
}

bool FailPopup::IsShowAd() { return ResultPopup::s_iShowAdCount <= 0 && SdkBoxMgr::s_pSdkBoxMgr; }

void FailPopup::sShowInterstitial() {
    if (!IsShowAd()) return;
    SdkBoxMgr::s_pSdkBoxMgr->LoadClearInterstitialAd();
    // The counter is reset only when an advertisement was really shown. After a failed attempt it
    // stays at zero or below, so the next time the player gives up it is tried again.
    if (SdkBoxMgr::s_pSdkBoxMgr->ShowClearInterstitialAd()) {
        ResultPopup::s_iShowAdCount = ResultPopup::kAdCountAfterShow;
        ZoScene::s_bShowAdmobMap = false;
    }
}
