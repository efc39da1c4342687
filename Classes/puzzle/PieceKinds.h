#pragma once
// The 21 piece kind classes. Each sets its flags and scores in its constructor and overrides the
// operations of its kind; none adds a field.
#include "puzzle/PieceDef.h"

class RainbowBombPiece : public PieceDef {
public:
    RainbowBombPiece();
    float PerformPower(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
};

class RainbowCrossPiece : public PieceDef {
public:
    RainbowCrossPiece();
    float PerformPower(GamePiece* piece) override;
    void OnPieceCreate(GamePiece* piece) override;
    int OnPieceDestroy(GamePiece* piece, bool noScore) override;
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
};

class ChameleonPiece : public PieceDef {
public:
    ChameleonPiece();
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
