// The piece animations of swaps: the hint, the swap, the invalid swap and the merge.
#include <vector>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"

namespace {

constexpr int kHintTag = 2;
// AnimateMerge uses this tag too, so a lookup by it finds swaps and merges alike.
constexpr int kSwapTag = 4;
constexpr int kInvalidSwapTag = 5;

// Returns a copy because PositionForBoard hands back a reference to one static vector;
// AnimateInvalidSwap needs two separate points in one expression.
engine::Vec2 Centre(GameStage* stage, PT* pt) { return stage->PositionForBoard(pt); }

}  // namespace

// Three wobbles away from the partner and back, then a rest: 8.6 s a cycle.
void GamePiece::StartSuggest(PT* partner) {
    if (!sprite || !partner) return;
    engine::Vec2 step[4];
    if (partner->x == pt->x) {
        // The sign points away from the partner. With the partner at a higher y, s is -1 and the
        // moves are -5, +5, -7 and +7; they sum to 0, so each wobble ends where it began.
        const float s = partner->y > pt->y ? -1.0f : 1.0f;
        step[0] = engine::Vec2(0.0f, 5.0f * s);
        step[1] = engine::Vec2(0.0f, -5.0f * s);
        step[2] = engine::Vec2(0.0f, 7.0f * s);
        step[3] = engine::Vec2(0.0f, -7.0f * s);
    } else {
        const float s = partner->x > pt->x ? -1.0f : 1.0f;
        step[0] = engine::Vec2(5.0f * s, 0.0f);
        step[1] = engine::Vec2(-5.0f * s, 0.0f);
        step[2] = engine::Vec2(7.0f * s, 0.0f);
        step[3] = engine::Vec2(-7.0f * s, 0.0f);
    }
    // One wobble takes 0.3 + 4 * 0.15 + 0.3 + 1.0 = 2.2 s; three of them and the 2 s rest make up
    // the cycle.
    engine::FiniteTimeAction* wobble = engine::Sequence::create(
        engine::ScaleTo::create(0.3f, 1.2f), engine::MoveBy::create(0.15f, step[0]),
        engine::MoveBy::create(0.15f, step[1]), engine::MoveBy::create(0.15f, step[2]),
        engine::MoveBy::create(0.15f, step[3]), engine::ScaleTo::create(0.3f, 1.0f),
        engine::DelayTime::create(1.0f));
    engine::Action* hint = engine::RepeatForever::create(
        engine::Sequence::create(engine::Repeat::create(wobble, 3), engine::DelayTime::create(2.0f)));
    hint->setTag(kHintTag);
    sprite->runAction(hint);
}

void GamePiece::StopSuggest() {
    if (!sprite) return;
    // The stop can catch a wobble half way, with the view shifted and enlarged, so scale and
    // position are both set outright.
    sprite->stopAllActionsByTag(kHintTag);
    sprite->setScale(1.0f);
    engine::Vec2 centre = Centre(stage, pt);
    sprite->setPosition(centre.x, centre.y);
}

void GamePiece::AnimateSwap(PT* target, bool notify) {
    // Without a view nothing is scheduled, so the stage gets no EndAnimatedSwap call even with
    // notify.
    if (!sprite) return;
    std::vector<engine::FiniteTimeAction*> steps{engine::MoveTo::create(s_fSwapTime, Centre(stage, target))};
    GameStage* owner = stage;
    if (notify) steps.push_back(engine::CallFunc::create([owner] { owner->EndAnimatedSwap(true); }));
    engine::Action* move = engine::Sequence::create(steps);
    move->setTag(kSwapTag);
    sprite->runAction(move);
}

void GamePiece::AnimateInvalidSwap(PT* target, bool notify) {
    if (!sprite) return;
    // Both targets are read now, so pt must still name the starting cell when this is called. The
    // two moves take 0.2 s at the default swap time.
    std::vector<engine::FiniteTimeAction*> steps{engine::MoveTo::create(s_fSwapTime, Centre(stage, target)),
                                                 engine::MoveTo::create(s_fSwapTime, Centre(stage, pt))};
    GameStage* owner = stage;
    if (notify) steps.push_back(engine::CallFunc::create([owner] { owner->EndAnimatedSwap(false); }));
    engine::Action* move = engine::Sequence::create(steps);
    move->setTag(kInvalidSwapTag);
    sprite->runAction(move);
}

// The merge eases out at the swap time's rate.
void GamePiece::AnimateMerge(Board* target) {
    if (!sprite || !target) return;
    GameStage* owner = stage;
    // Held by value so that the stage hears of the cell the piece stood on when the merge began,
    // even if board changes during the move.
    Board* mover = board;
    engine::Action* move = engine::Sequence::create(
        engine::EaseOut::create(engine::MoveTo::create(s_fSwapTime, Centre(stage, &target->pt)), s_fSwapTime),
        engine::CallFunc::create([owner, mover, target] { owner->EndAnimatedMerge(mover, target); }));
    move->setTag(kSwapTag);
    sprite->runAction(move);
}
