#pragma once
// The consistency checker of a stage's board. Every level checks that the stage's counters equal
// the number of cells in each condition, that each cell's pending count and state agree, and that
// every piece object sits on exactly one cell that points back at it and has a view. The other
// levels add what a board at rest shows:
//   Landed   nothing unstable or waiting for a drop; every piece landed and drawn in the board
//            layer at its cell's centre (give or take the landing bounce);
//   Settled  Landed, and every fillable cell that a piece could still reach filled;
//   Scanned  no cell waiting for a match scan and no line of three left standing (what the player
//            is handed, whose views may still be finishing a swing back, and where a level may leave
//            cells that nothing can fill);
//   Idle     Settled and Scanned.
//
// Thread rules: main thread only. Reads the stage; changes nothing.
#include <string>
#include <vector>

class GameStage;

enum class BoardCheck { Consistent, Landed, Settled, Scanned, Idle };

class BoardInvariant {
public:
    // The faults found, one line each naming the cell; empty when the board is sound.
    static std::vector<std::string> Check(GameStage* stage, BoardCheck level);
    static std::string Describe(const std::vector<std::string>& faults);
    // In builds with the checks on (TOV_CHECKS): reports the faults as a misuse, which fails a
    // test; nothing otherwise.
    static void DebugCheck(GameStage* stage, BoardCheck level);
};
