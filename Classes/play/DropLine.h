#pragma once
// DropLine: the arrow that walks a chain of cells, from the top cell where new pieces enter down
// to a spawn-bottom cell, to show where pieces flow. Idle it is hidden (step -1); a walk shows it on
// each cell of the chain for 0.1 s, turned by the cell's drop direction, pulses the piece there,
// and hides it after the last cell.
//
// Ownership: a child of the stage's boardLayer until the stage goes; the stage fills cells.
// Main thread only.
#include <vector>

#include "engine/ui/Sprite.h"

class Board;
class GameStage;

class DropLine : public engine::Sprite {
public:
    static constexpr float kStepTime = 0.1f;

    explicit DropLine(GameStage* stage);
    // Starts a walk from the first cell; nothing while one runs.
    void StartAnimateDropLine();
    // The index-th cell of the chain, or none.
    Board* GetDropBoard(int index) const;
    // One step of the walk.
    void AnimateDropLine();

    GameStage* stage;
    int step = -1;
    std::vector<Board*> cells;
};
