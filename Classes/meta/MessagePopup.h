#pragma once
// MessagePopup: the base scene's one-button message popup. Kinds (title short string, body long
// string): 1 gold received (38, 40 with the amount; the gold is credited when shown and flies to
// the gold counter on OK), 2 cloud save done (39, 41), 3 cloud save failed (39, 42), 4 apply the
// cloud copy (39, 43; OK applies it), 5 cloud read failed (39, 44). Any other kind keeps the texts
// shown last. The back key (ZoScene::keyBackClicked) presses OK unless it is busy.
//
// Made by ZoScene::ShowMessagePopup once per scene, with one reference that the scene takes over,
// and reused. Swallows all touches while shown. Main thread only.
#include "engine/core/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class ScaleBtn2;
class ZoScene;

class MessagePopup : public engine::Node {
public:
    enum { KIND_GOLD = 1, KIND_SAVE_DONE = 2, KIND_SAVE_FAIL = 3, KIND_APPLY_CLOUD = 4, KIND_READ_FAIL = 5 };

    explicit MessagePopup(ZoScene* scene);

    // Returns while a scene change runs.
    void StartShow(int kind, int amount, int value);
    // Returns while a scene change runs; the click sound only with a sender.
    void ClickOK(engine::Ref* sender);
    // Kind 1: the coin flies to the scene's gold counter, then the popup closes.
    void AddGoldAction();
    bool IsBusy() const { return m_bBusy; }

    bool m_bBusy = false;
    int m_iType = 0;
    int m_iGold = 0;
    int m_iValue = 0;
    ZoScene* m_pScene;
    engine::Sprite* m_pBg = nullptr;
    engine::Label* m_pTitleLabel = nullptr;
    engine::Label* m_pBodyLabel = nullptr;
    engine::Sprite* m_pGoldSpr = nullptr;
    ScaleBtn2* m_pOkBtn = nullptr;

private:
    void Close();
};
