#pragma once
// ShopPopup: the gold shop. This is its first form: shown and hidden by the base scene, closed by
// its close step (the back key reaches it through ZoScene::keyBackClicked), keeping the gold it
// shows; the shop's offers and its free-gold video come with the gold popup itself. It is never
// busy. While shown it swallows all touches.
//
// Made with one reference that the scene takes over. Main thread only.
#include "engine/core/Node.h"

class ZoScene;

class ShopPopup : public engine::Node {
public:
    explicit ShopPopup(ZoScene* scene);

    // popupType: the play-screen popup it covers (0 none), shown again when the shop closes.
    void StartShow(int popupType);
    void ClickClose(engine::Ref* sender);
    void UpdateShowGold(int gold) { m_iShowGold = gold; }
    bool IsBusy() const { return false; }
    // The free-gold bar: shown, or hidden with its button disabled.
    void SetShowRewardBtn(bool show) { m_bShowRewardBtn = show; }

    ZoScene* m_pScene;
    int m_iPopupType = 0;
    int m_iShowGold = 0;
    engine::Node* m_pGoldBg = nullptr;  // the gold counter's background, the reward coins' target
    bool m_bShowRewardBtn = true;
};
