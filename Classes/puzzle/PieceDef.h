#pragma once
// Piece kinds. One stateless kind object per kind 0..20, shared by every piece of that kind on every
// stage (GameStage::s_pPieceDef); a piece changes kind by pointing at another kind object. All
// per-stage state the kinds touch lives in GameStage and is reached through the piece or cell.
//
// Thread rules: main thread only.
#include <list>

#include "puzzle/PuzzleTypes.h"

class Board;
class GamePiece;
class GameStage;

using BoardList = std::list<Board*>;

class PieceDef {
public:
    explicit PieceDef(int kind);
    virtual ~PieceDef();

    // true makes a swap of this (moving) piece with a piece of `other` a combination.
    virtual bool IsCombinable(PieceDef* other);
    // The kind's match shape at origin; true when it fitted and origin was resolved.
    virtual bool Match(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold);
    // Starts the destroy effect; returns the seconds the destroy waits before it completes.
    virtual float ShowEffectDestroy(GamePiece* piece);
    // Runs the kind's power; returns the seconds the destroy waits at least.
    virtual float PerformPower(GamePiece* piece);
    virtual void OnPieceCreate(GamePiece* piece);
    // Destroy bookkeeping; returns the score the piece is worth.
    virtual int OnPieceDestroy(GamePiece* piece, bool noScore);
    virtual void OnPieceDestroyed(Board* cell, int colour);
    virtual float PerformCombinationPower(Board* moved, Board* target, GamePiece* performer,
                                          GamePiece* partner);
    // The kind object to spawn at a top-edge cell of `column` now: this object or none.
    virtual PieceDef* GetSpawnableDefinition(GameStage* stage, int column);
    // The spawn test of a spawned kind; true consumes the kind's chance.
    virtual bool IsChanceOfSpawn(GameStage* stage);
    // The colour of a newly spawned piece of this kind.
    virtual int GetPdColorIndex(GameStage* stage);
    // Goal bookkeeping when a piece of this kind leaves the board without being destroyed.
    virtual void CollectPiece(Board* cell);

    // ---- Match helpers of the shapes ----
    // When *origin holds a Frog (a Mystery), the first Normal cell of a, then of b, takes the
    // origin's place and the old origin its place in that list; false and nothing changes otherwise.
    static bool SwapFrogPiece(Board** origin, BoardList& a, BoardList& b);
    static bool SwapMysteryPiece(Board** origin, BoardList& a, BoardList& b);
    // The origin when it holds a Frog, else the first cell of a, then of b, that holds one; none.
    static Board* FindFrogBoard(Board* origin, BoardList& a, BoardList& b);
    // The gathering effect: the matched pieces' pictures swell and fly into the origin. Specials,
    // locked and caged pieces stay.
    static void ShowCreateEffect(Board* origin, BoardList& cells);
    static void ShowCreateEffect(Board* origin, BoardList& cells, BoardList& moreCells);

    void FireOnPieceCreate(GamePiece* piece);
    int FireOnPieceDestroy(GamePiece* piece, bool noScore);
    void FireOnPieceDestroyed(Board* cell, int colour);

    int kind;
    int createScore = 0;
    int destroyScore = 10;
    bool fallable = true;
    bool matchable = true;
    bool keepColour = false;
    bool destroyable = true;
    bool splashHitable = false;

    static float s_fEffectTime;
    static float s_fEffectTimeClear;
    static float s_fBombStartDelayTime1;
    static float s_fBombStartDelayTime2;
    static float s_fDestroySerialTime;

    // ---- Straight powers --------------------------------------------------------------------
    // Each hit is Board::Hit(delay) on the listed cell, in list order; both forms empty the list.
    // The line form: cell i after 0.1 + 0.05 i s, laying gold while GoldItemContinue allows it,
    // and nothing after a Spiral (noted before its hit).
    static void DestroyBySequencial(BoardList& cells, bool gold);
    // The general form: cell i after start + i x step; cells before `skip` keep their place in the
    // delay count but are not hit. With gold, stopAtSpiral lays gold while it continues, without
    // it every hit cell gets gold.
    static void DestroyBySequencial(BoardList& cells, float start, float step, bool stopAtSpiral, int skip,
                                    bool gold);
    // From `first` (included when includeFirst) to the board's edge in BoardDirection dir, one cell
    // every s_fDestroySerialTime, stopping after a Spiral. Nothing for no first cell.
    static void PerformLine(Board* first, int dir, float start, bool includeFirst, int skip, bool gold);

protected:
    // Adds the shade bonus of the piece's cell to score: a shaded cell loses one level (counted)
    // and the piece is worth 100 more.
    static int AddShadeBonus(GamePiece* piece, int score);
    // The play phase of the controller; 0 (loading) without one.
    static int PlayPhase();
    // A shape of this special kind was found at origin: the origin is hit and, when its destroy has
    // completed, turned into a piece of this kind. rowEffect and colEffect choose the runs that
    // gather.
    bool MatchSpecial(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold,
                      bool rowEffect, bool colEffect);
};

class PieceManager {
public:
    // A new kind object for kind 0..20 (the caller owns it); none for any other number.
    static PieceDef* sGetPieceDef(int kind);

    PieceManager() = delete;
};
