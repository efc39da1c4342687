#pragma once
// Panel kinds: one stateless kind object per kind 0..20 (GameStage::s_pPanelDef), answering the
// kind's flags, score and the questions the engine asks about a cell's floor layer.
//
// Thread rules: main thread only.
#include <list>

#include "engine/core/Geometry.h"
#include "puzzle/PuzzleTypes.h"

class Board;
class BoardPanel;

// Kinds whose cell never holds a piece of its own: Empty, Blocked, Factory and the spawners.
inline bool IsPiecelessPanelKind(int kind) {
    return kind == PANEL_EMPTY || kind == PANEL_BLOCKED || kind == PANEL_FACTORY ||
           (kind >= PANEL_CREATOR && kind <= PANEL_CREATOR_BOMB_LAST);
}
// Kinds pieces lie on and flow through (numbers above 20 too); -1 (no panel) is neither.
inline bool IsFlowingPanelKind(int kind) { return kind >= 0 && !IsPiecelessPanelKind(kind); }

// Optional per-cell panel data, owned by its BoardPanel.
struct PANEL_INFO {
    explicit PANEL_INFO(int kind) : ptype(kind) {}
    virtual ~PANEL_INFO() = default;
    int ptype;
};

// Conveyor belt data of one cell. Sides: 0 left, 1 down, 2 right, 3 up.
struct CONVEYOR_PANEL_INFO : PANEL_INFO {
    CONVEYOR_PANEL_INFO() : PANEL_INFO(PANEL_CONVEYOR) {}
    int type = 1;  // 0 open start, 1 belt, 2 open end, 3 loop start, 4 loop end
    int in = 0;
    int out = 0;
};

class PanelDef {
public:
    explicit PanelDef(int kind);
    virtual ~PanelDef();

    virtual bool IsSolid() = 0;
    virtual bool IsFallable() = 0;
    virtual bool IsFillable() = 0;
    virtual bool IsMatchable() = 0;
    virtual bool IsStealable() = 0;
    virtual bool IsSwitchable() = 0;
    virtual bool IsDestroyable(BoardPanel* panel) = 0;
    virtual bool IsSplashHitable() = 0;
    virtual bool IsDestroyablePiece() = 0;
    virtual void FireOnPanelDestroy(BoardPanel* panel);
    virtual void FireOnPanelCreate(BoardPanel* panel);
    // Plays the hit's sound and effect (strength before the hit); returns the seconds the hit
    // waits before it completes.
    virtual float ShowHitEffect(BoardPanel* panel);

    int type;
    bool overPiece = false;
    bool noSprite = false;
    bool hasFloor = false;
    int score = 0;
};

class PanelManager {
public:
    // A new kind object (the caller owns it). A number outside 0..20 gives a BasicPanel that keeps
    // the number as its type.
    static PanelDef* sGetPanelDef(int kind);

    PanelManager() = delete;
};

// The nine answers of a kind whose answers are constants, in the order Solid, Fallable, Fillable,
// Matchable, Stealable, Switchable, Destroyable, Splash-hitable, DestroyablePiece.
#define TOV_PANEL_ANSWERS(sol, fall, fill, match, steal, sw, destr, splash, dpiece) \
    bool IsSolid() override { return sol; }                                         \
    bool IsFallable() override { return fall; }                                     \
    bool IsFillable() override { return fill; }                                     \
    bool IsMatchable() override { return match; }                                   \
    bool IsStealable() override { return steal; }                                   \
    bool IsSwitchable() override { return sw; }                                     \
    bool IsDestroyable(BoardPanel*) override { return destr; }                      \
    bool IsSplashHitable() override { return splash; }                              \
    bool IsDestroyablePiece() override { return dpiece; }

class BasicPanel : public PanelDef {
public:
    explicit BasicPanel(int kind = PANEL_BASIC);
    TOV_PANEL_ANSWERS(false, true, true, true, true, true, false, false, true)
};

class EmptyPanel : public PanelDef {
public:
    EmptyPanel();
    TOV_PANEL_ANSWERS(true, false, false, false, false, false, false, false, false)
};

class BlockedPanel : public PanelDef {
public:
    BlockedPanel();
    TOV_PANEL_ANSWERS(true, false, false, false, false, false, false, false, false)
};

class FrostPanel : public PanelDef {
public:
    FrostPanel();
    TOV_PANEL_ANSWERS(true, false, true, false, false, false, true, true, false)
    float ShowHitEffect(BoardPanel* panel) override;
};

class LockedPanel : public PanelDef {
public:
    LockedPanel();
    TOV_PANEL_ANSWERS(false, true, true, true, true, false, true, false, false)
    float ShowHitEffect(BoardPanel* panel) override;
};

class RockPanel : public PanelDef {
public:
    RockPanel();
    TOV_PANEL_ANSWERS(true, false, false, false, false, false, true, true, false)
    float ShowHitEffect(BoardPanel* panel) override;
};

class SkullPanel : public PanelDef {
public:
    SkullPanel();
    TOV_PANEL_ANSWERS(true, false, false, false, false, false, true, true, false)
    float ShowHitEffect(BoardPanel* panel) override;

    // Skull hits since the last reset (the play controller and the skull phase reset it).
    static int s_iDestroyedCount;
    static void ResetDestroyedCount();
};

class CagePanel : public PanelDef {
public:
    CagePanel();
    TOV_PANEL_ANSWERS(true, false, true, true, false, false, true, false, false)
    float ShowHitEffect(BoardPanel* panel) override;
};

class FactoryPanel : public PanelDef {
public:
    FactoryPanel();
    TOV_PANEL_ANSWERS(true, false, false, false, false, false, false, false, false)
};

class ConveyorPanel : public PanelDef {
public:
    ConveyorPanel();
    TOV_PANEL_ANSWERS(false, true, true, true, true, true, false, false, true)

    // Belt geometry; the cell must hold a conveyor panel. None at a belt's open or loop start
    // (GetPrev), at its open or loop end (GetNext), and for a side outside 0..3.
    static Board* GetPrev(Board* cell);
    static Board* GetNext(Board* cell);
    // The panel picture's position moved one cell towards the in (out) side.
    static void GetInPosition(Board* cell, engine::Vec2& point);
    static void GetOutPosition(Board* cell, engine::Vec2& point);
};

class CreatorPanel : public PanelDef {
public:
    CreatorPanel();
    TOV_PANEL_ANSWERS(true, false, false, false, true, false, false, false, false)
};

// Serves the six spawner kinds 11..16, which differ only in what their cell below spawns.
class CreatorBombPanel : public PanelDef {
public:
    explicit CreatorBombPanel(int kind);
    TOV_PANEL_ANSWERS(true, false, false, false, true, false, false, false, false)
};

// A cake is four quarters: A (17) top-left, B (18) to its right, C (19) below B, D (20) below A.
class CakePanel : public PanelDef {
public:
    bool IsSolid() override { return true; }
    bool IsFallable() override { return false; }
    bool IsFillable() override { return false; }
    bool IsMatchable() override { return false; }
    bool IsStealable() override { return false; }
    bool IsSwitchable() override { return false; }
    // A quarter takes hits only while its strength is above 1.
    bool IsDestroyable(BoardPanel* panel) override;
    bool IsSplashHitable() override { return true; }
    bool IsDestroyablePiece() override { return false; }
    float ShowHitEffect(BoardPanel* panel) override;

    // The cell of quarter `kind` of the cake that `quarter` belongs to (its own cell for a kind
    // outside 17..20); none off the grid.
    static Board* GetCake(BoardPanel* quarter, int kind);
    // Appends the other three quarters' cells in the order A, B, C, D.
    static void GetOtherCakes(BoardPanel* quarter, std::list<Board*>& list);
    // Every other quarter has strength 1 or less.
    static bool IsCakeDestroyable(BoardPanel* quarter);
    // Strength exactly 1 and IsCakeDestroyable.
    static bool IsExplodable(BoardPanel* quarter);

protected:
    explicit CakePanel(int kind);
};

class CakePanelA : public CakePanel {
public:
    CakePanelA();
};
class CakePanelB : public CakePanel {
public:
    CakePanelB();
};
class CakePanelC : public CakePanel {
public:
    CakePanelC();
};
class CakePanelD : public CakePanel {
public:
    CakePanelD();
};
