#pragma once
// The play screen's timed overlays: the two clear celebrations, whose ends let the clear go on,
// and the tutorial overlay. Each keeps the timing the controller waits for.
//
// Ownership: children of their scene, removed by it. Thread rules: main thread only.
#include <functional>

#include "engine/core/Node.h"

class GameScene;

class ClearSpinePopup : public engine::Node {
public:
    explicit ClearSpinePopup(GameScene* scene);
    // The mascot jumps for 2 s, then the overlay ends.
    void OpenClearSpinePopup(bool secondJump);

    GameScene* scene;
    bool secondJump = false;
};

class ClearWaterSpinePopup : public engine::Node {
public:
    explicit ClearWaterSpinePopup(GameScene* scene);
    // 1 s of clear water, then the soda for 1.5 s, then callback.
    void OpenClearWaterSpinePopup(std::function<void()> callback);

    GameScene* scene;
};

class ScaleBtn2;

// The tutorial overlay: an open step names the one swap the stage lets through (the finger cell
// with its neighbour in the hand's direction) and offers a skip button, named "skip", that ends
// the tutorial. The player's move closes the step and brings up the next one.
class Tutorial : public engine::Node {
public:
    explicit Tutorial(GameScene* scene);
    // False during a scene change, while open, or without a current step.
    bool OpenTutorial();
    // 0 end (back key, restart), 1 skip, 2 the player's move: the next step follows.
    void CloseType(int closeType);
    void OnPlayerMove();
    void ClickSkip(engine::Ref* sender);

    GameScene* scene;
    ScaleBtn2* skipButton = nullptr;  // child
    bool closed = true;
    int targetCell = -1;
};
