/*
 * Carries out one exchange of two cells in two halves: an Animate call marks both cells busy and
 * starts the movement, and the matching End call makes them stable again. The cells keep their own
 * pieces during the movement, and only EndSwap with valid true exchanges them. The hint calls
 * check the cells and pieces for null, whereas the swap and merge calls dereference them directly
 * and rely on the caller.
 */
#include "puzzle/Swap.h"

#include "puzzle/Board.h"
#include "puzzle/GamePiece.h"

Swap::Swap(Board* a, Board* b, bool merge) : first(a), second(b), combination(merge) {}
Swap::~Swap() = default;

bool Swap::operator==(const Swap& other) const {
    return (first == other.first && second == other.second) ||
           (first == other.second && second == other.first);
}

void Swap::SetSwap(Board* a, Board* b) {
    first = a;
    second = b;
}

void Swap::StartSuggest() {
    if (!first || !second || !first->piece || !second->piece) return;
    first->piece->StartSuggest(second->piece->pt);
    second->piece->StartSuggest(first->piece->pt);
}

void Swap::StopSuggest() {
    if (!first || !second || !first->piece || !second->piece) return;
    first->piece->StopSuggest();
    second->piece->StopSuggest();
}

// Only the first piece tells the stage: both moves take as long.
void Swap::AnimateSwap(bool valid) {
    first->SetBoardState(BOARD_BUSY);
    second->SetBoardState(BOARD_BUSY);
    if (valid) {
        first->piece->AnimateSwap(&second->pt, true);
        second->piece->AnimateSwap(&first->pt, false);
    } else {
        first->piece->AnimateInvalidSwap(&second->pt, true);
        second->piece->AnimateInvalidSwap(&first->pt, false);
    }
}

// The views are at their new centres already.
void Swap::EndSwap(bool valid) {
    first->SetBoardState(BOARD_STABLE);
    second->SetBoardState(BOARD_STABLE);
    if (!valid) return;
    // Both pointers are read before either cell changes. If first->piece were read after the first
    // ChangeGamePiece, it could already be the second cell's piece.
    GamePiece* firstPiece = first->piece;
    GamePiece* secondPiece = second->piece;
    first->ChangeGamePiece(secondPiece, false);
    second->ChangeGamePiece(firstPiece, false);
    first->SetNeedMatchCheck(true);
    second->SetNeedMatchCheck(true);
}

// Must run before GetEndMoveBoard, which relies on startIsFirst. On a new swap of (2, 3) and (3,
// 3), asking for (2, 3) returns first and the end is then second; asking for (3, 3) gives second,
// then first.
Board* Swap::GetStartMoveBoard(int x, int y) {
    if (first->pt.x == x && first->pt.y == y) {
        startIsFirst = true;
        return first;
    }
    return second;
}

Board* Swap::GetEndMoveBoard() { return startIsFirst ? second : first; }

void Swap::AnimateMerge(Board* mover, Board* target) {
    mover->SetBoardState(BOARD_BUSY);
    target->SetBoardState(BOARD_BUSY);
    mover->piece->AnimateMerge(target);
}

// What becomes of the two pieces is the combination's affair.
void Swap::EndAnimateMerge() {
    first->SetBoardState(BOARD_STABLE);
    second->SetBoardState(BOARD_STABLE);
    first->SetNeedMatchCheck(true);
    second->SetNeedMatchCheck(true);
}
