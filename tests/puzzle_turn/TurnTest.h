#pragma once
// Fixtures of the turn tests: a level played through the play scene and its controller (PlayTest),
// and a stage whose turn machine is held still so one phase can be watched alone (QuietStageTest).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "play/FailPopup.h"
#include "play/GameScene.h"
#include "puzzle/Board.h"
#include "puzzle/GameManager.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/StageMission.h"
#include "puzzle/Swap.h"
#include "support/BoardFixtureStage.h"
#include "support/EngineTest.h"
#include "support/PlayDriver.h"

namespace ptest {

// Colours 1..4 in diagonal stripes: no two neighbours in a row or a column share a colour.
std::string StripedBoard();
// The striped board with (x, y) set to token.
std::string WithCell(std::string board, int x, int y, const std::string& token);
// The striped board with (1, 8) and (2, 7) red: swapping (2, 8) with (2, 7) lines up three reds in
// the top row, and the three new pieces (purple and orange, alternating) make nothing.
std::string OneLineBoard();
// Pieces (all `token`) that touch only blocked cells: no swap exists, whatever the colours.
std::string IsolatedPieces(const std::string& token);
// A goal no level reaches: play runs until the moves are gone.
GoalScript EndlessGoal();
StageScript OneStage(const std::string& board, int moves, std::vector<GoalScript> goals = {EndlessGoal()});
LevelScript OneStageLevel(const std::string& board, int moves,
                          std::vector<GoalScript> goals = {EndlessGoal()});
// A board of random colours drawn from rand() with that seed, with a few blocked, locked and
// special cells when mixed.
std::string RandomBoard(unsigned seed, bool mixed);

class PlayTest : public EngineTest {
protected:
    void TearDown() override;

    void Start(const LevelScript& level);
    // Frames until the player may move (or the level ended); fails the test at the cap.
    void WaitForTurn(int maxFrames = 1200);
    void Frames(int n);
    GameManager* gm() const { return driver->controller(); }
    GameStage* stage() const { return driver->stage(); }
    Board* At(int x, int y) const { return stage()->GetBoard(x, y); }
    // Every state entered from now on.
    void RecordStates();

    std::unique_ptr<PlayDriver> driver;
    std::vector<int> states;
};

// A stage on a paused controller: actions run, the turn machine does not move on.
class QuietStageTest : public StageTest {
protected:
    void SetUp() override;
    // Only (x, y) waits for a match scan.
    void FlagOnly(int x, int y);
    int EmptyCells();
};

std::string StateList(const std::vector<int>& types);

// The fail kind the scene's fail popup shows; 0 while none is up.
inline int FailPopupKind(GameScene* scene) { return scene->m_pFailPopup ? scene->m_pFailPopup->failKind : 0; }

}  // namespace ptest
