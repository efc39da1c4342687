// The powers of the line, bomb and cross pieces: which cells they hit, and when. Every hit is
// Board::Hit(delay), so each hit cell counts as unstable from the moment it is scheduled and the
// turn waits for the last one.
#include "puzzle/Board.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PieceKinds.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

namespace {

constexpr const char* kSmokeParticle = "particle/p_smoke.plist";
constexpr float kBombFuse = 0.6f;
constexpr float kBombWait = 0.7f;
constexpr float kBombSmokeScale = 1.2f;
constexpr int kBombRadius = 2;
constexpr float kCrossStart = 0.15f;
constexpr float kCrossStep = 0.05f;

// Collect codes of the special-piece goal.

bool IsSpiral(Board* cell) { return cell->GetPDType() == PIECE_SPIRAL; }

// The cells from `cell` outwards in direction dir, nearest first.
BoardList Ray(Board* cell, int dir) {
    BoardList list;
    cell->GetBoardsInDirection(list, dir, 0);
    return list;
}

// The line of a line piece: one half, then the other, each from the cell outwards.
void LineHalves(Board* cell, int first, int second, bool gold) {
    for (int dir : {first, second}) {
        BoardList list = Ray(cell, dir);
        PieceDef::DestroyBySequencial(list, gold);
    }
}

// The special-piece goal counts the piece once its line is on its way.
float UseLinePiece(Board* cell, void (*line)(Board*)) {
    line(cell);
    cell->stage->CollectSpecial(cell, COLLECT_LINE);
    return 0.0f;
}

}  // namespace

// ---- Hitting lists of cells ----------------------------------------------------------------------

void PieceDef::DestroyBySequencial(BoardList& cells, bool gold) {
    int i = 0;
    for (Board* cell : cells) {
        float delay = 0.1f + 0.05f * static_cast<float>(i++);
        bool spiral = IsSpiral(cell);
        if (gold) gold = cell->GoldItemContinue(delay);
        cell->Hit(delay);
        // The spiral takes the hit and shields the cells behind it.
        if (spiral) break;
    }
    cells.clear();
}

void PieceDef::DestroyBySequencial(BoardList& cells, float start, float step, bool stopAtSpiral, int skip,
                                   bool gold) {
    int i = 0;
    for (Board* cell : cells) {
        bool stop = stopAtSpiral && IsSpiral(cell);
        if (i >= skip) {
            float delay = start + static_cast<float>(i) * step;
            if (gold) {
                if (stopAtSpiral) {
                    gold = cell->GoldItemContinue(delay);
                } else {
                    cell->CreateGoldItem(delay);
                }
            }
            cell->Hit(delay);
        }
        ++i;
        if (stop) break;
    }
    cells.clear();
}

void PieceDef::PerformLine(Board* first, int dir, float start, bool includeFirst, int skip, bool gold) {
    if (!first) return;
    BoardList list;
    if (includeFirst) list.push_back(first);
    first->GetBoardsInDirection(list, dir, 0);
    DestroyBySequencial(list, start, s_fDestroySerialTime, true, skip, gold);
}

// ---- 3 Horizontal, 4 Vertical ------------------------------------------------------------------

void HorizontalPiece::PerformHorizontalPower(Board* cell) {
    cell->stage->ShowEffectHorizontal(&cell->pt, cell->GetColorIndex());
    LineHalves(cell, BD_LEFT, BD_RIGHT, cell->gold);
    puzzle::PlaySound(SOUND_LINE);
}

void VerticalPiece::PerformVerticalPower(Board* cell) {
    cell->stage->ShowEffectVertical(&cell->pt, cell->GetColorIndex());
    LineHalves(cell, BD_UP, BD_DOWN, cell->gold);
    puzzle::PlaySound(SOUND_LINE);
}

float HorizontalPiece::PerformPower(GamePiece* piece) {
    return UseLinePiece(piece->board, PerformHorizontalPower);
}
float VerticalPiece::PerformPower(GamePiece* piece) {
    return UseLinePiece(piece->board, PerformVerticalPower);
}

// ---- 5 Bomb ---------------------------------------------------------------------------------------

void BombPiece::PerformBombPower(Board* cell, int radius, float delay) {
    BoardList area;
    cell->GetRhombusBoardsFromDistance(area, radius);
    DestroyBySequencial(area, delay, 0.0f, false, 0, cell->gold);
    cell->stage->StartShakeAction();
    puzzle::PlaySound(SOUND_BOMB);
}

// The bomb stays on its cell through the fuse, holding the cell unstable until it goes off.
float BombPiece::PerformPower(GamePiece* piece) {
    Board* cell = piece->board;
    GameStage* stage = cell->stage;
    cell->UnstableCount(1);
    stage->ShowBombEffect(&cell->pt, piece->colour);
    puzzle::RunAfter(stage, kBombFuse, [cell, stage]() {
        PerformBombPower(cell, kBombRadius, 0.0f);
        stage->ShowEffectDestroy(kSmokeParticle, &cell->pt, kBombSmokeScale, GameStage::s_fEffectDestroyTime,
                                 false);
        stage->CollectSpecial(cell, COLLECT_BOMB);
        cell->UnstableCount(-1);
    });
    return kBombWait;
}

// ---- 6 Cross -------------------------------------------------------------------------------------

void CrossPiece::PerformCrossPower(Board* cell, int colour) {
    cell->stage->ShowEffectCross(&cell->pt, colour);
    static const int kDiagonals[4] = {BD_UP_RIGHT, BD_DOWN_LEFT, BD_UP_LEFT, BD_DOWN_RIGHT};
    for (int dir : kDiagonals) {
        BoardList list = Ray(cell, dir);
        DestroyBySequencial(list, kCrossStart, kCrossStep, true, 0, cell->gold);
    }
}

void CrossPiece::PerformHorizontalPower(Board* cell, int colour) {
    cell->stage->ShowEffectHorizontal(&cell->pt, colour);
    for (int dir : {BD_LEFT, BD_RIGHT}) {
        BoardList list = Ray(cell, dir);
        DestroyBySequencial(list, kCrossStart, kCrossStep, true, 0, cell->gold);
    }
}

void CrossPiece::PerformVerticalPower(Board* cell, int colour) {
    cell->stage->ShowEffectVertical(&cell->pt, colour);
    for (int dir : {BD_UP, BD_DOWN}) {
        BoardList list = Ray(cell, dir);
        DestroyBySequencial(list, kCrossStart, kCrossStep, true, 0, cell->gold);
    }
}

float CrossPiece::PerformPower(GamePiece* piece) {
    Board* cell = piece->board;
    puzzle::PlaySound(SOUND_LINE);
    PerformCrossPower(cell, piece->colour);
    cell->stage->CollectSpecial(cell, COLLECT_CROSS);
    return 0.0f;
}
