#pragma once
// The tutorial overlay: the play controller's current step darkens the screen but for what the
// step is about (a round light on one cell or a play-screen button, or cut-out cells framed by
// outline tiles), shows the step's text, and may slide a finger over the one swap to make. Only
// that swap gets through: touches inside the finger's window reach the board, where the stage
// allows the finger cell with its neighbour in the hand's direction (targetCell); every other touch
// is swallowed and, for a tap step (hand 5), closes the step. The player's move or tap brings up
// the next step; the skip button ("skip"), the back key and a restart end the tutorial.
//
// Cell ids are y * 9 + x; ids off the board are left out, and a finger cell off the board counts
// as none (the swap is not restricted, so the player is never trapped).
//
// Ownership: a child of the play scene, kept hidden between steps. Main thread only.
#include <vector>

#include "data/ZoDataRecords.h"
#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

namespace engine {
class ClippingNode;
class Label;
class Ref;
class Sprite;
}  // namespace engine

class GameScene;
class ScaleBtn2;
class ShadowLayer;

class Tutorial : public engine::Node {
public:
    static constexpr float kCell = 35.0f;  // the finger's reach and the touch window's cell
    static constexpr float kCellLight = 25.0f;
    static constexpr int kUndimmedStep = 17;
    static constexpr float kUndimmedTime = 2.5f;

    explicit Tutorial(GameScene* scene);
    // False during a scene change, while open, or without a current step.
    bool OpenTutorial();
    // 0 end (back key, restart), 1 skip, 2 the player's move or tap: the next step follows.
    void CloseType(int closeType);
    void OnPlayerMove();
    void ClickSkip(engine::Ref* sender);

    void MakeCandyMask();
    void AddStencilBlock(int cell);
    void MakeCandyEdge();
    void MakeUIMask();
    // The finger cell of a step, -1 for none or a cell off the board.
    static int FingerCellOf(const stTutorial& step);
    // The cell ids of a list ("" none; an empty entry reads as 0; ids off the board left out).
    static std::vector<int> ParseCells(const char* list);
    // The step's text in the player's language.
    static const char* GetText(const stTutorial& step);

    GameScene* scene;
    bool closed = true;
    engine::Node* stencilHolder = nullptr;         // stencil of the clipping node
    engine::ClippingNode* clippingNode = nullptr;  // child
    int outlineBounds[4] = {};  // one past the largest column and row, the smallest column and row
    stTutorial step;            // the open step (a view of its table record); none when closed
    int targetCell = -1;
    bool touchWindowOn = false;
    engine::Rect touchWindow;
    ShadowLayer* shadowLayer = nullptr;     // child of the clipping node
    ScaleBtn2* skipButton = nullptr;        // child
    engine::Label* textLabel = nullptr;     // child
    engine::Sprite* finger = nullptr;       // child
    engine::Node* outlineHolder = nullptr;  // child
    std::vector<int> cutOutCells;
    engine::Vec2 fingerEnd;

private:
    bool TouchBegan(const engine::Vec2& at);
};
