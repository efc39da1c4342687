#pragma once
// The consistency checker of a stage's board. Every level checks that the stage's counters equal
// the number of cells in each condition, that each cell's pending count and state agree, and that
// every piece object sits on exactly one cell that points back at it and has a view. Settled adds
// what a board at rest after a drop shows: nothing unstable or waiting for a drop, every fillable
// cell that a piece could still reach filled, every view in the board layer at its cell's centre (give or
// take the landing bounce). Idle adds that no cell waits for a match scan.
//
// Thread rules: main thread only. Reads the stage; changes nothing.
#include <string>
#include <vector>

class GameStage;

enum class BoardCheck { Consistent, Settled, Idle };

class BoardInvariant {
public:
    // The faults found, one line each naming the cell; empty when the board is sound.
    static std::vector<std::string> Check(GameStage* stage, BoardCheck level);
    static std::string Describe(const std::vector<std::string>& faults);
    // In debug builds: writes the faults to the error stream and asserts; nothing in release builds.
    static void DebugCheck(GameStage* stage, BoardCheck level);
};
