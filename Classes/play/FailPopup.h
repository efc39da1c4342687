#pragma once
// FailPopup: tells the player why the level failed and, unless the board simply has no move left,
// offers to continue for gold; the price rises with each continue bought in the level (700, 900,
// then 1100) and the popup shows what the next continue brings. A paid continue returns to play
// (GameScene::HideFailPopup(1)); giving up leads to the game-over popup (HideFailPopup(0)) and may
// show the level-end interstitial, paced with the result popup (ResultPopup::s_iShowAdCount).
//
// Fail kinds: 1 no possible swap, 2 out of moves, 3 a time bomb exploded, 4 a monkey escaped.
// Continue items: 1 time bombs +5, 2 five moves, 3 a bomb piece, 4 a rainbow piece.
//
// Ownership: a child of its scene, built for each fail and removed when it closes.
// Thread rules: main thread only.
#include <string>

#include "engine/core/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class GameScene;
class ScaleBtn2;

class FailPopup : public engine::Node {
public:
    static constexpr int kMaxItems = 4;

    FailPopup(GameScene* scene, int failKind);

    void OpenFailPopup();
    // Buys a continue, or opens the shop when the gold is short. Refused while one is being paid.
    void ClickContinue(engine::Ref* sender);
    // Gives up. The back key presses it without sender.
    void ClickClose(engine::Ref* sender);
    // 1: as a paid continue ends; 0: as giving up.
    void CloseType(int code);
    void StartGoldAction(int price);
    void UpdateShowGold(int gold);
    void AddContinueItem(int item);
    void ShowContinueItem();

    // The price of the next continue after `continues` bought in the level.
    static int GetContinueGold(int continues);
    int GetContinueGold() const;
    // The picture of a continue item; "" for any other number.
    static std::string GetContinueItemFile(int item);
    // The continue caption's size: 12 for Russian and Malay, else 16.
    static float GetFailPopupFontSize(int language);
    static bool IsShowAd();
    // x of continue item i of n, on the background.
    static float sItemX(int i, int n) { return 166.0f - 26.0f * float(n) + 52.0f * float(i); }

    bool busy = false;
    GameScene* scene;
    engine::Sprite* background = nullptr;
    engine::Label* goldLabel = nullptr;
    int itemCount = 0;
    int items[kMaxItems] = {0, 0, 0, 0};
    int failKind;
    ScaleBtn2* continueButton = nullptr;
    ScaleBtn2* closeButton = nullptr;
    engine::Label* reasonLabel = nullptr;

private:
    void BuildOffer();
    // The interstitial when the player gives up; touches only statics and the services, so it is
    // safe after the popup was removed.
    static void sShowInterstitial();
};
