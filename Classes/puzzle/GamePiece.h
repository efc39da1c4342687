#pragma once
// The piece on one cell: its kind object, colour, view and the state of a fall in progress. The
// cell owns it; gravity moves the object (and its view) from cell to cell. A piece whose kind
// object is cleared counts as no piece; its cell deletes it later.
//
// Thread rules: main thread only. Delayed steps run as actions on the view or the cell's node.
#include <bitset>
#include <functional>
#include <list>

#include "engine/core/Node.h"
#include "puzzle/PuzzleTypes.h"

class Board;
class GameStage;
class PieceDef;
class PieceSpr;

class GamePiece {
public:
    using Callback = std::function<void()>;

    GamePiece(Board* cell, PieceDef* kind, int colour, bool inSpawnLayer, bool fireCreate, bool matchMotion);
    virtual ~GamePiece();

    void ResetGamePiece(PieceDef* kind, int colour, bool inSpawnLayer, bool fireCreate, bool matchMotion);
    // Replaces the view by a new one for the current kind and colour.
    void ChangePiece(bool inSpawnLayer, bool fireCreate, bool matchMotion);
    // Removes the view from its parent (nothing for none).
    static void RemovePieceSpr(PieceSpr* view);

    bool IsMatchable();
    bool IsDestroyable();
    bool IsSplashHitable();
    bool IsFallable();

    void SetTimeBombTime(int t);
    int GetTimeBombTime();
    void SetNextColor(int colour);
    int GetNextColor();

    // One step of a fall into the piece's current cell. With landing false done runs on the next
    // frame after the cell is added to the path; with landing true the view then moves along the
    // whole path and done runs when it has landed.
    void Drop(bool landing, bool diagonal, int queueSteps, int queueKey, Callback done);
    // Destroys the piece; returns the kind's destroy score (also with noScore). done runs once,
    // when the destroy has completed.
    int Destroy(bool noScore, bool performPower, bool spare, bool minHalfSecond, Callback done);
    // Clears the kind and view; the view goes at once.
    void Remove();
    // Clears the kind and view at once; the view goes and done runs after delay (before this
    // returns for 0 or less).
    void Remove(float delay, Callback done);
    void BounceAction();

    // ---- Swap animations (nothing without a view) ----
    // The hint wobble away from the partner, for ever (tag 2); stopping it leaves the view at its
    // cell's centre at scale 1.
    void StartSuggest(PT* partner);
    void StopSuggest();
    // A move onto the target's centre (tag 4); with notify the stage hears EndAnimatedSwap(true).
    void AnimateSwap(PT* target, bool notify);
    // Onto the target's centre and back (tag 5); with notify the stage hears EndAnimatedSwap(false).
    void AnimateInvalidSwap(PT* target, bool notify);
    // An eased move onto the target's centre (tag 4), then the stage hears EndAnimatedMerge.
    void AnimateMerge(Board* target);

    static float s_fDropTime;
    static float s_fSwapTime;

    GameStage* stage;
    Board* board;
    PT* pt;
    Board* partnerBoard = nullptr;
    PieceDef* def;
    PieceSpr* sprite = nullptr;
    bool inSpawnLayer;
    bool dropPending = false;
    int colour;
    float dropTime;
    int dropDelaySteps = 0;
    int dropKey = -1;
    std::list<engine::Vec2> dropPath;
    // Cells (by id) this piece has been taken from in the current drop phase; it never goes back
    // into one, so two flows that feed each other cannot hand it back and forth for ever.
    std::bitset<puzzle::kCellCount> leftCells;

private:
    void RunDropStep(bool landing, bool diagonal, Callback done);
    void Land(bool diagonal, Callback done);
};
