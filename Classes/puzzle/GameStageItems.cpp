// The boosters the player aims at a cell: the hammer, the cross bomb and the lightning. Each runs
// while the turn machine is idle and ends in WAIT_STABLE with its own wait, so the usual drop and
// match cycle follows.
#include <cstdlib>

#include "play/GameScene.h"
#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

namespace {

constexpr const char* kSmokeParticle = "particle/p_smoke.plist";
constexpr float kSmokeTime = 1.2f;
constexpr float kHammerWait = 0.5f;
constexpr float kCrossBombWait = 0.4f;
constexpr float kCrossBombStep = 0.05f;
constexpr float kLightningWait = 1.4f;
constexpr float kLightningStrike = 0.4f;
constexpr float kBoltTime = 1.0f;
constexpr float kElectDelayMax = 0.2f;

float ElectDelay() { return kElectDelayMax * static_cast<float>(rand() % 1001) / 1000.0f; }

// The hammer and the cross bomb shake the board; the lightning only smokes.
void Smoke(GameStage* stage, Board* target, bool shake) {
    puzzle::PlaySound(SOUND_BOMB);
    if (shake) stage->StartShakeAction();
    stage->ShowEffectDestroy(kSmokeParticle, &target->pt, 1.0f, kSmokeTime, false);
}

}  // namespace

void GameStage::UseHammerItem(Board* target) {
    StopSuggest();
    if (scene) scene->HammerAni(WorldPositionForBoard(&target->pt));
    target->Hit(kHammerWait);
    puzzle::RunAfter(target, kHammerWait, [this, target] { Smoke(this, target, true); });
    waitTime = kHammerWait;
    ChangeTurnState(GM_STATE_WAIT_STABLE::Instance());
}

void GameStage::UseCrossBombItem(Board* target) {
    StopSuggest();
    if (scene) scene->UseItemAni(WorldPositionForBoard(&target->pt), "item/item_2.png");
    const bool gold = target->gold;
    target->Hit(kCrossBombWait);
    static const int kDirections[4] = {BD_LEFT, BD_RIGHT, BD_UP, BD_DOWN};
    for (int dir : kDirections) {
        Board::List line;
        target->GetBoardsInDirection(line, dir, -1);
        PieceDef::DestroyBySequencial(line, kCrossBombWait, kCrossBombStep, true, 0, gold);
    }
    puzzle::RunAfter(target, kCrossBombWait, [this, target] { Smoke(this, target, true); });
    waitTime = kCrossBombWait;
    ChangeTurnState(GM_STATE_WAIT_STABLE::Instance());
}

void GameStage::UseLighteningItem(Board* target) {
    StopSuggest();
    if (scene) scene->UseItemAni(WorldPositionForBoard(&target->pt), "item/item_3.png");
    // The strikes read the target's colour before its own hit takes the piece.
    target->Hit(kLightningWait);
    puzzle::RunAfter(target, kLightningStrike, [this, target] {
        Smoke(this, target, false);
        UseLighteningItemHit(target);
    });
    waitTime = kLightningWait;
    ChangeTurnState(GM_STATE_WAIT_STABLE::Instance());
}

void GameStage::UseLighteningItemHit(Board* target) {
    const int colour = target->GetColorIndex();
    const bool gold = target->gold;
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) {
            Board* cell = cells[x][y];
            if (cell == target || !cell->IsFilled() || !cell->piece->IsMatchable()) continue;
            if (cell->GetColorIndex() != colour) continue;
            ShowLightening(&target->pt, &cell->pt, kBoltTime);
            if (cell->piece->sprite) cell->piece->sprite->DelayElectMotion(ElectDelay());
            if (gold) cell->CreateGoldItem(kBoltTime);
            cell->Hit(kBoltTime);
        }
    }
    ShowLightening2(&target->pt, kBoltTime);
    puzzle::PlaySound(SOUND_LIGHTNING);
}
