#pragma once
// DailyPopup: the daily reward's nine boxes. This is its first form: shown by the base scene,
// closable only once all nine boxes are open (the back key reaches the close through
// ZoScene::keyBackClicked), keeping the gold it shows; the boxes themselves come with the daily
// reward. While shown it swallows all touches.
//
// Made with one reference that the scene takes over; the scene removes it when it closes.
// Main thread only.
#include "engine/core/Node.h"

class ZoScene;

class DailyPopup : public engine::Node {
public:
    static constexpr int kBoxes = 9;

    explicit DailyPopup(ZoScene* scene);

    void StartShow();
    // Only with all nine boxes open and no scene change running; hands over to
    // ZoScene::HideDailyPopup, which removes the popup.
    void ClickClose(engine::Ref* sender);
    bool IsAllOpen() const { return m_iOpenCount >= kBoxes; }
    void UpdateShowGold(int gold) { m_iShowGold = gold; }

    ZoScene* m_pScene;
    int m_iOpenCount = 0;
    int m_iShowGold = 0;
};
