#pragma once
// UseItem: the target picker over the board. The screen darkens everywhere but the board, with a
// pulsing light on the chosen booster's tab; a tap on a cell applies the booster there, or in frog
// mode picks the cell the frog jumps to. Made once per play scene and only shown and hidden.
//
// Ownership: a child of the play scene; its clipping node, shadow layer and hint are its children.
// Main thread only.
#include "engine/core/Node.h"

namespace engine {
class ClippingNode;
class Label;
class Touch;
}  // namespace engine
class Board;
class GameScene;
class ShadowLayer;

class UseItem : public engine::Node {
public:
    explicit UseItem(GameScene* scene);

    // Opens over the board rectangle (world points) for booster kind 0..2, or for the frog on
    // frogBoard (kind -1). Nothing while a scene change runs or while it is open.
    void OpenUseItem(Board* frogBoard, int kind, int x, int y, int width, int height);
    void CloseUseItem();
    // The first finger's touch while shown; always swallowed.
    bool TouchBegan(engine::Touch* touch);

    GameScene* scene;
    Board* frogBoard = nullptr;
    bool closed = true;
    engine::Node* stencilHolder = nullptr;
    engine::ClippingNode* clipping = nullptr;
    ShadowLayer* shadow = nullptr;
    float boardX = 0.0f;
    float boardY = 0.0f;
    float boardWidth = 50.0f;
    float boardHeight = 50.0f;
    int kind = 0;
    engine::Label* hintLabel = nullptr;
};
