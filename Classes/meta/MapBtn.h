#pragma once
// MapBtn: one level button of the world map. Its look is decided once, when it is built, from the
// unlocked level U and its level L: locked (L > U) shows the disabled image and the level's gift
// box, current (L = U) blinks a ring and shows the gift box, cleared (L < U) shows the stars of the
// best result. Every button shows its number and the icon of the level's mission.
//
// Selecting it (the map view's tap handling) plays a squash. Disabled buttons are never selected.
//
// Made with one reference that the caller hands on (to its row's menu). Main thread only.
#include "engine/ui/MenuItem.h"

namespace engine {
class Label;
}

class MapBtn : public engine::MenuItemSprite {
public:
    static constexpr int kMaxStars = 3;
    static constexpr float kBlinkSeconds = 0.5f;

    MapBtn(int level, const engine::MenuCallback& callback);

    void selected() override;
    void unselected() override;

    // The bobbing gift box, when the level has one.
    void SetGoldBox();
    // n stars, held to 0..3 (the count may come from a file).
    void SetStarCount(int stars);
    // The press squash; nothing while one runs.
    void ClickAction();
    void EndClickAction() { m_bClickAction = false; }

    int m_iLevel;
    engine::Label* m_pLevelLabel = nullptr;  // child
    bool m_bClickAction = false;
};
