#pragma once
// DailyPopup: the daily gift, nine closed gold boxes holding 200, 300, 400, 500, 600, 700, 800,
// 1000 and 1500 in a random arrangement. The player picks one and receives its gold (the daily
// timer restarts or the video pick is marked taken); the other eight then open in grid order and
// the popup closes by itself 0.6 s after the last. The back key (through ZoScene::keyBackClicked)
// closes it only once all nine are open. While shown it swallows all touches.
//
// Made by ZoScene::ShowDailyPopup with one reference that the scene takes over, hidden; the scene
// removes it when it closes, so every show is a fresh arrangement. Main thread only.
#include <functional>

#include "engine/core/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class DailyGold;
class ZoScene;

class DailyPopup : public engine::Node {
public:
    static constexpr int kBoxes = 9;

    explicit DailyPopup(ZoScene* scene);

    // Nothing while a scene change runs.
    void StartShow();
    // Only with all nine boxes open and no scene change running; hands over to
    // ZoScene::HideDailyPopup, which removes the popup.
    void ClickClose(engine::Ref* sender);
    bool IsAllOpen() const { return m_iOpenCount >= kBoxes; }
    void UpdateShowGold(int gold);
    // Every box's button off (a pick was made).
    void ClickGold();
    // Opens every box but the picked one, in grid order, 0.12 s apart.
    void ClickExtraGold(DailyGold* picked);
    void AddOpenGoldCount();
    // Credits the picked amount: shown gold counts up, gold added, daily time set, progress saved.
    void StartGoldAction(int amount);

    // Passes first..last-1 in random order to visit, each once; stops when visit returns false.
    static void ExecuteForEachRandomIndex(int first, int last, const std::function<bool(int)>& visit);

    ZoScene* m_pScene;
    engine::Sprite* m_pBg = nullptr;
    DailyGold* m_pGolds[kBoxes] = {};
    engine::Sprite* m_pGoldBg = nullptr;
    engine::Label* m_pGoldLabel = nullptr;
    int m_iOpenCount = 0;
};
