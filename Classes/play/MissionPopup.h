#pragma once
// MissionPopup: the banner that opens each level. It slides in from the right edge, names the
// level's goal with the icons of the missions, slides out to the left after two seconds (or at
// once on a tap or the back key) and then lets play start (GameScene::HideMissionPopup). While it
// is shown it takes every touch.
//
// Ownership: a child of its scene, built for each level start and removed by it.
// Thread rules: main thread only.
#include "engine/ui/Sprite.h"

class GameScene;
class Mission;

class MissionPopup : public engine::Sprite {
public:
    explicit MissionPopup(GameScene* scene);

    // The goal text of the level and one icon per mission, then the slide.
    void OpenReady(Mission* mission);
    // Waits 0.5 s, slides in over 0.4 s, stays 2 s, slides out over 0.2 s and ends.
    void InAction();
    // An early end, once: 0.1 s, then the slide out.
    void SkipAction();

    // x of mission icon i of n, in the banner's space.
    static float sIconX(int i, int n) { return 190.0f - 30.0f * float(n) + 60.0f * float(i); }

    GameScene* scene;
    bool leaving = false;
};
