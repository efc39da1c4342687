#pragma once
// ShopPopup: the gold popup of every scene (ZoScene::ShowShopPopup): the current gold and a
// free-gold bar whose button plays a rewarded video for 200 gold. The reward coins then fly to this
// popup's gold counter, and asking for that target hides the bar; on the map nothing shows it
// again, so a map visit offers one free-gold video here. Opened over a play-screen popup, it hides
// that popup and gives it back when it closes. It is never busy.
//
// Made on first use with one reference that the scene takes over, and reused for the scene's
// life. Swallows all touches while shown. Main thread only.
#include "engine/core/Node.h"

namespace engine {
class Label;
class Scale9Sprite;
class Sprite;
}  // namespace engine

class ScaleBtn2;
class ZoScene;

class ShopPopup : public engine::Node {
public:
    static constexpr int kRewardGold = 200;
    static constexpr int kRewardKind = 2;

    explicit ShopPopup(ZoScene* scene);

    // popupType: the play-screen popup it covers (0 none), shown again when the shop closes.
    // Returns while a scene change runs.
    void StartShow(int popupType);
    // Each returns while a scene change runs; the click sound only with a sender.
    void ClickClose(engine::Ref* sender);
    void ClickReward(engine::Ref* sender);
    void UpdateShowGold(int gold);
    bool IsBusy() const { return false; }
    // The free-gold bar: shown with its button on, or hidden with it off.
    void SetShowRewardBtn(bool show);

    ZoScene* m_pScene;
    int m_iPopupType = 0;
    engine::Sprite* m_pBg = nullptr;
    engine::Sprite* m_pGoldBg = nullptr;  // the gold counter's background, the reward coins' target
    engine::Label* m_pGoldLabel = nullptr;
    engine::Scale9Sprite* m_pRewardBar = nullptr;
    ScaleBtn2* m_pRewardBtn = nullptr;
};
