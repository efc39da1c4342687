#pragma once
// MapScene (scene type 4): the world map. This is its first form: it opens behind the vignette
// like every changed-to scene and answers the back key with the quit popup when nothing else is
// open; the map itself comes with the meta-game screens.
//
// Main thread only.
#include "frame/ZoScene.h"

class MapScene : public ZoScene {
public:
    MapScene(int type, int argument);

    void onEnterTransitionDidFinish() override;
    int keyBackClicked() override;
};
