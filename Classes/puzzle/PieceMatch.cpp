// Match shapes: which runs each kind accepts at a tested cell, and how the kind resolves the
// origin (a hit, and for the specials a new piece of the kind once the hit has finished).
#include <algorithm>
#include <utility>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PieceKinds.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

namespace {

constexpr int kEffectZ = 3;
// Seconds between placing a new special and asking for a match check on its cell.
constexpr float kSpecialSettle = 0.15f;

// A null cell counts as holding no kind, so callers need no check of their own.
bool HoldsKind(Board* cell, int kind) { return cell && cell->GetPDType() == kind; }

// The first Normal cell of a, then of b, takes the origin's place in its list.
bool SwapOriginWithNormal(Board** origin, BoardList& a, BoardList& b) {
    for (BoardList* list : {&a, &b}) {
        for (Board*& entry : *list) {
            if (HoldsKind(entry, PIECE_NORMAL)) {
                // entry is a reference into the list, so the swap changes both sides: the old
                // origin takes the Normal cell's slot and the runs and origin together still cover
                // the same cells. The new origin may lie away from the crossing point.
                std::swap(entry, *origin);
                return true;
            }
        }
    }
    return false;
}

// Every cell is to the left of (below) the origin, or every one to the right (above).
bool IsOneSided(Board* origin, const BoardList& run, bool horizontal) {
    // Both start true and each cell can only clear them, so an empty run counts as one-sided. With
    // the origin at x = 4, cells at 2 and 3 keep before true, while cells at 3 and 5 clear both.
    bool before = true;
    bool after = true;
    for (Board* cell : run) {
        int offset = horizontal ? cell->pt.x - origin->pt.x : cell->pt.y - origin->pt.y;
        before = before && offset < 0;
        after = after && offset > 0;
    }
    return before || after;
}

void FrogEats(Board* origin, BoardList& rowRun, BoardList& colRun) {
    Board* frog = PieceDef::FindFrogBoard(origin, rowRun, colRun);
    if (!frog) return;
    auto* view = dynamic_cast<FrogSpr*>(frog->piece->sprite);
    if (!view) return;
    // The origin is in neither list, so a row of two and a column of two feed the frog 4, although
    // the match covers five cells. A swapped origin leaves these sizes unchanged.
    view->AddEatingCount(static_cast<int>(rowRun.size()), true);
    view->AddEatingCount(static_cast<int>(colRun.size()), true);
    view->StartEatingAni();
}

// Copies the look of the piece the cell holds now, so it must be called before the cell is hit or
// reset. The picture stays on the effect layer until its action removes it, which is why both
// callers end with RemoveSelf.
engine::Node* EffectPicture(Board* cell) {
    engine::Node* picture =
        puzzle::MakePicture(puzzle::PieceFileName(cell->GetPDType(), cell->GetColorIndex()));
    engine::Vec2 at = cell->stage->PositionForBoard(&cell->pt);
    picture->setPosition(at.x, at.y);
    picture->setScale(0.5f);
    puzzle::AdoptChild(cell->stage->effectLayer, picture, kEffectZ);
    return picture;
}

void GatherInto(Board* origin, BoardList& cells) {
    const engine::Vec2 centre = origin->stage->PositionForBoard(&origin->pt);
    for (Board* cell : cells) {
        int kind = cell->GetPDType();
        int panel = cell->GetPndType();
        // Special pieces from Horizontal to Rainbow, and cells under a lock or cage, send no
        // picture to the centre.
        if ((kind >= PIECE_HORIZONTAL && kind <= PIECE_RAINBOW) || panel == PANEL_LOCKED ||
            panel == PANEL_CAGE) {
            continue;
        }
        engine::Node* picture = EffectPicture(cell);
        // Swells for 0.2 s, holds for 0.1 s and flies in over 0.1 s, so it is gone after 0.4 s.
        picture->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.2f, 1.3f), engine::DelayTime::create(0.1f),
            engine::Spawn::create(engine::MoveTo::create(0.1f, centre), engine::ScaleTo::create(0.1f, 1.0f)),
            engine::RemoveSelf::create()));
    }
}

// The 0.2 s delay inside the Spawn outlasts the 0.1 s scaling, so this picture lives 0.5 s and is
// still there when the gathered ones vanish at 0.4 s.
void SwellOrigin(Board* origin) {
    engine::Node* picture = EffectPicture(origin);
    picture->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.3f), engine::DelayTime::create(0.1f),
        engine::Spawn::create(engine::ScaleTo::create(0.1f, 1.0f), engine::DelayTime::create(0.2f)),
        engine::RemoveSelf::create()));
}

}  // namespace

// ---- Helpers -------------------------------------------------------------------------------------

bool PieceDef::SwapFrogPiece(Board** origin, BoardList& a, BoardList& b) {
    // The kind is tested first, so the lists stay untouched unless the origin is a frog. True
    // means that a swap took place.
    return HoldsKind(*origin, PIECE_FROG) && SwapOriginWithNormal(origin, a, b);
}

bool PieceDef::SwapMysteryPiece(Board** origin, BoardList& a, BoardList& b) {
    return HoldsKind(*origin, PIECE_MYSTERY) && SwapOriginWithNormal(origin, a, b);
}

// Looks at the origin first, then a, then b, and stops at the first frog, so one frog eats even if
// the match holds several.
Board* PieceDef::FindFrogBoard(Board* origin, BoardList& a, BoardList& b) {
    if (HoldsKind(origin, PIECE_FROG)) return origin;
    for (BoardList* list : {&a, &b}) {
        for (Board* cell : *list) {
            if (HoldsKind(cell, PIECE_FROG)) return cell;
        }
    }
    return nullptr;
}

void PieceDef::ShowCreateEffect(Board* origin, BoardList& cells) {
    SwellOrigin(origin);
    GatherInto(origin, cells);
}

void PieceDef::ShowCreateEffect(Board* origin, BoardList& cells, BoardList& moreCells) {
    SwellOrigin(origin);
    GatherInto(origin, cells);
    GatherInto(origin, moreCells);
}

// ---- Special shapes ------------------------------------------------------------------------------

bool PieceDef::MatchSpecial(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold,
                            bool rowEffect, bool colEffect) {
    // The origin's piece is about to be replaced, so a frog there trades places with a Normal
    // cell. FrogEats still finds it afterwards because it searches the runs too. The swaps change
    // this function's own copy of origin, not the caller's.
    SwapFrogPiece(&origin, rowRun, colRun);
    FrogEats(origin, rowRun, colRun);
    SwapMysteryPiece(&origin, rowRun, colRun);

    // Kind and colour are read before Hit, because the callback runs after the hit has finished,
    // when the old piece can no longer be relied on.
    PieceDef* made = origin->piece->def;
    const int colour = origin->piece->colour;
    score = createScore;

    // Only the runs that form the shape are gathered: four in a row leave the column cells out.
    if (rowEffect && colEffect) {
        ShowCreateEffect(origin, rowRun, colRun);
    } else {
        ShowCreateEffect(origin, rowEffect ? rowRun : colRun);
    }
    if (gold) origin->CreateGoldItem(0.0f);

    PieceDef* self = this;
    // The total is the creation score plus what the hit returns, for example 100 plus the hit for
    // a bomb.
    score += origin->Hit(true, true, [origin, made, colour, self]() {
        // A frog or mystery with no Normal piece to stand in for it makes nothing.
        if (made->kind == PIECE_MYSTERY || made->kind == PIECE_FROG) return;
        // The unstable count goes up before the reset; the timer takes one of the two back 0.15 s
        // later, just before asking for the match check.
        origin->UnstableCount(2);
        origin->ResetPiece(self, self->kind == PIECE_RAINBOW ? COLOR_NONE : colour, false, true, true);
        puzzle::RunAfter(origin, kSpecialSettle, [origin]() {
            origin->UnstableCount(-1);
            origin->SetNeedMatchCheck(true);
        });
    });
    return true;
}

bool RainbowPiece::Match(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold) {
    score = 0;
    // The runs leave out the origin, so four cells mean five in a line.
    if (rowRun.size() < 4 && colRun.size() < 4) return false;
    return MatchSpecial(origin, rowRun, colRun, score, gold, true, true);
}

// A T or a plus: Cross refuses the corner of an L, which Bomb takes next.
bool CrossPiece::Match(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold) {
    score = 0;
    if (rowRun.size() < 2 || colRun.size() < 2) return false;
    // Two one-sided runs make an L: row cells both to the left and column cells both above are
    // refused. If either run has cells on both sides of the origin, the shape is a T or a plus and
    // passes.
    if (IsOneSided(origin, rowRun, true) && IsOneSided(origin, colRun, false)) return false;
    return MatchSpecial(origin, rowRun, colRun, score, gold, true, true);
}

bool BombPiece::Match(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold) {
    score = 0;
    // There is no corner test, so Bomb must be tried after Cross or it would take T and plus
    // shapes too.
    if (rowRun.size() < 2 || colRun.size() < 2) return false;
    return MatchSpecial(origin, rowRun, colRun, score, gold, true, true);
}

// Four in a row make a piece that clears a column.
bool VerticalPiece::Match(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold) {
    score = 0;
    if (rowRun.size() < 3) return false;
    return MatchSpecial(origin, rowRun, colRun, score, gold, true, false);
}

bool HorizontalPiece::Match(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold) {
    score = 0;
    // Three cells besides the origin, so four in a column make the piece that clears a row.
    if (colRun.size() < 3) return false;
    return MatchSpecial(origin, rowRun, colRun, score, gold, false, true);
}

// ---- Normal --------------------------------------------------------------------------------------

bool NormalPiece::Match(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold) {
    FrogEats(origin, rowRun, colRun);
    if (gold) origin->CreateGoldItem(0.0f);
    score = origin->Hit(true, false, [origin]() {
        // The check is put off to the next frame, so it runs after the hit's callback has
        // returned.
        puzzle::RunNextFrame(origin, [origin]() { origin->SetNeedMatchCheck(true); });
    });
    return true;
}
