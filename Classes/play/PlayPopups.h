#pragma once
// The play screen's timed overlays: the two clear celebrations, whose ends let the clear go on
// (the tutorial overlay has its own header). Each keeps the timing the controller waits for.
//
// Ownership: children of their scene, removed by it. Thread rules: main thread only.
#include <functional>

#include "engine/core/Node.h"
#include "play/Tutorial.h"

class GameScene;

class ClearSpinePopup : public engine::Node {
public:
    static constexpr float kJumpTime = 2.0f;
    explicit ClearSpinePopup(GameScene* scene);
    // A mascot jumps (twice with secondJump) for 2 s, then the overlay ends. Touches are swallowed
    // while it shows.
    void OpenClearSpinePopup(bool secondJump);

    GameScene* scene;
    bool secondJump = false;
};

class ClearWaterSpinePopup : public engine::Node {
public:
    static constexpr float kWaterTime = 1.0f;
    static constexpr float kSodaTime = 1.5f;
    explicit ClearWaterSpinePopup(GameScene* scene);
    // 1 s of clear water, then the soda for 1.5 s, then callback. Touches are swallowed.
    void OpenClearWaterSpinePopup(std::function<void()> callback);

    GameScene* scene;
};
