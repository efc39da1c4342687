// The bonus phase of a cleared level: the moves left fly from the moves label onto plain pieces and
// turn them into specials, then every special left on the board fires, one per turn, and the level
// ends with the result popup. All steps run as actions on the stage while the machine is in CLEAR.
#include <cstdlib>
#include <vector>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionMove.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "play/GameScene.h"
#include "play/SpineActors.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"

namespace {

constexpr float kBonusPause = 1.0f;    // before the specials fire when nothing converts
constexpr float kRetryPause = 0.2f;    // before converting again after the specials
constexpr float kConvertStep = 0.05f;  // between two flights
constexpr float kFlightTime = 0.2f;    // one flight from the moves label
constexpr int kConvertScore = 300;
constexpr int kZFlight = 3;
constexpr const char* kStreakPicture = "play/tail.png";

// Every kind that fires in the final sweep: 0..7 except Normal.
bool IsBonusSpecial(int kind) {
    return kind >= PIECE_RAINBOW_BOMB && kind <= PIECE_RAINBOW && kind != PIECE_NORMAL;
}

bool IsDestroyable(Board* cell) { return cell->panel && cell->panel->IsDestroyablePiece(); }

}  // namespace

// ---- The start ------------------------------------------------------------------------------------

void GameManager::ClearEvent() {
    if (playPhase == PHASE_BONUS) {
        if (curStage) curStage->StartDestroyAllSpecialPiece();
        return;
    }
    remainAtClear = totalMove - usedMove;
    if (tapSprite) tapSprite->setVisible(true);
    bonusStarted = true;
    playPhase = PHASE_BONUS_START;
    if (curStage) curStage->ExecuteBonusTime();
}

void GameStage::ExecuteBonusTime() {
    GameManager* controller = GameManager::s_pGM;
    if (!controller) return;
    if (controller->spineClear) controller->spineClear->IdleMotion();
    controller->savedEffectTime = PieceDef::s_fEffectTime;
    PieceDef::s_fEffectTime = PieceDef::s_fEffectTimeClear;
    controller->playPhase = PHASE_BONUS;
    if (controller->usedMove < controller->totalMove || GetDestroyableSpecialPiece()) {
        StartConvertBonusTime();
    } else {
        puzzle::RunAfter(this, kBonusPause, [this] { StartDestroyAllSpecialPiece(); });
    }
}

// ---- Converting the moves left -------------------------------------------------------------------

void GameStage::StartConvertBonusTime() {
    GameManager* controller = GameManager::s_pGM;
    if (!controller) return;
    if (controller->usedMove >= controller->totalMove) {
        puzzle::RunAfter(this, kBonusPause, [this] { StartDestroyAllSpecialPiece(); });
        return;
    }
    Board* target = GetBonusTargetBoard();
    if (!target) {
        // Two misses in a row give the moves left up.
        if (bonusMissed) {
            controller->usedMove = controller->totalMove;
            controller->OnChangeRemainMove(0, false);
        }
        puzzle::RunAfter(this, kBonusPause, [this] { StartDestroyAllSpecialPiece(); });
        bonusMissed = true;
        return;
    }
    bonusMissed = false;
    target->UnstableCount(1);
    engine::Node* label = controller->movesLabel;
    engine::Vec2 world = label && label->getParent()
                             ? label->getParent()->convertToWorldSpace(label->getPosition())
                             : engine::Vec2(0.0f, 0.0f);
    engine::Node* streak =
        puzzle::MakeStreak(s_fMotionFade, s_fMotionMinSeg, s_fMotionStroke, kStreakPicture);
    engine::Vec2 start = controller->convertToNodeSpace(world);
    streak->setPosition(start.x, start.y);
    engine::Vec2 to = controller->convertToNodeSpace(WorldPositionForBoard(&target->pt));
    puzzle::RunFlyAndRemove(streak, to, kFlightTime, [this, target] { EndConvertMove(target); });
    puzzle::AdoptChild(controller, streak, kZFlight);
    puzzle::RunAfter(this, kConvertStep, [this] { EndConvertBonusTime(); });
}

// Rows from the bottom, each from the left.
Board* GameStage::GetBonusTargetBoard() {
    std::vector<Board*> targets;
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) {
            Board* cell = cells[x][y];
            if (cell->IsFilled() && cell->GetPDType() == PIECE_NORMAL && cell->IsStable() &&
                IsDestroyable(cell)) {
                targets.push_back(cell);
            }
        }
    }
    if (targets.empty()) return nullptr;
    return targets[rand() % static_cast<int>(targets.size())];
}

void GameStage::EndConvertMove(Board* target) { ConvertNormalToSpecial(target, 0); }

void GameStage::EndConvertBonusTime() {
    GameManager* controller = GameManager::s_pGM;
    if (!controller) return;
    controller->usedMove += 1;
    controller->OnChangeRemainMove(controller->totalMove - controller->usedMove, false);
    StartConvertBonusTime();
}

void GameStage::ConvertNormalToSpecial(Board* target, int) {
    static const int kKinds[4] = {PIECE_HORIZONTAL, PIECE_VERTICAL, PIECE_BOMB, PIECE_CROSS};
    const int kind = kKinds[rand() % 4];
    target->ResetPiece(s_pPieceDef[kind], target->GetColorIndex(), false, true, false);
    ConvertParticle(&target->pt);
    IncreaseScoreStage(kConvertScore, &target->pt, COLOR_NONE);
}

// ---- Firing the specials -------------------------------------------------------------------------

Board* GameStage::GetDestroyableSpecialPiece() {
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) {
            Board* cell = cells[x][y];
            if (cell->IsFilled() && IsDestroyable(cell) && IsBonusSpecial(cell->GetPDType())) return cell;
        }
    }
    return nullptr;
}

void GameStage::StartDestroyAllSpecialPiece() {
    GameManager* controller = GameManager::s_pGM;
    if (!controller) return;
    if (Board* special = GetDestroyableSpecialPiece()) {
        special->Hit(false);
        EndDestroyAllSpecialPiece();
        return;
    }
    if (controller->usedMove < controller->totalMove) {
        puzzle::RunAfter(this, kRetryPause, [this] { StartConvertBonusTime(); });
        return;
    }
    // A cleared level always earns at least its first star.
    if (controller->levelScore < controller->starScore[0]) {
        controller->IncreaseScore(controller->starScore[0] - controller->levelScore);
    }
    PieceDef::s_fEffectTime = controller->savedEffectTime;
    controller->playPhase = PHASE_ENDED;
    ChangeTurnState(GM_STATE_NONE::Instance());
    puzzle::SetTimeScale(1.0f);
    if (scene) scene->ShowResultPopup();
}

void GameStage::EndDestroyAllSpecialPiece() {
    waitTime = 0.0f;
    ChangeTurnState(GM_STATE_WAIT_STABLE::Instance());
}
