#pragma once
// Two neighbouring cells whose pieces the player exchanges (or would), and whether the two pieces
// merge into a combination instead. The cells are not owned.
class Board;

class Swap {
public:
    Swap(Board* first, Board* second, bool combination);
    virtual ~Swap();

    Board* first;
    Board* second;
    bool combination;
    bool startIsFirst = false;
};
