#pragma once
// QuitPopup: asks whether to leave the game. Hosted by the base scene (ZoScene::ShowQuitPopup),
// made on first use at z 11 and then shown and hidden. Keep playing closes it; quit ends the app
// once every pending save has been written (ZoScene::HideQuitPopup(0)). While shown it swallows
// all touches; its buttons do nothing while a scene change runs.
//
// Made with one reference that the scene takes over. Main thread only.
#include "engine/core/Node.h"

class ScaleBtn2;
class ZoScene;

class QuitPopup : public engine::Node {
public:
    // scene: not retained; the popup is its child.
    explicit QuitPopup(ZoScene* scene);

    void StartShow();
    // The click sound plays only with a sender (the back key and code pass none).
    void ClickPlay(engine::Ref* sender);
    void ClickQuit(engine::Ref* sender);

    ZoScene* m_pScene;
    ScaleBtn2* m_pPlayBtn = nullptr;  // named "keep"
    ScaleBtn2* m_pQuitBtn = nullptr;  // named "quit"
};
