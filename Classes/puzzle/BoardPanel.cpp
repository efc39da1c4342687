/*
 * Keeps one cell's panel, its pictures and its strength in step. The constructor and Reset both go
 * through GiveKind, which swaps the kind between the old kind's destroy hook and the new kind's
 * create hook and has ChangePanel rebuild the pictures. Destroy lowers the strength at once, then
 * leaves the goal count and the new look to Invalidate, directly or after the hit effect's wait.
 */
#include "puzzle/BoardPanel.h"

#include <utility>

#include "play/PanelSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/GameStage.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

namespace {

// The obstacle goal a panel kind counts per strength level; -1 for kinds without one.
int ObstacleGoal(int kind) {
    switch (kind) {
        case PANEL_FROST:
            return MISSION_FROST;
        case PANEL_ROCK:
            return MISSION_ROCK;
        case PANEL_SKULL:
            return MISSION_SKULL;
        case PANEL_CAGE:
            return MISSION_CAGE;
        default:
            return -1;
    }
}

}  // namespace

// def starts null so that GiveKind fires no destroy hook for the first kind.
BoardPanel::BoardPanel(Board* cell, PanelDef* kind, int s, PANEL_INFO* newInfo)
    : board(cell), stage(cell->stage), def(nullptr), pt(&cell->pt) {
    GiveKind(kind, s, newInfo);
}

// The views belong to the board layer and go with it.
BoardPanel::~BoardPanel() { delete info; }

void BoardPanel::Reset(PanelDef* kind, int s, PANEL_INFO* newInfo) {
    // newInfo must not be the info already held, which is deleted here before GiveKind stores the
    // new pointer.
    delete info;
    info = nullptr;
    GiveKind(kind, s, newInfo);
}

void BoardPanel::GiveKind(PanelDef* kind, int s, PANEL_INFO* newInfo) {
    // The old kind's hook still sees the old def and strength, so it must run before the
    // assignments below.
    if (def) def->FireOnPanelDestroy(this);
    def = kind;
    info = newInfo;
    // A kind with a picture gets at least 0, so -1 becomes 0; a kind without one keeps the number
    // as given.
    strength = (!kind || kind->noSprite || s >= 1) ? s : 0;
    ChangePanel();
    if (def) def->FireOnPanelCreate(this);
}

void BoardPanel::RemoveViews() {
    puzzle::RemovePicture(panelSpr);
    puzzle::RemovePicture(floorSpr);
}

void BoardPanel::ChangePanel() {
    RemoveViews();
    if (!def) return;
    if (def->hasFloor) CreateDefaultPanel();
    if (def->noSprite) return;
    // The picture depends on type, strength and drop direction, so a change to one of them shows
    // only after another call of ChangePanel.
    panelSpr = PanelSprManager::sGetPanelSpr(def->type, strength, board->dropDir);
    stage->AddPanel(this, def->overPiece);
    panelSpr->UpdatePanel(info);
}

void BoardPanel::CreateDefaultPanel() {
    floorSpr = puzzle::MakePicture(puzzle::DefaultPanelFileName(board->id));
    stage->AddDefaultPanel(this);
}

// A panel without a kind answers no to each of these questions.
bool BoardPanel::IsFillable() { return def && def->IsFillable(); }
bool BoardPanel::IsSwitchable() { return def && def->IsSwitchable(); }
bool BoardPanel::IsMatchable() { return def && def->IsMatchable(); }
bool BoardPanel::IsDestroyablePiece() { return def && def->IsDestroyablePiece(); }
bool BoardPanel::IsStealable() { return def && def->IsStealable(); }
bool BoardPanel::IsFallable() { return def && def->IsFallable(); }
bool BoardPanel::IsDestroyable() { return def && def->IsDestroyable(this); }
bool BoardPanel::IsSplashHitable() { return def && def->IsSplashHitable(); }
// Relies on the cake kinds from A to D having consecutive numbers.
bool BoardPanel::IsPndTypeCake() { return def && def->type >= PANEL_CAKE_A && def->type <= PANEL_CAKE_D; }

int BoardPanel::Destroy(bool noScore, bool force, std::function<void(bool)> done) {
    if (!def || (!force && !def->IsDestroyable(this))) {
        if (done) done(false);
        return 0;
    }
    // This hit's kind and strength are kept in locals because completion may run later, when
    // another hit has changed the members.
    PanelDef* kind = def;
    float wait = kind->ShowHitEffect(this);
    int strengthBefore = strength;
    // Lowered before the wait, so a second hit meanwhile starts from the new value: from strength
    // 2, two quick hits carry 2 and 1 as strengthBefore and count the goal twice.
    strength -= 1;
    int score = kind->score;
    auto complete = [this, kind, strengthBefore, noScore, score, done = std::move(done)]() {
        Invalidate(kind, strengthBefore);
        if (!noScore && score >= 1) stage->IncreaseScoreStage(score, pt, COLOR_NONE);
        if (done) done(true);
    };
    if (wait > 0.0f) {
        // The closure holds this panel, which must still exist when the wait ends.
        puzzle::RunAfter(board, wait, std::move(complete));
    } else {
        complete();
    }
    return score;
}

void BoardPanel::Invalidate(PanelDef* kind, int strengthBefore) {
    // A hit on a panel already at 0 counts for no goal; an obstacle of strength 3 counts 1 for
    // each of its three hits.
    if (kind && strengthBefore >= 1) {
        int goal = ObstacleGoal(kind->type);
        if (goal >= 0) stage->CollectType(board, goal, 1);
    }
    if (strength >= 1) {
        ChangePanel();
        return;
    }
    // A worn-out obstacle is a plain floor; whatever it protected is free now.
    def = GameStage::s_pPanelDef[PANEL_BASIC];
    ChangePanel();
}
