#pragma once
// Panel views, in their first form: engine nodes carrying a panel's kind, strength and picture
// name. A change of strength or kind is shown by a new view, never by changing one. The kind
// classes and their looks come with the full views.
//
// Ownership: sGetPanelSpr hands its caller the one reference; the caller adds the view to a layer
// and gives the reference up. Thread rules: main thread only.
#include <string>

#include "engine/core/Node.h"

struct PANEL_INFO;

class PanelSpr : public engine::Node {
public:
    PanelSpr(const std::string& picture, int kind, int strength);
    // Called once after the view has been placed; info may be none.
    virtual void UpdatePanel(PANEL_INFO* info);

    std::string picture;
    int kind;
    int strength;
};

// A conveyor belt cell; it runs while its belt moves.
class ConveyorSpr : public PanelSpr {
public:
    ConveyorSpr(const std::string& picture, int kind, int strength);
    void SetOn(bool on);

    bool on = false;
};

class PanelSprManager {
public:
    static PanelSpr* sGetPanelSpr(int kind, int strength, int dropDir);

    PanelSprManager() = delete;
};
