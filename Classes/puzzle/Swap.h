#pragma once
// Two neighbouring cells whose pieces the player exchanges (or would), and whether the two pieces
// merge into a combination instead; with the piece animations a swap starts: the hint wobble, the
// swap, the invalid swap that swings back, and the merge.
//
// Ownership: the cells are not owned. Thread rules: main thread only. The animations call the
// stage back (EndAnimatedSwap, EndAnimatedMerge) when they end.
class Board;

class Swap {
public:
    Swap(Board* first, Board* second, bool combination);
    virtual ~Swap();

    // The same two cells, in either order; the combination flag is not compared.
    bool operator==(const Swap& other) const;
    bool operator!=(const Swap& other) const { return !(*this == other); }
    // Replaces the cells; the flags stay.
    void SetSwap(Board* first, Board* second);

    // The hint on both pieces; nothing unless both cells hold a piece.
    void StartSuggest();
    void StopSuggest();
    // Both cells become busy and their pieces move (valid) or move and swing back (not valid).
    // REQUIRES: both cells hold pieces with views.
    void AnimateSwap(bool valid);
    // Both cells become stable; after a valid swap they hold each other's pieces and need a match
    // check.
    void EndSwap(bool valid);
    // The mover and the target of a merge: the cell at (x, y) moves onto the other.
    Board* GetStartMoveBoard(int x, int y);
    Board* GetEndMoveBoard();
    // Only the mover's piece moves; the pieces stay on their cells.
    void AnimateMerge(Board* mover, Board* target);
    void EndAnimateMerge();

    Board* first;
    Board* second;
    bool combination;
    bool startIsFirst = false;
};
