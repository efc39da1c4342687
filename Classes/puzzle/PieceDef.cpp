#include "puzzle/PieceDef.h"

#include "puzzle/Board.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/PieceKinds.h"

float PieceDef::s_fEffectTime = 0.25f;
float PieceDef::s_fEffectTimeClear = 0.1f;
float PieceDef::s_fBombStartDelayTime1 = 0.7f;
float PieceDef::s_fBombStartDelayTime2 = 2.1f;
float PieceDef::s_fDestroySerialTime = 0.08f;

PieceDef::PieceDef(int k) : kind(k) {}
PieceDef::~PieceDef() = default;

bool PieceDef::IsCombinable(PieceDef*) { return false; }

bool PieceDef::Match(Board*, BoardList&, BoardList&, int& score, bool) {
    score = 0;
    return false;
}

float PieceDef::ShowEffectDestroy(GamePiece*) { return s_fEffectTime; }
float PieceDef::PerformPower(GamePiece*) { return 0.0f; }
void PieceDef::OnPieceCreate(GamePiece*) {}
int PieceDef::OnPieceDestroy(GamePiece*, bool) { return 0; }
void PieceDef::OnPieceDestroyed(Board*, int) {}
float PieceDef::PerformCombinationPower(Board*, Board*, GamePiece*, GamePiece*) { return 0.0f; }
PieceDef* PieceDef::GetSpawnableDefinition(GameStage*, int) { return nullptr; }
bool PieceDef::IsChanceOfSpawn(GameStage*) { return false; }
int PieceDef::GetPdColorIndex(GameStage*) { return COLOR_NONE; }
void PieceDef::CollectPiece(Board*) {}

void PieceDef::FireOnPieceCreate(GamePiece* piece) { OnPieceCreate(piece); }
int PieceDef::FireOnPieceDestroy(GamePiece* piece, bool noScore) { return OnPieceDestroy(piece, noScore); }
void PieceDef::FireOnPieceDestroyed(Board* cell, int colour) { OnPieceDestroyed(cell, colour); }

int PieceDef::AddShadeBonus(GamePiece* piece, int score) {
    Board* cell = piece->board;
    if (cell && cell->GetShade() >= 1) {
        cell->SetShade(cell->GetShade() - 1, true);
        score += 100;
    }
    return score;
}

int PieceDef::PlayPhase() { return GameManager::s_pGM ? GameManager::s_pGM->GetPlayState() : PHASE_LOADING; }

PieceDef* PieceManager::sGetPieceDef(int kind) {
    switch (kind) {
        case PIECE_RAINBOW_BOMB:
            return new RainbowBombPiece();
        case PIECE_RAINBOW_CROSS:
            return new RainbowCrossPiece();
        case PIECE_NORMAL:
            return new NormalPiece();
        case PIECE_HORIZONTAL:
            return new HorizontalPiece();
        case PIECE_VERTICAL:
            return new VerticalPiece();
        case PIECE_BOMB:
            return new BombPiece();
        case PIECE_CROSS:
            return new CrossPiece();
        case PIECE_RAINBOW:
            return new RainbowPiece();
        case PIECE_TIME_BOMB:
            return new TimeBombPiece();
        case PIECE_SPIRAL:
            return new SpiralPiece();
        case PIECE_MONKEY:
            return new MonkeyPiece();
        case PIECE_MYSTERY:
            return new MysteryPiece();
        case PIECE_CHAMELEON:
            return new ChameleonPiece();
        case PIECE_FROG:
            return new FrogPiece();
        case PIECE_GHOST:
            return new GhostPiece();
        case PIECE_COOKIE:
            return new CookiePiece();
        case PIECE_TREASURE_1:
            return new TreasurePiece1();
        case PIECE_TREASURE_2:
            return new TreasurePiece2();
        case PIECE_TREASURE_3:
            return new TreasurePiece3();
        case PIECE_TREASURE_4:
            return new TreasurePiece4();
        case PIECE_BOTTLE:
            return new BottlePiece();
        default:
            return nullptr;
    }
}
