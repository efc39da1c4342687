#pragma once
// MessagePopup: the base scene's one-button message popup. This is its first form: shown by the
// base scene with a kind and two values, closed by its OK step (the back key reaches it through
// ZoScene::keyBackClicked unless it is busy), which tells the scene; the texts by kind come with
// the message popup itself. While shown it swallows all touches.
//
// Made with one reference that the scene takes over. Main thread only.
#include "engine/core/Node.h"

class ZoScene;

class MessagePopup : public engine::Node {
public:
    explicit MessagePopup(ZoScene* scene);

    // Returns while a scene change runs.
    void StartShow(int kind, int amount, int value);
    void ClickOK(engine::Ref* sender);
    bool IsBusy() const { return m_bBusy; }

    ZoScene* m_pScene;
    int m_iKind = 0;
    int m_iAmount = 0;
    int m_iValue = 0;
    bool m_bBusy = false;
};
