// When the goal pieces may appear: each kind's spawn test and its two per-turn hooks. The move
// counters run across turns; the budgets are renewed each time the board comes to rest; the counts
// follow the pieces through their create and destroy bookkeeping.
#include <algorithm>

#include "puzzle/GameStage.h"
#include "puzzle/PieceKinds.h"
#include "puzzle/StageMission.h"

namespace {

// The standard rule of the kinds with an "enable" record, for either spawn record type.
template <class Record>
void CountMove(const stEnablePiece& s, Record& r) {
    if (r.count < s.max) r.moveCounter += 1;
}

template <class Record>
void RenewTurn(int budget, int per, Record& r) {
    r.budget = budget;
    if (r.moveCounter >= per && r.spawned) {
        r.moveCounter = 0;
        r.spawned = false;
    }
}

template <class Record>
bool StandardChance(const stEnablePiece& s, Record& r) {
    if (r.moveCounter < s.per) return false;
    if (r.count >= std::max(s.max, 1)) return false;
    // Below the minimum the board is refilled whatever the budget says.
    if (r.count >= std::max(s.min, 1)) {
        if (r.budget <= 0) return false;
    }
    r.budget -= 1;
    r.spawned = true;
    return true;
}

// The kind may appear at the top of `column` when its group allows the column and its record
// allows it now; the chance is used only where the kind may appear.
PieceDef* Spawnable(PieceDef* kind, GameStage* stage, int column, int group, bool enabled) {
    if (column < 0 || column >= puzzle::kGridSize || !stage->spawnFlags[group][column] || !enabled)
        return nullptr;
    return kind->IsChanceOfSpawn(stage) ? kind : nullptr;
}

}  // namespace

// ---- The standard rule ----------------------------------------------------------------------------

#define TOV_STANDARD_SPAWN(Class, Enable, Record, Group)                                     \
    void Class::sOnPlayerMove(GameStage* stage) { CountMove(stage->Enable, stage->Record); } \
    PieceDef* Class::GetSpawnableDefinition(GameStage* stage, int column) {                  \
        return Spawnable(this, stage, column, Group, stage->Enable.enable);                  \
    }

TOV_STANDARD_SPAWN(TimeBombPiece, timebombEnable, timebombSpawnState, SPAWN_TIMEBOMB)
TOV_STANDARD_SPAWN(SpiralPiece, spiralEnable, spiralSpawnState, SPAWN_SPIRAL)
TOV_STANDARD_SPAWN(MysteryPiece, mysteryEnable, mysterySpawnState, SPAWN_MYSTERY)
TOV_STANDARD_SPAWN(ChameleonPiece, cameleonEnable, chameleonSpawnState, SPAWN_CHAMELEON)
TOV_STANDARD_SPAWN(CookiePiece, cookieEnable, cookieSpawnState, SPAWN_COOKIE)
TOV_STANDARD_SPAWN(BottlePiece, bottleEnable, bottleSpawnState, SPAWN_BOTTLE)

#undef TOV_STANDARD_SPAWN

#define TOV_STANDARD_TURN(Class, Enable, Record)                                       \
    void Class::sOnBoardStable(GameStage* stage) {                                     \
        RenewTurn(std::max(stage->Enable.spawn, 1), stage->Enable.per, stage->Record); \
    }                                                                                  \
    bool Class::IsChanceOfSpawn(GameStage* stage) { return StandardChance(stage->Enable, stage->Record); }

TOV_STANDARD_TURN(TimeBombPiece, timebombEnable, timebombSpawnState)
TOV_STANDARD_TURN(MysteryPiece, mysteryEnable, mysterySpawnState)
TOV_STANDARD_TURN(ChameleonPiece, cameleonEnable, chameleonSpawnState)
TOV_STANDARD_TURN(CookiePiece, cookieEnable, cookieSpawnState)
TOV_STANDARD_TURN(BottlePiece, bottleEnable, bottleSpawnState)

#undef TOV_STANDARD_TURN

// A spiral destroyed in this turn keeps new spirals away until the board has come to rest.
void SpiralPiece::sOnBoardStable(GameStage* stage) {
    stage->spiralSpawnState.destroyed = false;
    RenewTurn(std::max(stage->spiralEnable.spawn, 1), stage->spiralEnable.per, stage->spiralSpawnState);
}

bool SpiralPiece::IsChanceOfSpawn(GameStage* stage) {
    if (stage->spiralSpawnState.destroyed) return false;
    return StandardChance(stage->spiralEnable, stage->spiralSpawnState);
}

// ---- Monkeys: one a turn, never more than the monkey goal still needs ------------------------------

void MonkeyPiece::sOnPlayerMove(GameStage* stage) {
    stSpawnState& r = stage->monkeySpawnState;
    if (r.count < stage->monkeyMax) r.moveCounter += 1;
}

void MonkeyPiece::sOnBoardStable(GameStage* stage) {
    RenewTurn(1, stage->monkeyPer, stage->monkeySpawnState);
}

bool MonkeyPiece::IsChanceOfSpawn(GameStage* stage) {
    stSpawnState& r = stage->monkeySpawnState;
    if (r.moveCounter < stage->monkeyPer) return false;
    if (r.count >= std::max(stage->monkeyMax, 0)) return false;
    const StageMission* m = stage->mission;
    if (m->monkeyGoalIndex != -1 && r.count + m->GetCurrentMonkey() >= m->GetCollectMonkey()) return false;
    if (r.budget <= 0) return false;
    r.budget -= 1;
    r.spawned = true;
    return true;
}

// ---- Treasures: only on a treasure mission, each kind up to its goal --------------------------------

void TreasurePiece::sOnPlayerMove(GameStage* stage) {
    const StageMission* m = stage->mission;
    if (!m->IsTreasureMission()) return;
    if (stage->GetTreasurePieceTotalCount() < m->maxTreasureOnScreen)
        stage->treasureSpawnState.moveCounter += 1;
}

void TreasurePiece::sOnBoardStable(GameStage* stage) {
    const StageMission* m = stage->mission;
    if (!m->IsTreasureMission()) return;
    RenewTurn(std::max(m->spawnTreasure, 1), m->movePerTreasure, stage->treasureSpawnState);
}

PieceDef* TreasurePiece::GetSpawnableDefinition(GameStage* stage, int column) {
    return Spawnable(this, stage, column, SPAWN_TREASURE, true);
}

bool TreasurePiece::IsChanceOfSpawn(GameStage* stage) {
    const StageMission* m = stage->mission;
    stTreasureSpawnState& r = stage->treasureSpawnState;
    if (!m->IsTreasureMission()) return false;
    if (r.moveCounter < m->movePerTreasure) return false;
    if (stage->GetTreasurePieceTotalCount() >= std::max(m->maxTreasureOnScreen, 1)) return false;
    if (!CanSpawn(stage)) return false;
    if (r.budget <= 0) return false;
    r.budget -= 1;
    r.spawned = true;
    return true;
}
