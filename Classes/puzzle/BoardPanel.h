#pragma once
// The panel of one cell: its kind object, strength, views and optional info. It forwards the
// engine's questions to its kind and takes hits: each accepted hit lowers the strength by one,
// counts the obstacle goal and, at strength 0 or below, turns the panel into a Basic panel.
//
// Ownership: owns info; the views are children of the stage's board layer. The cell owns the
// panel. Thread rules: main thread only.
#include <functional>

#include "puzzle/PuzzleTypes.h"

class Board;
class GameStage;
class PanelDef;
class PanelSpr;
struct PANEL_INFO;
namespace engine {
class Node;
}

class BoardPanel {
public:
    // Takes ownership of info.
    BoardPanel(Board* cell, PanelDef* kind, int strength, PANEL_INFO* info);
    virtual ~BoardPanel();

    // Gives the panel another kind, strength and info (the old info is deleted; info is taken).
    void Reset(PanelDef* kind, int strength, PANEL_INFO* info);
    // Rebuilds the floor tile and the panel picture for the current kind and strength.
    void ChangePanel();
    void CreateDefaultPanel();

    bool IsFillable();
    bool IsSwitchable();
    bool IsMatchable();
    bool IsDestroyablePiece();
    bool IsStealable();
    bool IsFallable();
    bool IsDestroyable();
    bool IsSplashHitable();
    bool IsPndTypeCake();

    // One hit; returns the kind's score whether or not noScore is set. done(hit) runs once:
    // false when the kind refused the hit (nothing changed).
    int Destroy(bool noScore, bool force, std::function<void(bool)> done);
    // The goal count and the change of picture or kind after a hit.
    void Invalidate(PanelDef* kind, int strengthBefore);

    Board* board;
    GameStage* stage;
    PanelDef* def;
    int strength = 0;
    engine::Node* floorSpr = nullptr;
    PanelSpr* panelSpr = nullptr;
    PT* pt;
    PANEL_INFO* info = nullptr;

private:
    void GiveKind(PanelDef* kind, int strength, PANEL_INFO* info);
    void RemoveViews();
};
