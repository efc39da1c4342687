#pragma once
// Panel views: a sprite of the panel's picture (DataMgr::GetPanelFileName of its kind and
// strength) for one board cell, placed by the stage above or below the pieces. Kinds with looks of
// their own: the lock turned by the cell's drop direction, the breathing skull, the factory with
// its turning wheel, the conveyor belt (straight or corner, turned by its sides, with its "on"
// overlay) and the cake quarters with their layers. A change of strength or kind is shown by a new
// view, never by changing one.
//
// A picture that cannot be had gives an empty sprite, never none.
//
// Ownership: sGetPanelSpr hands its caller the one reference; the caller adds the view to a layer
// and gives the reference up. Thread rules: main thread only.
#include <string>

#include "engine/ui/Sprite.h"

struct PANEL_INFO;

class PanelSpr : public engine::Sprite {
public:
    explicit PanelSpr(const std::string& picture);
    // Called once after the view has been placed; info may be none.
    virtual void UpdatePanel(PANEL_INFO* info);

protected:
    // The picture as a child at the centre of this one (an empty sprite when it cannot be had).
    engine::Sprite* AddCentred(const std::string& picture);
};

class LockedSpr : public PanelSpr {
public:
    // Turned by the drop direction: down 0, up 180, right 270, left 90 degrees.
    LockedSpr(const std::string& picture, int dropDir);
};

class SkullSpr : public PanelSpr {
public:
    // After [0, 1) s, breathes for ever: wait d + 0.5 s, squash to y 0.88 in d, back in d, where d
    // is drawn once in [1.0, 1.1) s.
    explicit SkullSpr(const std::string& picture);
};

class FactorySpr : public PanelSpr {
public:
    // The wheel "panel/creator_2.png" turns 360 degrees every 2 s at the centre.
    explicit FactorySpr(const std::string& picture);
    engine::Sprite* wheel = nullptr;
};

class ConveyorSpr : public PanelSpr {
public:
    explicit ConveyorSpr(const std::string& picture);
    // From the conveyor information's in and out sides (0 left, 1 down, 2 right, 3 up): the
    // straight or corner picture, its flip and turn, and the hidden overlay. No information:
    // nothing changes and there is no overlay.
    void UpdatePanel(PANEL_INFO* info) override;
    // Shows or hides the overlay (nothing without one).
    void SetOn(bool on);

    engine::Sprite* on = nullptr;
};

class CakeSpr : public PanelSpr {
public:
    // Strength 2 adds the layer 2 x kind - 32, strength 3 that one and then 2 x kind - 33 on top.
    CakeSpr(const std::string& picture, int kind, int strength);
    engine::Sprite* layers[2] = {nullptr, nullptr};
};

class PanelSprManager {
public:
    static PanelSpr* sGetPanelSpr(int kind, int strength, int dropDir);

    PanelSprManager() = delete;
};
