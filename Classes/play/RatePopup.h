#pragma once
// RatePopup: asks once per run, after a first clear of a milestone level, for a rating in the
// store. Rate now marks the game as rated, saves and opens the store page; not now stores nothing
// (GameScene::HideRatePopup: 1 rate now, 0 not now). The result popup under it is hidden
// meanwhile.
//
// Ownership: a child of its scene, built for its one use and removed when it closes.
// Thread rules: main thread only.
#include "engine/core/Node.h"

namespace engine {
class Sprite;
}

class GameScene;
class ScaleBtn2;

class RatePopup : public engine::Node {
public:
    explicit RatePopup(GameScene* scene);

    void StartShow();
    void ClickRate(engine::Ref* sender);
    // The back key presses this without sender.
    void ClickClose(engine::Ref* sender);
    void CloseType(int code);
    // The rate button's font size by language: 12 French, German, Malay; 14 Vietnamese; else 16.
    static float GetRatePopupFontSize(int language);

    GameScene* scene;
    engine::Sprite* background = nullptr;
    ScaleBtn2* rateButton = nullptr;
    ScaleBtn2* closeButton = nullptr;
};
