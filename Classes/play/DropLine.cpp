/*
 * Walks an arrow along a chain of board cells, one timed step per cell. StartAnimateDropLine opens
 * the walk, and AnimateDropLine then reschedules itself through a delayed callback until the index
 * runs past the chain. The step field is both the position in the chain and the running flag, with
 * -1 meaning idle.
 */
#include "play/DropLine.h"

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"

DropLine::DropLine(GameStage* owner) : stage(owner) {
    if (!initWithFile("play/drop_direction.png")) init();
    setVisible(false);
}

Board* DropLine::GetDropBoard(int index) const {
    // An index outside the chain gives null, which AnimateDropLine takes as the end of the walk;
    // an empty chain therefore ends at step 0.
    return index >= 0 && index < static_cast<int>(cells.size()) ? cells[index] : nullptr;
}

void DropLine::StartAnimateDropLine() {
    if (step != -1) return;
    stopAllActions();
    step = 0;
    setVisible(true);
    AnimateDropLine();
}

void DropLine::AnimateDropLine() {
    Board* cell = GetDropBoard(step);
    if (!cell) {
        step = -1;
        setVisible(false);
        return;
    }
    if (stage) setPosition(stage->PositionForBoard(&cell->pt));
    static const float kRotation[4] = {180.0f, 0.0f, 90.0f, 270.0f};
    // Directions 0, 1, 2 and 3 turn the arrow by 180, 0, 90 and 270 degrees. Any other value keeps
    // the rotation of the previous cell.
    if (cell->dropDir >= 0 && cell->dropDir <= 3) setRotation(kRotation[cell->dropDir]);
    runAction(engine::Sequence::create(engine::DelayTime::create(kStepTime), engine::CallFunc::create([this] {
                                           step += 1;
                                           AnimateDropLine();
                                       })));
    // The pulse lasts 0.3 s but the arrow moves on after 0.1 s, so pulses of neighbouring cells
    // overlap into a wave.
    if (cell->piece && cell->piece->sprite) {
        cell->piece->sprite->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f),
                                                                engine::ScaleTo::create(0.2f, 1.0f)));
    }
}
