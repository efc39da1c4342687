#pragma once
// MainScene (scene type 3): the title screen, with the breathing logo, the intro music and the
// play button that leads to the world map. The back key opens the quit popup when nothing else
// is open.
//
// Main thread only.
#include "frame/ZoScene.h"

class MainScene : public ZoScene {
public:
    MainScene(int type, int argument);

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    int keyBackClicked() override;

    // To the world map; no click sound.
    void ClickPlay(engine::Ref* sender);
};
