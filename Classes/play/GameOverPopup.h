#pragma once
// GameOverPopup: after the player gave up. Three check boxes offer the ready items (a bomb, a
// cross and a rainbow piece placed on the board when the level starts again); a box whose item
// the player does not own opens the purchase popup instead of ticking. Replay starts the level
// again with the ticked items (GameScene::HideGameOverPopup(1)); close returns to the world map
// (HideGameOverPopup(0)).
//
// Ownership: a child of its scene, built when the player gives up and removed when it closes.
// Thread rules: main thread only.
#include "engine/core/Node.h"

namespace engine {
class Sprite;
}

class CheckButton;
class GameScene;
class ScaleBtn2;

class GameOverPopup : public engine::Node {
public:
    static constexpr int kBoxes = 3;

    // The level is not used.
    GameOverPopup(GameScene* scene, int level);

    void StartShow();
    // The check buttons' callback, after the box toggled itself.
    void SetCheckBox(int box, bool checked);
    void ClickReplay(engine::Ref* sender);
    // The back key presses it without sender.
    void ClickClose(engine::Ref* sender);
    void CloseType(int code);
    // A purchase came in: the box shows the count and is ticked, without calling back.
    void SetItemCount(int box, int count);

    GameScene* scene;
    CheckButton* checkButtons[kBoxes] = {nullptr, nullptr, nullptr};
    engine::Sprite* background = nullptr;
    ScaleBtn2* replayButton = nullptr;
    ScaleBtn2* closeButton = nullptr;
};
