#pragma once
// The 21 piece kind classes. Each sets its flags and scores in its constructor and overrides the
// operations of its kind; none adds a field.
#include <functional>

#include "puzzle/PieceDef.h"

class RainbowBombPiece : public PieceDef {
public:
    RainbowBombPiece();
    float PerformPower(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;

    // The cells within `radius` steps (|dx| + |dy|) around cell, hit together after 0.15 s.
    static void PerformBombPower(Board* cell, int radius);
};

class RainbowCrossPiece : public PieceDef {
public:
    RainbowCrossPiece();
    float PerformPower(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;

    // The two nearest cells of each diagonal, from 0.15 s, each stopping after a Spiral.
    static void PerformCrossPower(Board* cell);
};

class NormalPiece : public PieceDef {
public:
    NormalPiece();
    bool Match(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold) override;
    float ShowEffectDestroy(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    PieceDef* GetSpawnableDefinition(GameStage* stage, int column) override;
    int GetPdColorIndex(GameStage* stage) override;
};

class HorizontalPiece : public PieceDef {
public:
    HorizontalPiece();
    bool IsCombinable(PieceDef* other) override;
    bool Match(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold) override;
    float PerformPower(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    float PerformCombinationPower(Board* moved, Board* target, GamePiece* performer,
                                  GamePiece* partner) override;
    int GetPdColorIndex(GameStage* stage) override;

    // ---- Powers ----
    // The row through cell, left half then right half from the cell outwards, with the line effect
    // in the cell's colour and its sound. Counts no goal.
    static void PerformHorizontalPower(Board* cell);
};

class VerticalPiece : public PieceDef {
public:
    VerticalPiece();
    bool IsCombinable(PieceDef* other) override;
    bool Match(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold) override;
    float PerformPower(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    float PerformCombinationPower(Board* moved, Board* target, GamePiece* performer,
                                  GamePiece* partner) override;
    int GetPdColorIndex(GameStage* stage) override;

    // ---- Powers ----
    // The column through cell, the cells above then below, as PerformHorizontalPower.
    static void PerformVerticalPower(Board* cell);
};

class BombPiece : public PieceDef {
public:
    BombPiece();
    bool IsCombinable(PieceDef* other) override;
    bool Match(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold) override;
    float PerformPower(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    float PerformCombinationPower(Board* moved, Board* target, GamePiece* performer,
                                  GamePiece* partner) override;
    int GetPdColorIndex(GameStage* stage) override;

    // ---- Powers ----
    // Every cell with |dx| + |dy| <= radius around cell (not cell itself), hit together after
    // `delay`, gold on each when cell has gold; the stage shakes.
    static void PerformBombPower(Board* cell, int radius, float delay);
    // Bomb + line: the three columns through and beside target from 0.7 s, the three rows 2.1 s
    // after the call; target stays pending between the waves.
    static void PerformLineBombPower(Board* target, int colour);
};

class CrossPiece : public PieceDef {
public:
    CrossPiece();
    bool IsCombinable(PieceDef* other) override;
    bool Match(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold) override;
    float PerformPower(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    float PerformCombinationPower(Board* moved, Board* target, GamePiece* performer,
                                  GamePiece* partner) override;
    int GetPdColorIndex(GameStage* stage) override;

    // ---- Powers ----
    // The four diagonals from cell, one cell every 0.05 s from 0.15 s, each stopping after a
    // Spiral. Counts no goal.
    static void PerformCrossPower(Board* cell, int colour);
    // The row and the column through cell with the cross's timing (cross + line, cross + cross).
    static void PerformHorizontalPower(Board* cell, int colour);
    static void PerformVerticalPower(Board* cell, int colour);
    // Cross + bomb: the three diagonal bands up-left to down-right from 0.7 s, the three the other
    // way 2.1 s after the call; target stays pending between the waves.
    static void PerformBombCrossPower(Board* target, int colour);
};

class RainbowPiece : public PieceDef {
public:
    RainbowPiece();
    bool IsCombinable(PieceDef* other) override;
    bool Match(Board* origin, BoardList& rowRun, BoardList& colRun, int& score, bool gold) override;
    float PerformPower(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    float PerformCombinationPower(Board* moved, Board* target, GamePiece* performer,
                                  GamePiece* partner) override;

    // ---- Powers ----
    // Lightning from `from` onto every stable matchable piece of the colour, each hit after 1 s.
    static void PerformRainbowPower(Board* from, int colour);
    // The conversions: every stable Normal piece of the colour becomes a line piece (a rainbow
    // bomb, a rainbow cross) and fires; the partner on target fires after 1 s.
    static void PerformRainbowHV(Board* target, GamePiece* partner, int colour);
    static void PerformRainbowBombPower(Board* target, GamePiece* partner, int colour);
    static void PerformRainbowCross(Board* target, GamePiece* partner, int colour);
    // Rainbow and a plain piece: the plain piece's colour is struck from target.
    static void StartPerformRainbowPower(Board* moved, Board* target, GamePiece* performer,
                                         GamePiece* partner);
    // Two rainbows: the whole board is hit ring by ring around target.
    static void StartPerformRainbowRainbowPower(Board* moved, Board* target, GamePiece* performer,
                                                GamePiece* partner);
    static void PerformRainbowRainbowPower(Board* centre);
};

class TimeBombPiece : public PieceDef {
public:
    TimeBombPiece();
    static void sOnPlayerMove(GameStage* stage);
    static void sOnBoardStable(GameStage* stage);
    float ShowEffectDestroy(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    PieceDef* GetSpawnableDefinition(GameStage* stage, int column) override;
    bool IsChanceOfSpawn(GameStage* stage) override;
    int GetPdColorIndex(GameStage* stage) override;
    void CollectPiece(Board* cell) override;
};

class SpiralPiece : public PieceDef {
public:
    SpiralPiece();
    static void sOnPlayerMove(GameStage* stage);
    static void sOnBoardStable(GameStage* stage);
    float ShowEffectDestroy(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    PieceDef* GetSpawnableDefinition(GameStage* stage, int column) override;
    bool IsChanceOfSpawn(GameStage* stage) override;
    void CollectPiece(Board* cell) override;
};

class MonkeyPiece : public PieceDef {
public:
    MonkeyPiece();
    static void sOnPlayerMove(GameStage* stage);
    static void sOnBoardStable(GameStage* stage);
    float ShowEffectDestroy(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    bool IsChanceOfSpawn(GameStage* stage) override;
    int GetPdColorIndex(GameStage* stage) override;
    void CollectPiece(Board* cell) override;
};

class MysteryPiece : public PieceDef {
public:
    MysteryPiece();
    static void sOnPlayerMove(GameStage* stage);
    static void sOnBoardStable(GameStage* stage);
    float ShowEffectDestroy(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    void OnPieceDestroyed(Board* cell, int colour) override;
    PieceDef* GetSpawnableDefinition(GameStage* stage, int column) override;
    bool IsChanceOfSpawn(GameStage* stage) override;
    int GetPdColorIndex(GameStage* stage) override;
    void CollectPiece(Board* cell) override;

    // The surprise a destroyed mystery leaves: a special, an obstacle or a goal piece drawn with
    // the stage's weights; on a conveyor or gold cell only a piece, and nothing after 100 draws
    // without one.
    static void ConvertMysteryAfterDestroyed(Board* cell);
};

class ChameleonPiece : public PieceDef {
public:
    ChameleonPiece();
    // The piece takes its next colour and keeps the old one as the next; done runs once the colour
    // has changed, halfway through the view's shrink and grow.
    static void Change(GamePiece* piece, std::function<void()> done);
    static void sOnPlayerMove(GameStage* stage);
    static void sOnBoardStable(GameStage* stage);
    float ShowEffectDestroy(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    PieceDef* GetSpawnableDefinition(GameStage* stage, int column) override;
    bool IsChanceOfSpawn(GameStage* stage) override;
    int GetPdColorIndex(GameStage* stage) override;
    void CollectPiece(Board* cell) override;
};

class FrogPiece : public PieceDef {
public:
    FrogPiece();
    int GetPdColorIndex(GameStage* stage) override;
    // The player tapped the frog.
    void OnPieceClick(GamePiece* piece);
};

class GhostPiece : public PieceDef {
public:
    GhostPiece();
    bool IsCombinable(PieceDef* other) override;
    float ShowEffectDestroy(GamePiece* piece) override;
    float PerformPower(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    float PerformCombinationPower(Board* moved, Board* target, GamePiece* performer,
                                  GamePiece* partner) override;

    // Up to four random cells become bombs that explode 1.5 s later, with lightning from `from`.
    static void EndGhostPower(Board* ghostCell, Board* from);
};

class CookiePiece : public PieceDef {
public:
    CookiePiece();
    static void sOnPlayerMove(GameStage* stage);
    static void sOnBoardStable(GameStage* stage);
    float ShowEffectDestroy(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    PieceDef* GetSpawnableDefinition(GameStage* stage, int column) override;
    bool IsChanceOfSpawn(GameStage* stage) override;
    void CollectPiece(Board* cell) override;
};

class TreasurePiece : public PieceDef {
public:
    explicit TreasurePiece(int kind);
    static void sOnPlayerMove(GameStage* stage);
    static void sOnBoardStable(GameStage* stage);
    PieceDef* GetSpawnableDefinition(GameStage* stage, int column) override;
    bool IsChanceOfSpawn(GameStage* stage) override;
    virtual int GetColorIndex();
    virtual bool CanSpawn(GameStage* stage) = 0;

protected:
    // The count of this treasure kind on the stage moves by delta.
    void AddTreasureCount(GamePiece* piece, int delta);
    // The treasure's own destroy: one fewer on the board, its points added at its cell once.
    int DestroyTreasure(GamePiece* piece);
};

class TreasurePiece1 : public TreasurePiece {
public:
    TreasurePiece1();
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    bool CanSpawn(GameStage* stage) override;
};

class TreasurePiece2 : public TreasurePiece {
public:
    TreasurePiece2();
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    bool CanSpawn(GameStage* stage) override;
};

class TreasurePiece3 : public TreasurePiece {
public:
    TreasurePiece3();
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    bool CanSpawn(GameStage* stage) override;
};

class TreasurePiece4 : public TreasurePiece {
public:
    TreasurePiece4();
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    bool CanSpawn(GameStage* stage) override;
};

class BottlePiece : public PieceDef {
public:
    BottlePiece();
    static void sOnPlayerMove(GameStage* stage);
    static void sOnBoardStable(GameStage* stage);
    float ShowEffectDestroy(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
    PieceDef* GetSpawnableDefinition(GameStage* stage, int column) override;
    bool IsChanceOfSpawn(GameStage* stage) override;
    int GetPdColorIndex(GameStage* stage) override;
    void CollectPiece(Board* cell) override;
};
