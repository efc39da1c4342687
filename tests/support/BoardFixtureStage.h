#pragma once
// A stage on the engine test's running scene, driven frame by frame at 1/60 s: the play controller (which
// fills the kind tables), one stage made current, a fixture loader and the drop phase of the turn cycle.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/BoardInvariant.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "support/BoardFixture.h"
#include "support/EngineTest.h"

namespace ptest {

// Normal pieces in every cell, no three of a colour in a line.
extern const char* const kFullBoard;
// Blocked cells everywhere but (x, y), which holds `token`.
std::string SingleCellBoard(const std::string& token, int x = 4, int y = 4);
// The same token in every cell.
std::string UniformBoard(const std::string& token);

class StageTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds a fresh stage (dropping the old one) and sets it up from a fixture text. srand(seed)
    // runs after the stage is made and before the fixture draws its colour bag.
    GameStage* Load(const std::string& text, unsigned seed = 1);
    Board* At(int x, int y) { return stage->GetBoard(x, y); }

    // One frame of the engine (actions, updates, timers).
    void Frame();
    void Frames(int n);
    // Frames until pred holds, at most maxFrames; false when it never held.
    bool FramesUntil(const std::function<bool()>& pred, int maxFrames);

    // The drop phase of the turn cycle, one pass a frame, until the board is at rest (never sooner
    // than 0.1 s); false when maxFrames passed first. Checks the board's invariants each frame and
    // that every piece has landed at the end.
    bool RunDrop(int maxFrames = 600);
    // One pass of the drop phase without a frame.
    void DropPass();
    // The start of a drop phase, as the turn machine makes it.
    void BeginDrop();

    // The invariant faults of the stage, empty when none; fails the test with a dump otherwise.
    void ExpectConsistent(BoardCheck level = BoardCheck::Consistent);

    GameManager* manager = nullptr;
    GameStage* stage = nullptr;
    int dropFrames = 0;

private:
    bool savedRightFirst_ = true;
};

}  // namespace ptest
