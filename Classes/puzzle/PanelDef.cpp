/*
 * Builds the kind objects and holds the behaviour that differs between panel kinds: look and
 * score, hit feedback, belt neighbours and cake geometry. Kind objects carry no per-cell data, so
 * the methods work on the BoardPanel or Board passed in and read strength, info and stage from
 * there; the skull counter is the one shared value that changes. Belt and cake queries step
 * between cells with GetDirBoard and use null for a missing neighbour, which callers must check.
 */
#include "puzzle/PanelDef.h"

#include "play/PanelSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GameStage.h"
#include "puzzle/PuzzleLinks.h"

namespace {

// Three bare booleans in a row are easy to swap: Frost's true, false, true, 50 means it lies over
// the piece, has a sprite and a floor, and scores 50.
void SetLook(PanelDef* def, bool overPiece, bool noSprite, bool hasFloor, int score) {
    def->overPiece = overPiece;
    def->noSprite = noSprite;
    def->hasFloor = hasFloor;
    def->score = score;
}

void HitFeedback(BoardPanel* panel, int sound, int breakEffect) {
    puzzle::PlaySound(sound);
    panel->stage->ShowBreakEffect(panel->pt, breakEffect);
}

}  // namespace

PanelDef::PanelDef(int kind) : type(kind) {}
PanelDef::~PanelDef() = default;
void PanelDef::FireOnPanelDestroy(BoardPanel*) {}
void PanelDef::FireOnPanelCreate(BoardPanel*) {}
float PanelDef::ShowHitEffect(BoardPanel*) { return 0.0f; }

PanelDef* PanelManager::sGetPanelDef(int kind) {
    switch (kind) {
        case PANEL_BASIC:
            return new BasicPanel();
        case PANEL_EMPTY:
            return new EmptyPanel();
        case PANEL_BLOCKED:
            return new BlockedPanel();
        case PANEL_FROST:
            return new FrostPanel();
        case PANEL_LOCKED:
            return new LockedPanel();
        case PANEL_ROCK:
            return new RockPanel();
        case PANEL_SKULL:
            return new SkullPanel();
        case PANEL_CAGE:
            return new CagePanel();
        case PANEL_FACTORY:
            return new FactoryPanel();
        case PANEL_CONVEYOR:
            return new ConveyorPanel();
        case PANEL_CREATOR:
            return new CreatorPanel();
        case PANEL_CAKE_A:
            return new CakePanelA();
        case PANEL_CAKE_B:
            return new CakePanelB();
        case PANEL_CAKE_C:
            return new CakePanelC();
        case PANEL_CAKE_D:
            return new CakePanelD();
        default:
            // The spawner kinds share one class, so the number has to be passed on to keep them
            // apart; it ends up in type.
            if (kind >= PANEL_CREATOR_BOMB_FIRST && kind <= PANEL_CREATOR_BOMB_LAST)
                return new CreatorBombPanel(kind);
            return new BasicPanel(kind);
    }
}

BasicPanel::BasicPanel(int kind) : PanelDef(kind) { SetLook(this, false, true, true, 0); }
EmptyPanel::EmptyPanel() : PanelDef(PANEL_EMPTY) { SetLook(this, false, true, false, 0); }
BlockedPanel::BlockedPanel() : PanelDef(PANEL_BLOCKED) { SetLook(this, true, false, true, 0); }

FrostPanel::FrostPanel() : PanelDef(PANEL_FROST) { SetLook(this, true, false, true, 50); }
float FrostPanel::ShowHitEffect(BoardPanel* panel) {
    HitFeedback(panel, SOUND_STONE_CRUSH, 2);
    return 0.0f;
}

LockedPanel::LockedPanel() : PanelDef(PANEL_LOCKED) { SetLook(this, true, false, true, 50); }
float LockedPanel::ShowHitEffect(BoardPanel* panel) {
    HitFeedback(panel, SOUND_CAGE_DESTROY, 0);
    return 0.0f;
}

RockPanel::RockPanel() : PanelDef(PANEL_ROCK) { SetLook(this, false, false, true, 20); }
float RockPanel::ShowHitEffect(BoardPanel* panel) {
    int strength = panel->strength;
    // The strength before the hit picks the effect: 1 gives effect 4 with the crushing sound, 3
    // gives effect 6 with the other sound. At 0 or less nothing is played.
    if (strength <= 0) return 0.0f;
    HitFeedback(panel, strength == 1 ? SOUND_STONE_CRUSH : SOUND_DEFENSE_DESTROY, strength + 3);
    return 0.0f;
}

int SkullPanel::s_iDestroyedCount = 0;
SkullPanel::SkullPanel() : PanelDef(PANEL_SKULL) { SetLook(this, false, false, true, 100); }
float SkullPanel::ShowHitEffect(BoardPanel* panel) {
    HitFeedback(panel, SOUND_DEFENSE_DESTROY, 15);
    // Static, so hits on all skull panels add up in one counter until ResetDestroyedCount.
    s_iDestroyedCount += 1;
    return 0.0f;
}
void SkullPanel::ResetDestroyedCount() { s_iDestroyedCount = 0; }

CagePanel::CagePanel() : PanelDef(PANEL_CAGE) { SetLook(this, true, false, true, 50); }
float CagePanel::ShowHitEffect(BoardPanel* panel) {
    HitFeedback(panel, SOUND_CAGE_DESTROY, 0);
    return 0.0f;
}

FactoryPanel::FactoryPanel() : PanelDef(PANEL_FACTORY) { SetLook(this, false, false, true, 0); }
ConveyorPanel::ConveyorPanel() : PanelDef(PANEL_CONVEYOR) { SetLook(this, false, false, true, 0); }
CreatorPanel::CreatorPanel() : PanelDef(PANEL_CREATOR) { SetLook(this, false, true, false, 0); }
CreatorBombPanel::CreatorBombPanel(int kind) : PanelDef(kind) { SetLook(this, true, false, true, 0); }

// ---- Conveyor belts ------------------------------------------------------------------------------

namespace {

// Belt sides 0 left, 1 down, 2 right, 3 up as BoardDirection codes; 0 for any other side.
int SideDirection(int side) {
    static const int kDirs[4] = {BD_LEFT, BD_DOWN, BD_RIGHT, BD_UP};
    return side >= 0 && side < 4 ? kDirs[side] : BD_NONE;
}

CONVEYOR_PANEL_INFO* BeltInfo(Board* cell) {
    // The ptype test is what makes the downcast below valid; a panel with no info or other info
    // counts as no belt.
    if (!cell || !cell->panel || !cell->panel->info || cell->panel->info->ptype != PANEL_CONVEYOR)
        return nullptr;
    return static_cast<CONVEYOR_PANEL_INFO*>(cell->panel->info);
}

void OffsetTowards(Board* cell, int side, engine::Vec2& point) {
    BoardPanel* panel = cell ? cell->panel : nullptr;
    // Without a panel or picture the point keeps the caller's value, so callers should set it
    // beforehand.
    if (!panel || !panel->panelSpr) return;
    point = panel->panelSpr->getPosition();
    switch (side) {
        case 0:
            point.x -= puzzle::kCellPitch;
            break;
        case 1:
            point.y -= puzzle::kCellPitch;
            break;
        case 2:
            point.x += puzzle::kCellPitch;
            break;
        case 3:
            point.y += puzzle::kCellPitch;
            break;
        // An unknown side, such as the -1 passed for a cell without belt info, leaves the point at
        // the picture's own position.
        default:
            break;
    }
}

}  // namespace

Board* ConveyorPanel::GetPrev(Board* cell) {
    CONVEYOR_PANEL_INFO* info = BeltInfo(cell);
    // Types 0 and 3 begin a belt, so they have no previous cell, whatever their in side says.
    if (!info || info->type == 0 || info->type == 3) return nullptr;
    return cell->GetDirBoard(SideDirection(info->in));
}

Board* ConveyorPanel::GetNext(Board* cell) {
    CONVEYOR_PANEL_INFO* info = BeltInfo(cell);
    // Types 2 and 4 end a belt; the step from a loop's end back to its start is not given here.
    if (!info || info->type == 2 || info->type == 4) return nullptr;
    return cell->GetDirBoard(SideDirection(info->out));
}

void ConveyorPanel::GetInPosition(Board* cell, engine::Vec2& point) {
    CONVEYOR_PANEL_INFO* info = BeltInfo(cell);
    OffsetTowards(cell, info ? info->in : -1, point);
}

void ConveyorPanel::GetOutPosition(Board* cell, engine::Vec2& point) {
    CONVEYOR_PANEL_INFO* info = BeltInfo(cell);
    OffsetTowards(cell, info ? info->out : -1, point);
}

// ---- Cakes ---------------------------------------------------------------------------------------

CakePanel::CakePanel(int kind) : PanelDef(kind) { SetLook(this, false, false, true, 50); }
CakePanelA::CakePanelA() : CakePanel(PANEL_CAKE_A) {}
CakePanelB::CakePanelB() : CakePanel(PANEL_CAKE_B) {}
CakePanelC::CakePanelC() : CakePanel(PANEL_CAKE_C) {}
CakePanelD::CakePanelD() : CakePanel(PANEL_CAKE_D) {}

bool CakePanel::IsDestroyable(BoardPanel* panel) { return panel && panel->strength > 1; }

float CakePanel::ShowHitEffect(BoardPanel* panel) {
    // With this quarter at 1 and the others no higher, a hit plays and collects nothing here. A
    // quarter at 2 gives feedback and counts one towards the cake goal.
    if (panel->strength == 1 && IsCakeDestroyable(panel)) return 0.0f;
    HitFeedback(panel, SOUND_STONE_CRUSH, 1);
    panel->stage->CollectType(panel->board, MISSION_CAKE, 1);
    return 0.0f;
}

// Works in two steps: from the quarter's own kind back to the top-left cell, then out to the
// wanted quarter. From a C at column 4, row 6 (rows counted downwards), the root is column 3, row
// 5, and B is column 4, row 5. If the root is off the grid, all four cake kinds give null, even
// the quarter's own.
Board* CakePanel::GetCake(BoardPanel* quarter, int kind) {
    Board* own = quarter->board;
    Board* root = own;
    switch (quarter->def->type) {
        case PANEL_CAKE_B:
            root = own->GetDirBoard(BD_LEFT);
            break;
        case PANEL_CAKE_C:
            root = own->GetDirBoard(BD_UP_LEFT);
            break;
        case PANEL_CAKE_D:
            root = own->GetDirBoard(BD_UP);
            break;
        default:
            break;
    }
    switch (kind) {
        case PANEL_CAKE_A:
            return root;
        case PANEL_CAKE_B:
            return root ? root->GetDirBoard(BD_RIGHT) : nullptr;
        case PANEL_CAKE_C:
            return root ? root->GetDirBoard(BD_DOWN_RIGHT) : nullptr;
        case PANEL_CAKE_D:
            return root ? root->GetDirBoard(BD_DOWN) : nullptr;
        default:
            return own;
    }
}

void CakePanel::GetOtherCakes(BoardPanel* quarter, std::list<Board*>& list) {
    // Relies on the four cake kinds being consecutive numbers; from C the list gets A, B and D.
    for (int k = PANEL_CAKE_A; k <= PANEL_CAKE_D; ++k) {
        if (k == quarter->def->type) continue;
        // A quarter off the grid (a damaged level) is left out rather than handed on as none.
        if (Board* cell = GetCake(quarter, k)) list.push_back(cell);
    }
}

bool CakePanel::IsCakeDestroyable(BoardPanel* quarter) {
    std::list<Board*> others;
    GetOtherCakes(quarter, others);
    for (Board* cell : others) {
        // A cell without a panel does not hold the cake back. Strengths 1, 0 and 1 pass, while a
        // single 2 fails.
        if (cell->panel && cell->panel->strength > 1) return false;
    }
    return true;
}

bool CakePanel::IsExplodable(BoardPanel* quarter) {
    return quarter->strength == 1 && IsCakeDestroyable(quarter);
}
