// Hits, removal, skull growth, combination scores, gold items and booster targets of a cell.
#include <utility>

#include "play/PanelSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/BoardInvariant.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

namespace {

// Relies on the treasure kinds being numbered in a row: a kind inserted between the first and the
// fourth would count as treasure too.
bool IsTreasureKind(int kind) { return kind >= PIECE_TREASURE_1 && kind <= PIECE_TREASURE_4; }

}  // namespace

// The shorter overloads all end here. Each call adds one to the cell's pending count and its
// completion takes one off, so with two overlapping hits the count goes to 2 and the cell settles
// only after both have finished.
int Board::Hit(bool noScore, bool performPower, float delay, bool splash, bool minHalfSecond, Callback done) {
    UnstableCount(1);
    // Runs exactly once, whichever target took the hit.
    Callback completion = [this, done = std::move(done)]() {
        UnstableCount(-1);
        // A caller that passes done takes over the refill request: an emptied cell asks for a drop
        // here only when there is no callback.
        if (done) {
            done();
        } else if (!IsFilled() && panel && panel->IsFillable()) {
            SetNeedDropCheck(true);
        }
        // The last hit to finish leaves a board at rest: checked builds check it.
        if (stage->unstableCount == 0) BoardInvariant::DebugCheck(stage, BoardCheck::Consistent);
    };
    if (delay > 0.0f) {
        // The target is chosen when the delay ends, not when the hit is queued, so the hit lands
        // on whatever the cell holds by then.
        puzzle::RunAfter(this, delay,
                         [this, noScore, performPower, splash, minHalfSecond,
                          completion = std::move(completion)]() mutable {
                             Destroy(noScore, performPower, splash, minHalfSecond, std::move(completion));
                         });
        return 0;
    }
    return Destroy(noScore, performPower, splash, minHalfSecond, std::move(completion));
}

int Board::SplashHit(bool noScore) { return Hit(noScore, true, 0.0f, true, false, Callback()); }
int Board::Hit(bool noScore) { return Hit(noScore, true, 0.0f, false, false, Callback()); }
int Board::Hit(bool noScore, Callback done) {
    return Hit(noScore, true, 0.0f, false, false, std::move(done));
}
int Board::Hit(float delay) { return Hit(false, true, delay, false, false, Callback()); }
int Board::Hit(float delay, Callback done) { return Hit(false, true, delay, false, false, std::move(done)); }
int Board::Hit(bool noScore, bool minHalfSecond) {
    return Hit(noScore, true, 0.0f, false, minHalfSecond, Callback());
}
int Board::Hit(bool noScore, bool minHalfSecond, Callback done) {
    return Hit(noScore, true, 0.0f, false, minHalfSecond, std::move(done));
}

int Board::Destroy(bool noScore, bool performPower, bool splash, bool minHalfSecond, Callback done) {
    // A piece still marked dropPending is passed over, and the hit goes on to the panel or the
    // shade.
    if (IsFilled() && panel && panel->IsDestroyablePiece() && piece->IsDestroyable() && !piece->dropPending) {
        // A piece that resists splashes also shields the panel under it. done still has to run, or
        // the pending count raised by Hit would never come down.
        if (splash && !piece->IsSplashHitable()) {
            done();
            return 0;
        }
        // Kind and colour are copied first because a destroyed piece no longer has its kind object
        // when the callback needs it.
        PieceDef* kind = piece->def;
        int colour = piece->colour;
        return piece->Destroy(noScore, performPower, false, minHalfSecond,
                              [this, kind, colour, done = std::move(done)]() {
                                  kind->FireOnPieceDestroyed(this, colour);
                                  done();
                              });
    }
    if (panel && panel->IsDestroyable()) {
        if (splash && !panel->IsSplashHitable()) {
            done();
            return 0;
        }
        return panel->Destroy(noScore, false, [this, done = std::move(done)](bool hit) {
            if (hit) {
                if (!IsFilled() && panel->IsFillable()) SetNeedDropCheck(true);
                SetNeedMatchCheck(true);
            }
            done();
        });
    }
    done();
    // Reached when neither piece nor panel could take the hit. A direct hit on shade 2 leaves
    // shade 1 and scores 100; a splash leaves the shade alone.
    if (!splash && shade >= 1) {
        SetShade(shade - 1, true);
        stage->IncreaseScoreStage(100, &pt, COLOR_NONE);
    }
    return 0;
}

void Board::RemovePiece(bool silent, float delay) {
    if (!silent && IsFilled()) piece->def->FireOnPieceDestroy(piece, false);
    // An empty cell takes the same route: the handler runs at once, the count goes up and down
    // again, and a drop is still requested.
    UnstableCount(1);
    GamePiece* removed = piece;
    auto handler = [this, removed]() {
        // Only the piece this call removed goes, and only if nobody has put it to use again.
        if (removed && piece == removed && !removed->def) {
            GamePiece::RemovePieceSpr(removed->sprite);
            delete removed;
            piece = nullptr;
        }
        UnstableCount(-1);
        SetNeedDropCheck(true);
    };
    if (removed) {
        removed->Remove(delay, handler);
    } else {
        handler();
    }
}

void Board::RemovePiece() { RemovePiece(true, 0.0f); }
void Board::RemovePiece(float delay) { RemovePiece(true, delay); }
void Board::RemovePiece(bool silent) { RemovePiece(silent, 0.0f); }

void Board::CreateSkull(PanelDef* skullKind, int strength) {
    if (panel) {
        panel->Reset(skullKind, strength, nullptr);
    } else {
        panel = new BoardPanel(this, skullKind, strength, nullptr);
    }
    // While the cell is busy, StealPiece takes no piece out of it, because a source has to be
    // stable to hand one over.
    SetBoardState(BOARD_BUSY);
    puzzle::PlaySound(SOUND_GROWS);
    auto grown = [this, strength]() {
        SetBoardState(BOARD_STABLE);
        stage->AddMissionCount(MISSION_SKULL, strength);
    };
    engine::Node* view = panel->panelSpr;
    if (view) {
        puzzle::RunGrow(view, 0.2f, grown);
    } else {
        // Without a picture the same 0.2 seconds pass on a timer, so the state and the mission
        // count change at the same moment either way.
        puzzle::RunAfter(this, 0.2f, grown);
    }
}

void Board::EndPerformCombinationPower(int score, int labelColour) {
    // Shade points are merged into the one score award: a score of 300 on shade 2 is reported as
    // 400 and leaves shade 1.
    if (shade >= 1) {
        SetShade(shade - 1, true);
        score += 100;
    }
    stage->IncreaseScoreStage(score, &pt, labelColour);
}

// ---- Gold items ----------------------------------------------------------------------------------

void Board::SetGoldItem() {
    gold = true;
    stage->AddGoldItem(this);
}

void Board::CreateGoldItem(float delay) {
    if (gold) return;
    if (delay > 0.0f) {
        puzzle::RunAfter(this, delay, [this]() { StartCreateGoldItem(); });
    } else {
        StartCreateGoldItem();
    }
}

void Board::StartCreateGoldItem() {
    // Both conditions are tested again because the cell may have turned gold or changed its
    // content during the delay.
    if (gold || !IsGoldItemPossible()) return;
    gold = true;
    stage->AddGoldItem(this);
    stage->IncreaseGoldScoreStage(&pt);
    puzzle::PlaySound(SOUND_GOLD_GROWS);
    stage->ShowBreakEffect(&pt, 100);
    stage->CollectType(this, MISSION_GOLD, 1);
}

bool Board::IsGoldItemPossible() {
    if (GetPDType() == PIECE_SPIRAL) return false;
    int kind = GetPndType();
    if (kind == PANEL_BASIC || kind == PANEL_LOCKED || kind == PANEL_CONVEYOR) return true;
    // A cage qualifies only on its last level: strength 2 is refused, strength 1 accepted.
    return kind == PANEL_CAGE && panel->strength <= 1;
}

bool Board::GoldItemContinue(float delay) {
    if (IsGoldItemPossible()) {
        CreateGoldItem(delay);
        return true;
    }
    // False is left for a cell that cannot take gold now but whose panel kind does not rule it out
    // for good. True can also mean that the cell is already gold.
    return IsGoldItemNeverMission();
}

bool Board::IsGoldItemNeverMission() { return IsPiecelessPanelKind(GetPndType()); }

// ---- Booster and frog targets --------------------------------------------------------------------

bool Board::IsUseItem(int kind) {
    switch (kind) {
        case 0:
            return IsUseHammerItem();
        case 1:
            return IsUseCrossBombItem();
        case 2:
            return IsUseLighteningItem();
        default:
            return false;
    }
}

bool Board::IsUseHammerItem() {
    if (panel && panel->IsDestroyable()) return true;
    if (IsFilled() && panel && panel->IsDestroyablePiece() && piece->IsDestroyable()) return true;
    return shade > 0;
}

bool Board::IsUseCrossBombItem() {
    int kind = GetPndType();
    // The range tests depend on the order of the panel kinds: everything from frost to cage, and
    // everything from the first cake kind upwards, is accepted.
    bool takes = kind == PANEL_BASIC || (kind >= PANEL_FROST && kind <= PANEL_CAGE) ||
                 kind == PANEL_CONVEYOR || kind >= PANEL_CAKE_A;
    return takes && !IsTreasureKind(GetPDType());
}

bool Board::IsUseLighteningItem() {
    int kind = GetPndType();
    if (kind != PANEL_BASIC && kind != PANEL_CONVEYOR) return false;
    int pieceKind = GetPDType();
    // A negative kind means no piece, so unlike the cross bomb this item needs one in the cell.
    if (pieceKind < 0) return false;
    return pieceKind != PIECE_RAINBOW && pieceKind != PIECE_SPIRAL && !IsTreasureKind(pieceKind);
}

bool Board::IsFrogJump() {
    // An empty cell qualifies as long as its panel would let a piece be destroyed.
    return panel && panel->IsDestroyablePiece() && (!IsFilled() || piece->IsDestroyable());
}
