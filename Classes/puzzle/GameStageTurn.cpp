// The end of a turn: the decision that picks what follows the obstacle phases, the wait for the
// goal icons, the time-bomb end and the continue.
#include <vector>

#include "play/GameScene.h"
#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/StageMission.h"

namespace {
constexpr float kExplosionDelay = 1.0f;
constexpr int kContinueBombMoves = 5;
constexpr float kExplosionTime = 1.0f;
constexpr const char* kExplosionParticle = "particle/p_timebomb.plist";
constexpr const char* kExplosionParticle2 = "particle/p_timebomb2.plist";
}  // namespace

// The first test that holds decides. Goals met on this move come before a time bomb or a monkey.
void GameStage::GetNextExecute() {
    GameManager* controller = GameManager::s_pGM;
    if (IsCollectTreasure() || needMatchCount >= 1) {
        waitTime = 0.0f;
        ChangeTurnState(GM_STATE_WAIT_STABLE::Instance());
        return;
    }
    // While a bottle is pending the goals are not tested.
    if (!bottlePending && ((controller && controller->celebrated) || mission->IsMissionClear())) {
        ChangeTurnState(GM_STATE_WAIT_MISSION_END::Instance());
        return;
    }
    if (timeBombPending) {
        ChangeTurnState(GM_STATE_TIMEBOMB::Instance());
        return;
    }
    if (bottlePending) {
        bottlePending = false;
        ChangeTurnState(GM_STATE_BOTTLE::Instance());
        return;
    }
    int fail = FAIL_NO_MOVES;
    if (bombExploded) {
        fail = FAIL_TIME_BOMB;
    } else if (monkeyEscaped) {
        fail = FAIL_MONKEY;
    } else if (controller && controller->usedMove != controller->totalMove) {
        ChangeTurnState(GM_STATE_DETECT_SWAP::Instance());
        return;
    }
    if (controller) controller->failKind = fail;
    ChangeTurnState(GM_STATE_FAIL::Instance());
}

// The stage is cleared once the last goal icon has landed.
void GameStage::WaitMissionEnd() {
    if (mission->GetMissionWaitCount() != 0) return;
    if (GameManager::s_pGM) GameManager::s_pGM->ClearGameStage();
}

// ---- Time-bomb end and continue ------------------------------------------------------------------

void GameStage::StartExplosion() {
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) {
            Board* cell = cells[x][y];
            if (cell->GetPDType() != PIECE_TIME_BOMB || cell->piece->GetTimeBombTime() >= 1) continue;
            ShowEffectDestroy(kExplosionParticle, &cell->pt, 1.0f, kExplosionTime, false);
            ShowEffectDestroy(kExplosionParticle2, &cell->pt, 1.0f, kExplosionTime, false);
        }
    }
    puzzle::RunAfter(this, kExplosionDelay, [this] {
        GameManager* controller = GameManager::s_pGM;
        if (scene && controller) scene->ShowFailPopup(controller->failKind);
    });
    puzzle::PlaySound(SOUND_TIMEBOMB_EXPLODE);
    StartShakeAction();
}

void GameStage::ContinueGame() {
    if (bombExploded) {
        for (int y = 0; y < puzzle::kGridSize; ++y) {
            for (int x = 0; x < puzzle::kGridSize; ++x) {
                Board* cell = cells[x][y];
                if (cell->GetPDType() != PIECE_TIME_BOMB) continue;
                cell->piece->SetTimeBombTime(cell->piece->GetTimeBombTime() + kContinueBombMoves);
                if (auto* view = dynamic_cast<TimeBombSpr*>(cell->piece->sprite)) AnimationBombDanger(view);
            }
        }
    }
    AllocateContinueItems();
    monkeyEscaped = false;
    playerMoved = false;
    monkeySpawnBusy = false;
    combo = 1;
    bombExploded = false;
}

// The second continue of a level gives a Bomb, every later one a Bomb and a Rainbow, each on a
// plain piece at a random cell.
void GameStage::AllocateContinueItems() {
    const int bought = GameManager::s_iContinueCount;
    if (bought <= 0) return;
    continueBombPending = true;
    continueRainbowPending = bought >= 2;
    ExecuteForEachRandomIndex(0, puzzle::kCellCount, [this](int id) {
        Board* cell = cells[id % puzzle::kGridSize][id / puzzle::kGridSize];
        if (!cell->IsFilled() || cell->GetPDType() != PIECE_NORMAL) return true;
        if (continueBombPending) {
            cell->ResetPiece(s_pPieceDef[PIECE_BOMB], cell->GetColorIndex(), true, true, false);
            continueBombPending = false;
            return continueRainbowPending;
        }
        cell->ResetPiece(s_pPieceDef[PIECE_RAINBOW], COLOR_NONE, true, true, false);
        continueRainbowPending = false;
        return false;
    });
    continueBombPending = false;
    continueRainbowPending = false;
}
