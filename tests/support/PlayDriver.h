#pragma once
// Plays a level headless, as a player would: frames of 1/60 s, and at every idle turn the next
// swap taken from the controller's own list of possible swaps, dragged with injected touches at
// the two cells' world positions, until the level ends or a frame cap is reached.
//
// A level is a script of one to four stages, each a board fixture text with its seed, moves,
// thresholds and goals; the play scene's stage loader fills each stage from it. The same script
// plays the same way every run, in any process (the seeds reset the C generator per stage).
//
// Thread rules: main thread only, between ticks. Needs a running scene (EngineTest's, or
// HeadlessEngine's outside GoogleTest).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "puzzle/GameManager.h"
#include "support/Stepper.h"

class Board;
class GameScene;
class GameStage;
class Swap;

namespace ptest {

class MemEnv;

struct GoalScript {
    int kind = 0;
    int image = 0;
    int target = 0;
};

struct StageScript {
    std::string board;  // a BoardFixture text
    unsigned seed = 1;  // the C generator's seed before the stage draws its colour bag
    int moves = 20;
    int starScore[3] = {1000, 2000, 3000};
    int nextStageDir = 0;
    std::vector<GoalScript> goals;
};

struct LevelScript {
    std::vector<StageScript> stages;
};

// A loader that fills stage i from level.stages[i] (an empty stage past the end) and ends its
// set-up at once. Goals go to the stage and to the controller's goal panel.
GameManager::StageLoader MakeScriptLoader(const LevelScript& level);

struct PlayResult {
    bool ended = false;    // the level ended within the frame cap
    bool cleared = false;  // the result popup was asked for
    int failKind = 0;
    int usedMove = 0;
    int totalMove = 0;
    int score = 0;
    int frames = 0;
    int moves = 0;  // swaps the driver dragged
};

class PlayDriver {
public:
    // Puts a play scene for the level on host (a running node); the controller starts at once.
    PlayDriver(engine::Node* host, const LevelScript& level);
    // Plays on a play scene that already runs (one a scene change made); the scene stays.
    explicit PlayDriver(GameScene* running);
    ~PlayDriver();
    PlayDriver(const PlayDriver&) = delete;
    PlayDriver& operator=(const PlayDriver&) = delete;

    GameScene* scene() const { return scene_; }
    GameManager* controller() const;
    // The current stage, or the first one before play starts.
    GameStage* stage() const;

    void Frame();
    // Frames until pred holds, at most maxFrames; false when it never held.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames);
    // Frames until the player may move (IDLE) or the level has ended.
    bool WaitForTurn(int maxFrames);
    bool Ended() const;

    // The swap a player would make now: the first possible swap that moves pieces, or the first
    // merge when there is only those; none outside IDLE or without a possible swap.
    Swap* ChooseSwap() const;
    // Began on from's world centre, moved to to's, ended there.
    void Drag(Board* from, Board* to);
    // Waits for the turn, then drags the chosen swap. false when the level ended first or no swap
    // was there.
    bool PlayMove(int maxFrames);
    // Moves until the level ends or maxFrames frames have passed; stops early (not ended) when a
    // hundred drags in a row are taken without a frame passing, as when the board refuses them.
    PlayResult Play(int maxFrames);

    // A hash of the level's state: every stage's cells (panel, strength, piece, colour, shade),
    // the score, the moves and the turn.
    uint64_t Signature() const;

    // Called after every frame, e.g. to check the board.
    std::function<void()> afterFrame;
    int frames = 0;
    int movesDragged = 0;

private:
    GameScene* scene_ = nullptr;
    bool ownsScene_ = true;
    Stepper step_;
};

// An engine to play on outside GoogleTest (benchmarks, tools): its own in-memory Env reading the
// packaged assets, the design-resolution view and a running blank scene, torn down with the object.
class HeadlessEngine {
public:
    HeadlessEngine();
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    engine::Node* scene() const { return scene_; }
    MemEnv& env() { return *env_; }

private:
    std::unique_ptr<MemEnv> env_;
    int clockListener_ = 0;
    engine::Node* scene_ = nullptr;
};

}  // namespace ptest
