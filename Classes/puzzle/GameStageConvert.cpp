// Stage operations that turn one cell's piece into another from afar: the streak of a rainbow
// conversion and the frog's jump onto a chosen cell.
#include <cstdlib>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "play/GameScene.h"
#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

namespace {

// Both operations let the caller go on at once and change the target cell later, from a callback.
// A conversion runs in three steps: the streak flies, the target's piece is replaced on arrival,
// and a fuse timed on the target destroys what stands there. The frog jump moves the turn machine
// to its waiting state first, then does the hits, the emptying of the old cell and the placing of
// the new frog in one landing step. The callbacks hold plain pointers, so stage and cells must
// outlive them.
constexpr const char* kSmokeParticle = "particle/p_smoke.plist";
constexpr const char* kFlareParticle = "particle/p_flare.plist";
constexpr const char* kStreakPicture = "play/tail.png";
constexpr int kZStreak = 3;
constexpr int kZEffect = 5;
constexpr float kStreakTime = 0.2f;
constexpr float kFlareTime = 0.5f;
constexpr float kConvertedFuse = 0.8f;
constexpr float kFrogWait = 1.0f;
constexpr float kFrogFlight = 0.3f;
constexpr float kFrogPause = 0.1f;
constexpr float kFrogSettle = 0.2f;
constexpr float kFrogScale = 2.0f;
constexpr float kSmokeTime = 1.2f;

// A cell's centre in the space of `layer`.
engine::Vec2 CentreIn(GameStage* stage, engine::Node* layer, Board* cell) {
    // Cell positions are relative to boardLayer; the detour through world space keeps them right
    // for a layer with another offset or scale.
    engine::Vec2 local = stage->PositionForBoard(&cell->pt);
    return layer->convertToNodeSpace(stage->boardLayer->convertToWorldSpace(local));
}

}  // namespace

// ---- Rainbow conversions ----------------------------------------------------------------------------

void GameStage::StartConvertPerformRainbow(Board* from, Board* to, int kind) {
    engine::Node* streak =
        puzzle::MakeStreak(s_fMotionFade, s_fMotionMinSeg, s_fMotionStroke, kStreakPicture);
    engine::Vec2 start = CentreIn(this, this, from);
    streak->setPosition(start.x, start.y);
    puzzle::RunFlyAndRemove(streak, CentreIn(this, this, to), kStreakTime,
                            [this, from, to, kind]() { EndConvertPerformRainbow(from, to, kind); });
    puzzle::AdoptChild(this, streak, kZStreak);
}

void GameStage::EndConvertPerformRainbow(Board* from, Board* to, int kind) {
    if (kind < 0) {
        to->ResetRainbowBombPiece();
    } else if (kind == PIECE_HORIZONTAL) {
        // A line piece gets either direction with even odds and keeps the target's colour; the
        // other kinds are placed with COLOR_NONE.
        int line = rand() % 2 == 0 ? PIECE_VERTICAL : PIECE_HORIZONTAL;
        to->ResetPiece(s_pPieceDef[line], to->GetColorIndex(), false, true, false);
    } else {
        to->ResetPiece(s_pPieceDef[kind], COLOR_NONE, false, true, false);
    }
    // Gold spreads from the cell that sent the streak, and is read on arrival, not at launch.
    if (from->gold) to->CreateGoldItem(0.0f);
    ConvertParticle(&to->pt);
    puzzle::RunAfter(to, kConvertedFuse, [this, to]() { StartConvertPerformRainbowDestroy(to); });
}

void GameStage::StartConvertPerformRainbowDestroy(Board* cell) {
    // The fuse has burnt for 0.8 s since the conversion, so the piece or its view may be gone by
    // now.
    if (!cell->IsFilled() || !cell->piece->sprite) return;
    // A panel that shields its piece takes the blow itself, and the piece stays for now.
    if (cell->panel && cell->panel->IsDestroyablePiece()) {
        cell->piece->Destroy(false, true, false, false, nullptr);
    } else if (cell->panel) {
        cell->panel->Destroy(false, false, nullptr);
    }
}

void GameStage::ConvertParticle(PT* pt) { ShowEffectDestroy(kFlareParticle, pt, 1.0f, kFlareTime, false); }

// ---- Frog jump ------------------------------------------------------------------------------------

void GameStage::EnableFrogJump(Board* frogCell) {
    if (scene) scene->ShowUseItem(this, frogCell, -1);
}

void GameStage::FrogJump(Board* frogCell, Board* target) {
    if (!target || target == frogCell || frogCell->GetPDType() != PIECE_FROG) return;
    // Fixed at take-off and captured by value, so the hits on landing cannot alter the answer.
    const bool gold = target->gold || frogCell->gold;
    StopSuggest();
    waitTime = kFrogWait;
    ChangeTurnState(GM_STATE_WAIT_STABLE::Instance());

    auto land = [this, frogCell, target, gold]() {
        if (gold) target->CreateGoldItem(0.0f);
        // The hits come before the new frog is placed, so they strike the old contents of the
        // target and not the frog.
        target->Hit(false);
        Board::List around;
        target->GetBoardsFromArea(around, 0, 1);
        for (Board* cell : around) {
            if (gold) cell->CreateGoldItem(0.0f);
            cell->Hit(false);
        }
        // Read before the old piece is taken away below; the new frog's colour is drawn from it.
        const int oldColour = frogCell->GetColorIndex();
        frogCell->ChangeGamePiece(nullptr, true);
        frogCell->SetNeedDropCheck(true);
        target->UnstableCount(1);
        target->ResetPiece(s_pPieceDef[PIECE_FROG], GetRandomColorIndex(oldColour), false, true, false);
        puzzle::PlaySound(SOUND_BOMB);
        ShowEffectDestroy(kSmokeParticle, &target->pt, 1.0f, kSmokeTime, false);
    };
    puzzle::PlaySound(SOUND_FROG_JUMP);
    PieceSpr* view = frogCell->piece->sprite;
    // Without a view there is nothing to animate, but the board change must still happen.
    if (!view) {
        land();
        return;
    }
    if (auto* frog = dynamic_cast<FrogSpr*>(view)) frog->StopAngryMotion();
    engine::Vec2 at = CentreIn(this, effectLayer, frogCell);
    puzzle::MoveToLayer(view, effectLayer, kZEffect);
    view->setPosition(at.x, at.y);
    // The frog doubles in size while it flies for 0.3 s, rests 0.1 s and shrinks back in 0.2 s, so
    // it lands after 0.6 s, within the wait of 1.0 set above.
    view->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(kFrogFlight, kFrogScale),
                              engine::MoveTo::create(kFrogFlight, CentreIn(this, effectLayer, target))),
        engine::DelayTime::create(kFrogPause), engine::ScaleTo::create(kFrogSettle, 1.0f),
        engine::CallFunc::create(land)));
}
