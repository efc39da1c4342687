// The last obstacle phases of a turn: chameleons change colour, monkeys climb one cell (or leave
// the board), a new monkey may appear, time bombs count down and the water rises for destroyed
// bottles. Each phase switches the turn machine on itself; a phase that starts animations counts
// them and is called again until they have ended.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/PieceKinds.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "skeleton/SkeletonNode.h"

namespace {

constexpr float kJumpLift = 0.2f;
constexpr float kMonkeyFlight = 0.3f;
constexpr float kOtherFlight = 0.2f;
constexpr float kMonkeyGrow = 0.5f;
constexpr float kWarningPeak = 1.2f;
constexpr float kWarningRise = 0.2f;
constexpr float kWarningHold = 0.1f;
constexpr int kZWarning = 6;
// Draws of an unused spawn cell before the lowest unused one is taken instead.
constexpr int kSpawnCellDrawLimit = 1000;

template <class Fn>
void ForEachCell(GameStage* stage, Fn fn) {
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) fn(stage->GetBoard(x, y));
    }
}

bool IsStealablePanel(Board* cell) { return cell->panel && cell->panel->IsStealable(); }

void PlaceAtCentre(GameStage* stage, Board* cell) {
    if (!cell->IsFilled() || !cell->piece->sprite) return;
    engine::Vec2 centre = stage->PositionForBoard(&cell->pt);
    cell->piece->sprite->setPosition(centre.x, centre.y);
}

// A time-bomb view counts only while it stands on the board: a view already taken off (its piece
// destroyed, its view kept for an effect) is never counted down and never explodes.
bool OnBoard(TimeBombSpr* view) { return view->registered && view->getParent() != nullptr; }

}  // namespace

// ---- Chameleons ----------------------------------------------------------------------------------

void GameStage::Chameleon() {
    if (chameleonAnims > 0) return;
    if (chameleonChanged) {
        chameleonChanged = false;
        ChangeTurnState(GM_STATE_MONKEYJUMP::Instance());
        return;
    }
    if (unstableCount > 0) return;
    bool started = false;
    ForEachCell(this, [&](Board* cell) {
        if (cell->GetPDType() != PIECE_CHAMELEON) return;
        chameleonAnims += 1;
        started = true;
        ChameleonPiece::Change(cell->piece, [this, cell]() {
            chameleonAnims -= 1;
            cell->SetNeedMatchCheck(true);
        });
    });
    if (started) {
        chameleonChanged = true;
        return;
    }
    ChangeTurnState(GM_STATE_MONKEYJUMP::Instance());
}

// ---- Monkeys climbing ----------------------------------------------------------------------------

Board* GameStage::GetMonkeyTopBoard(Board* cell) {
    Board* up = cell->GetDirBoard(BD_UP);
    while (up && up->GetPndType() == PANEL_EMPTY) up = up->GetDirBoard(BD_UP);
    return up;
}

void GameStage::MonkeyJump() {
    if (monkeyJumpAnims > 0) return;
    if (monkeyJumpBusy) {
        monkeyJumpBusy = false;
        ChangeTurnState(GM_STATE_MONKEYSPAWN::Instance());
        return;
    }
    if (unstableCount > 0) return;
    monkeyEscaped = false;
    bool started = false;
    // From the top row down; pieces change cells only when a jump ends, so a monkey under another
    // stays this turn.
    for (int y = puzzle::kGridSize - 1; y >= 0; --y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) {
            Board* cell = cells[x][y];
            if (cell->GetPDType() != PIECE_MONKEY || !IsStealablePanel(cell)) continue;
            Board* up = GetMonkeyTopBoard(cell);
            if (!up) {
                StartJumpOutMonkey(cell);
                started = true;
                continue;
            }
            int above = up->GetPDType();
            if (above >= 0 && above != PIECE_MONKEY && above != PIECE_FROG && IsStealablePanel(up)) {
                StartJumpMonkey(cell, up);
                started = true;
            }
        }
    }
    if (started) {
        monkeyJumpBusy = true;
        return;
    }
    ChangeTurnState(GM_STATE_MONKEYSPAWN::Instance());
}

void GameStage::StartJumpMonkey(Board* monkeyCell, Board* upperCell) {
    monkeyJumpAnims += 1;
    monkeyCell->SetBoardState(BOARD_BUSY);
    upperCell->SetBoardState(BOARD_BUSY);
    if (PieceSpr* monkey = monkeyCell->piece->sprite) {
        monkey->JumpMotion();
        puzzle::RunMoveTo(monkey, PositionForBoard(&upperCell->pt), kMonkeyFlight, kJumpLift, nullptr);
    }
    if (PieceSpr* other = upperCell->piece->sprite) {
        puzzle::RunMoveTo(other, PositionForBoard(&monkeyCell->pt), kOtherFlight, kJumpLift,
                          [other]() { other->JellyMotion(); });
    }
    // The swap of the two pieces is timed on the cell, so it happens whatever becomes of the views.
    puzzle::RunAfter(monkeyCell, kJumpLift + kMonkeyFlight,
                     [this, monkeyCell, upperCell]() { EndJumpMonkey(monkeyCell, upperCell); });
    puzzle::PlaySound(SOUND_MONKEY_JUMP);
}

void GameStage::EndJumpMonkey(Board* monkeyCell, Board* upperCell) {
    GamePiece* monkey = monkeyCell->piece;
    monkeyCell->ChangeGamePiece(upperCell->piece, false);
    upperCell->ChangeGamePiece(monkey, false);
    for (Board* cell : {monkeyCell, upperCell}) {
        PlaceAtCentre(this, cell);
        cell->SetBoardState(BOARD_STABLE);
        cell->SetNeedMatchCheck(true);
    }
    monkeyJumpAnims -= 1;
}

void GameStage::StartJumpOutMonkey(Board* monkeyCell) {
    monkeyJumpAnims += 1;
    monkeyCell->SetBoardState(BOARD_BUSY);
    if (PieceSpr* monkey = monkeyCell->piece->sprite) {
        monkey->JumpMotion();
        engine::Vec2 above = PositionForBoard(&monkeyCell->pt);
        above.y += static_cast<float>(puzzle::kCellPitch);
        puzzle::RunMoveTo(monkey, above, kMonkeyFlight, kJumpLift, nullptr);
    }
    puzzle::RunAfter(monkeyCell, kJumpLift + kMonkeyFlight,
                     [this, monkeyCell]() { EndJumpOutMonkey(monkeyCell); });
}

void GameStage::EndJumpOutMonkey(Board* monkeyCell) {
    if (monkeyCell->piece) monkeyCell->piece->Remove();
    monkeyEscaped = true;
    puzzle::PlaySound(SOUND_MONKEY_GOAL);
    monkeyCell->SetBoardState(BOARD_STABLE);
    monkeyCell->SetNeedDropCheck(true);
    monkeyJumpAnims -= 1;
    monkeySpawnState.count -= 1;
}

// ---- A new monkey ----------------------------------------------------------------------------------

void GameStage::MonkeySpawn() {
    if (monkeySpawnAnims >= 1) return;
    if (monkeySpawnBusy) {
        monkeySpawnBusy = false;
        waitTime = 0.0f;
        ChangeTurnState(GM_STATE_WAIT_STABLE::Instance());
        return;
    }
    if (unstableCount >= 1) return;
    const int n = static_cast<int>(monkeySpawnBoards.size());
    bool placed = false;
    if (n > 0 && s_pPieceDef[PIECE_MONKEY]->IsChanceOfSpawn(this)) {
        monkeySpawnUsed.reset(new bool[static_cast<size_t>(n)]());
        // Every spawn cell is examined once, in random order.
        for (int examined = 0; examined < n && !placed; ++examined) {
            int r = rand() % n;
            for (int draws = 1; monkeySpawnUsed[static_cast<size_t>(r)]; ++draws) {
                if (draws >= kSpawnCellDrawLimit) {
                    r = 0;
                    while (monkeySpawnUsed[static_cast<size_t>(r)]) ++r;
                    break;
                }
                r = rand() % n;
            }
            monkeySpawnUsed[static_cast<size_t>(r)] = true;
            Board* cell = monkeySpawnBoards[static_cast<size_t>(r)];
            int kind = cell->GetPDType();
            if (cell->GetPndType() != PANEL_BASIC || kind < 0 || kind == PIECE_MONKEY || kind == PIECE_FROG ||
                kind == PIECE_BOTTLE || !cell->IsStable()) {
                continue;
            }
            cell->piece->def->CollectPiece(cell);
            cell->ResetPiece(s_pPieceDef[PIECE_MONKEY], GetRandomColorIndex(-1), true, true, false);
            cell->SetBoardState(BOARD_BUSY);
            monkeySpawnAnims += 1;
            ShowMonkeySpawnEffect(cell);
            puzzle::PlaySound(SOUND_MONKEY_JUMP);
            placed = true;
        }
    }
    if (placed) {
        monkeySpawnBusy = true;
        return;
    }
    GetNextExecute();
}

void GameStage::ShowMonkeySpawnEffect(Board* cell) {
    if (cell->piece->sprite) puzzle::RunGrow(cell->piece->sprite, kMonkeyGrow, [] {});
    puzzle::RunAfter(cell, kMonkeyGrow, [this, cell]() { EndShowMonkeySpawnEffect(cell); });
}

void GameStage::EndShowMonkeySpawnEffect(Board* cell) {
    monkeySpawnAnims -= 1;
    if (cell->IsFilled() && cell->piece->sprite) cell->piece->sprite->setScale(1.0f);
    cell->SetBoardState(BOARD_STABLE);
    cell->SetNeedMatchCheck(true);
}

// ---- Time bombs ------------------------------------------------------------------------------------

void GameStage::OnPlayerMoveTimeBomb() {
    // A view counting down may change the list; walk a copy and skip views that left it.
    std::vector<TimeBombSpr*> views = timeBombSprs;
    for (TimeBombSpr* view : views) {
        if (std::find(timeBombSprs.begin(), timeBombSprs.end(), view) == timeBombSprs.end()) continue;
        if (OnBoard(view)) view->OnPlayerMove();
    }
}

void GameStage::CheckTimeBombExplode() {
    if (bombAnimCount > 0) return;
    bombExploded = false;
    for (TimeBombSpr* view : timeBombSprs)
        bombExploded = bombExploded || (OnBoard(view) && view->countdown < 1);
    GetNextExecute();
}

void GameStage::AnimationBombDanger(TimeBombSpr* view) {
    bombAnimCount += 1;
    auto* warning = new TimeBombSpr(this, PIECE_TIME_BOMB, view->colour, false);
    warning->SetTimeBombTime(view->countdown);
    engine::Vec2 at = view->getPosition();
    warning->setPosition(at.x, at.y);
    // The copy's picture pulses inside the copy's own pulse.
    if (warning->skeletonNode)
        puzzle::RunPulse(warning->skeletonNode, kWarningPeak, kWarningRise, kWarningHold, nullptr);
    puzzle::RunPulse(warning, kWarningPeak, kWarningRise, kWarningHold, [this, warning]() {
        EndAnimationBombDanger();
        puzzle::RemoveFromParent(warning);
    });
    puzzle::AdoptChild(boardLayer, warning, kZWarning);
    puzzle::PlaySound(SOUND_TIMEBOMB_TICKING);
}

void GameStage::EndAnimationBombDanger() {
    if (bombAnimCount > 0) bombAnimCount -= 1;
}

// ---- Bottles ---------------------------------------------------------------------------------------

void GameStage::Bottle() {
    OceanWaterUp(bottleRise, false);
    bottleRise = 0;
    GetNextExecute();
}
