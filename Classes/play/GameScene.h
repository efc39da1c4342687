#pragma once
// GameScene (scene type 5): the play screen, for the data manager's chosen level. This is its
// first form: it opens behind the vignette like every changed-to scene and takes the base back-key
// step; the board, the controller and the popups come with the play screen.
//
// Main thread only.
#include "frame/ZoScene.h"

class GameScene : public ZoScene {
public:
    GameScene(int type, int argument);

    void onEnterTransitionDidFinish() override;
    int keyBackClicked() override;
};
