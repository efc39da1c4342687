// Two specials swapped together: the performer's kind hits the combined shape around the target
// cell. Both pieces leave their cells at once without their own powers (so each special is
// counted once, by the combination's own collect codes), their views stay until the shape goes
// off, and the pair's score lands on the target.
#include "puzzle/Board.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PieceKinds.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

namespace {

constexpr const char* kSmokeParticle = "particle/p_smoke.plist";
constexpr float kLineLineWait = 0.1f;
constexpr float kBombBombFuse = 0.6f;
constexpr float kBombBombWait = 0.7f;
constexpr float kBombBombSmokeScale = 2.4f;
constexpr int kBombBombRadius = 3;
constexpr float kNoComboBombWait = 0.15f;
constexpr float kCrossWait = 0.1f;

bool IsLine(GamePiece* piece) {
    return piece && piece->def &&
           (piece->def->kind == PIECE_HORIZONTAL || piece->def->kind == PIECE_VERTICAL);
}
bool IsKind(GamePiece* piece, int kind) { return piece && piece->def && piece->def->kind == kind; }

// What the combination needs of its two pieces, read before they leave their cells.
struct Pair {
    int score;
    int partnerColour;
    bool gold;
};

Pair TakePair(Board* target, GamePiece* performer, GamePiece* partner) {
    return Pair{performer->def->destroyScore + partner->def->destroyScore, partner->colour, target->gold};
}

void RemoveBoth(Board* moved, Board* target, float after) {
    moved->RemovePiece(after);
    target->RemovePiece(after);
}

void ScoreAt(Board* target, float after, const Pair& pair) {
    puzzle::RunAfter(target, after, [target, pair]() {
        target->EndPerformCombinationPower(pair.score, pair.partnerColour);
    });
}

void CollectAfter(GameStage* stage, float after, Board* moved, Board* target, int atMoved, int atTarget,
                  int pairCode) {
    puzzle::RunAfter(stage, after, [stage, moved, target, atMoved, atTarget, pairCode]() {
        stage->CollectSpecial(moved, atMoved);
        stage->CollectSpecial(target, atTarget);
        stage->CollectSpecial(target, pairCode);
    });
}

// The two waves of the bomb combinations: the first from 0.7 s, the second 2.1 s after the call
// while the target holds one pending operation.
struct WaveLine {
    int from;  // BoardDirection of the neighbour the line starts at
    int dir;   // the way it runs
    int skip;  // 1: the neighbour itself is left out
};

void RunLines(Board* target, const WaveLine* lines, int count, float start, bool gold) {
    for (int i = 0; i < count; ++i) {
        PieceDef::PerformLine(target->GetDirBoard(lines[i].from), lines[i].dir, start, true, lines[i].skip,
                              gold);
    }
}

void RunTwoWaves(Board* target, const WaveLine (&first)[6], const WaveLine (&second)[6], bool gold) {
    RunLines(target, first, 6, PieceDef::s_fBombStartDelayTime1, gold);
    target->UnstableCount(1);
    const WaveLine* later = second;
    puzzle::RunAfter(target, PieceDef::s_fBombStartDelayTime2, [target, later, gold]() {
        RunLines(target, later, 6, 0.0f, gold);
        target->UnstableCount(-1);
    });
}

}  // namespace

// ---- Line + line --------------------------------------------------------------------------------

namespace {

float LineLine(Board* moved, Board* target, GamePiece* performer, GamePiece* partner, bool rowFirst) {
    if (!IsLine(partner)) return kLineLineWait;
    Pair pair = TakePair(target, performer, partner);
    GameStage* stage = target->stage;
    int colour = target->GetColorIndex();
    // The performer's own line first, then the crossing one in the target piece's colour.
    if (rowFirst) {
        HorizontalPiece::PerformHorizontalPower(target);
        stage->ShowEffectVertical(&target->pt, colour);
    } else {
        VerticalPiece::PerformVerticalPower(target);
        stage->ShowEffectHorizontal(&target->pt, colour);
    }
    const int crossing[2][2] = {{BD_LEFT, BD_RIGHT}, {BD_UP, BD_DOWN}};
    for (int dir : crossing[rowFirst ? 1 : 0]) {
        BoardList list;
        target->GetBoardsInDirection(list, dir, 0);
        PieceDef::DestroyBySequencial(list, pair.gold);
    }
    RemoveBoth(moved, target, kLineLineWait);
    ScoreAt(target, kLineLineWait, pair);
    stage->CollectSpecial(moved, COLLECT_LINE);
    stage->CollectSpecial(target, COLLECT_LINE);
    stage->CollectSpecial(target, COLLECT_LINE_LINE);
    return kLineLineWait;
}

}  // namespace

float HorizontalPiece::PerformCombinationPower(Board* moved, Board* target, GamePiece* performer,
                                               GamePiece* partner) {
    return LineLine(moved, target, performer, partner, true);
}

float VerticalPiece::PerformCombinationPower(Board* moved, Board* target, GamePiece* performer,
                                             GamePiece* partner) {
    return LineLine(moved, target, performer, partner, false);
}

// ---- Bomb + line, bomb + bomb ------------------------------------------------------------------

void BombPiece::PerformLineBombPower(Board* target, int colour) {
    static const WaveLine kColumns[6] = {{BD_LEFT, BD_UP, 0},   {BD_UP, BD_UP, 0},
                                         {BD_RIGHT, BD_UP, 0},  {BD_LEFT, BD_DOWN, 1},
                                         {BD_DOWN, BD_DOWN, 0}, {BD_RIGHT, BD_DOWN, 1}};
    static const WaveLine kRows[6] = {{BD_UP, BD_RIGHT, 0}, {BD_RIGHT, BD_RIGHT, 0}, {BD_DOWN, BD_RIGHT, 0},
                                      {BD_UP, BD_LEFT, 1},  {BD_LEFT, BD_LEFT, 0},   {BD_DOWN, BD_LEFT, 1}};
    target->stage->ShowLineBombEffect(&target->pt, colour, true);
    RunTwoWaves(target, kColumns, kRows, target->gold);
}

float BombPiece::PerformCombinationPower(Board* moved, Board* target, GamePiece* performer,
                                         GamePiece* partner) {
    GameStage* stage = target->stage;
    if (IsLine(partner)) {
        Pair pair = TakePair(target, performer, partner);
        puzzle::PlaySound(SOUND_BOMB);
        RemoveBoth(moved, target, s_fBombStartDelayTime1);
        PerformLineBombPower(target, pair.partnerColour);
        ScoreAt(target, s_fBombStartDelayTime1, pair);
        CollectAfter(stage, s_fBombStartDelayTime1, moved, target, COLLECT_BOMB, COLLECT_LINE,
                     COLLECT_BOMB_LINE);
        return s_fBombStartDelayTime1 + 0.1f;
    }
    if (IsKind(partner, PIECE_BOMB)) {
        Pair pair = TakePair(target, performer, partner);
        stage->ShowBombBombEffect(&target->pt, pair.partnerColour);
        RemoveBoth(moved, target, kBombBombFuse);
        puzzle::RunAfter(target, kBombBombFuse, [target, stage, pair]() {
            PerformBombPower(target, kBombBombRadius, 0.0f);
            stage->ShowEffectDestroy(kSmokeParticle, &target->pt, kBombBombSmokeScale,
                                     GameStage::s_fEffectDestroyTime, false);
            target->EndPerformCombinationPower(pair.score, pair.partnerColour);
        });
        CollectAfter(stage, kBombBombFuse, moved, target, COLLECT_BOMB, COLLECT_BOMB, COLLECT_BOMB_BOMB);
        return kBombBombWait;
    }
    return kNoComboBombWait;
}

// ---- Cross + line, cross + cross, cross + bomb ---------------------------------------------------

void CrossPiece::PerformBombCrossPower(Board* target, int colour) {
    static const WaveLine kFalling[6] = {
        {BD_LEFT, BD_UP_LEFT, 0},    {BD_UP_LEFT, BD_UP_LEFT, 0},       {BD_UP, BD_UP_LEFT, 0},
        {BD_DOWN, BD_DOWN_RIGHT, 0}, {BD_DOWN_RIGHT, BD_DOWN_RIGHT, 0}, {BD_RIGHT, BD_DOWN_RIGHT, 0}};
    static const WaveLine kRising[6] = {{BD_UP, BD_UP_RIGHT, 0},         {BD_UP_RIGHT, BD_UP_RIGHT, 0},
                                        {BD_RIGHT, BD_UP_RIGHT, 0},      {BD_LEFT, BD_DOWN_LEFT, 0},
                                        {BD_DOWN_LEFT, BD_DOWN_LEFT, 0}, {BD_DOWN, BD_DOWN_LEFT, 0}};
    target->stage->ShowLineBombEffect(&target->pt, colour, false);
    RunTwoWaves(target, kFalling, kRising, target->gold);
}

float CrossPiece::PerformCombinationPower(Board* moved, Board* target, GamePiece* performer,
                                          GamePiece* partner) {
    GameStage* stage = target->stage;
    if (IsLine(partner) || IsKind(partner, PIECE_CROSS)) {
        bool crossPartner = IsKind(partner, PIECE_CROSS);
        Pair pair = TakePair(target, performer, partner);
        RemoveBoth(moved, target, kCrossWait);
        PerformCrossPower(target, pair.partnerColour);
        PerformHorizontalPower(target, pair.partnerColour);
        PerformVerticalPower(target, pair.partnerColour);
        puzzle::PlaySound(SOUND_LINE);
        ScoreAt(target, kCrossWait, pair);
        stage->CollectSpecial(moved, COLLECT_CROSS);
        stage->CollectSpecial(target, crossPartner ? COLLECT_CROSS : COLLECT_LINE);
        stage->CollectSpecial(target, crossPartner ? COLLECT_CROSS_CROSS : COLLECT_CROSS_LINE);
        return kCrossWait;
    }
    if (IsKind(partner, PIECE_BOMB)) {
        Pair pair = TakePair(target, performer, partner);
        puzzle::PlaySound(SOUND_BOMB);
        RemoveBoth(moved, target, s_fBombStartDelayTime1);
        PerformBombCrossPower(target, pair.partnerColour);
        ScoreAt(target, s_fBombStartDelayTime1, pair);
        CollectAfter(stage, s_fBombStartDelayTime1, moved, target, COLLECT_CROSS, COLLECT_BOMB,
                     COLLECT_CROSS_BOMB);
        return s_fBombStartDelayTime1;
    }
    return kCrossWait;
}
