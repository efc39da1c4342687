// The rainbow family: the Rainbow's lightning on one colour, its combinations (a conversion of one
// colour into specials, a strike of a plain piece's colour, two rainbows clearing the board ring by
// ring) and the powers of the two kinds the conversions make, the RainbowBomb and RainbowCross.
// The Rainbow leaves its cell silently when it combines, so its own power never runs then.
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PieceKinds.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

namespace {

constexpr const char* kSmokeParticle = "particle/p_smoke.plist";
constexpr float kStrikeTime = 1.0f;  // lightning to hit
constexpr float kRainbowWait = 1.1f;
constexpr float kRainbowBombWait = 1.8f;
constexpr float kNoComboWait = 0.1f;
constexpr float kRingStep = 0.05f;
constexpr float kSmallBlastDelay = 0.15f;
constexpr float kSmallCrossStep = 0.05f;
constexpr float kFinaleSmokeScale = 5.0f;
constexpr float kRainbowBombSmokeScale = 0.8f;

// Conversion targets: a line piece by a random bit, a protected piece left as it is.
constexpr int kConvertToLine = PIECE_HORIZONTAL;
constexpr int kConvertKeep = -1;

// A uniform delay in [0, 0.2) s before a struck piece's electric motion.
float ElectDelay() { return static_cast<float>(rand() % 200) / 1000.0f; }

// Goes row by row and passes on whatever GetBoard returns. The callbacks here dereference it at
// once, so GetBoard has to yield a cell for each coordinate inside the grid.
template <class Fn>
void ForEachCell(GameStage* stage, Fn fn) {
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) fn(stage->GetBoard(x, y));
    }
}

void CollectLater(GameStage* stage, Board* at, float after, std::initializer_list<int> codes) {
    // The codes are copied because the array behind an initializer_list ends with the caller's
    // statement, long before the delayed callback reads them.
    std::vector<int> list(codes);
    puzzle::RunAfter(stage, after, [stage, at, list]() {
        for (int code : list) stage->CollectSpecial(at, code);
    });
}

// The rainbow goes to moved and the partner to target, whichever was dragged; the rainbow leaves at
// once, its view stays through the strike.
void PlacePair(Board* moved, Board* target, GamePiece* performer, GamePiece* partner) {
    // Both pieces are placed before the removal, since RemovePiece works on whatever moved holds
    // at that moment. Removing first could take away the partner when it was the piece dragged.
    moved->ChangeGamePiece(performer, false);
    target->ChangeGamePiece(partner, false);
    moved->RemovePiece(kStrikeTime);
}

// Every stable Normal piece of the colour is converted to kindOf(cell); the partner on target fires
// after 1 s.
template <class KindOf>
void Convert(Board* target, int colour, KindOf kindOf) {
    GameStage* stage = target->stage;
    ForEachCell(stage, [&](Board* cell) {
        // Only Normal pieces qualify, so the partner on target, a line, bomb or cross here, is
        // never converted itself, and neither is a special of the same colour.
        if (cell->GetPDType() != PIECE_NORMAL || cell->GetColorIndex() != colour || !cell->IsStable()) return;
        // Raised before the conversion starts and not lowered in this function, so the cell
        // remains unstable after Convert returns.
        cell->UnstableCount(1);
        stage->StartConvertPerformRainbow(target, cell, kindOf(cell));
    });
    // This callback outlives the call, so it captures its pointers by value. The [&] above is fine
    // because ForEachCell finishes before Convert returns.
    puzzle::RunAfter(target, kStrikeTime,
                     [stage, target]() { stage->StartConvertPerformRainbowDestroy(target); });
}

int ProtectedOr(Board* cell, int kind) { return cell->IsPndTypeLocked() ? kConvertKeep : kind; }

}  // namespace

// ---- 7 Rainbow -----------------------------------------------------------------------------------

void RainbowPiece::PerformRainbowPower(Board* from, int colour) {
    GameStage* stage = from->stage;
    // Read once, so the whole strike uses the same gold setting.
    const bool gold = from->gold;
    bool struck = false;
    ForEachCell(stage, [&](Board* cell) {
        // IsFilled comes first because the tests after it dereference cell->piece. Unlike Convert,
        // this takes any matchable kind of the colour, special or not. When a plain partner stands
        // on `from`, it passes the same tests and is struck with the rest.
        if (!cell->IsFilled() || !cell->piece->IsMatchable() || cell->piece->colour != colour ||
            !cell->IsStable()) {
            return;
        }
        stage->ShowLightening(&from->pt, &cell->pt, kStrikeTime);
        if (cell->piece->sprite) cell->piece->sprite->DelayElectMotion(ElectDelay());
        if (gold) cell->CreateGoldItem(kStrikeTime);
        // The hit is scheduled now to land when the lightning ends, so the cell is already
        // unstable during the strike.
        cell->Hit(kStrikeTime);
        struck = true;
    });
    // With no piece struck there is no closing effect or sound, but the callers still count the
    // rainbow and report their usual wait.
    if (!struck) return;
    stage->ShowLightening2(&from->pt, kStrikeTime);
    puzzle::PlaySound(SOUND_LIGHTNING);
}

float RainbowPiece::PerformPower(GamePiece* piece) {
    Board* cell = piece->board;
    GameStage* stage = cell->stage;
    // A rainbow that fires without a partner has no colour to copy, so the stage supplies one.
    PerformRainbowPower(cell, stage->GetExistColorIndex());
    // The goal is counted at 1.0 s, together with the hits and 0.1 s before the returned wait of
    // 1.1 s runs out.
    CollectLater(stage, cell, kStrikeTime, {COLLECT_RAINBOW});
    return kRainbowWait;
}

float RainbowPiece::PerformCombinationPower(Board* moved, Board* target, GamePiece* performer,
                                            GamePiece* partner) {
    // Leaves before any piece is moved or removed, so the rainbow is not spent.
    if (!partner || !partner->def) return kNoComboWait;
    GameStage* stage = target->stage;
    const int colour = partner->colour;
    switch (partner->def->kind) {
        case PIECE_HORIZONTAL:
        case PIECE_VERTICAL:
            PlacePair(moved, target, performer, partner);
            PerformRainbowHV(target, partner, colour);
            // A combination counts twice: once as a rainbow and once as its particular pair. The
            // bomb and cross cases do the same.
            CollectLater(stage, target, kStrikeTime, {COLLECT_RAINBOW, COLLECT_RAINBOW_LINE});
            return kRainbowWait;
        case PIECE_BOMB:
            PlacePair(moved, target, performer, partner);
            PerformRainbowBombPower(target, partner, colour);
            CollectLater(stage, target, kStrikeTime, {COLLECT_RAINBOW, COLLECT_RAINBOW_BOMB});
            return kRainbowBombWait;
        case PIECE_CROSS:
            PlacePair(moved, target, performer, partner);
            PerformRainbowCross(target, partner, colour);
            CollectLater(stage, target, kStrikeTime, {COLLECT_RAINBOW, COLLECT_RAINBOW_CROSS});
            return kRainbowWait;
        case PIECE_RAINBOW:
            // There is no CollectLater here because the called method counts its own codes.
            StartPerformRainbowRainbowPower(moved, target, performer, partner);
            return kRainbowWait;
        default:
            break;
    }
    // Other kinds arrive here from the default case. One that cannot be matched has no colour to
    // strike, so both pieces stay where they are.
    if (!partner->IsMatchable()) return kNoComboWait;
    StartPerformRainbowPower(moved, target, performer, partner);
    CollectLater(stage, target, kStrikeTime, {COLLECT_RAINBOW});
    return kRainbowWait;
}

void RainbowPiece::PerformRainbowHV(Board* target, GamePiece*, int colour) {
    // Locked cells are not exempted here, unlike in the bomb and cross conversions, which go
    // through ProtectedOr.
    Convert(target, colour, [](Board*) { return kConvertToLine; });
}

void RainbowPiece::PerformRainbowBombPower(Board* target, GamePiece*, int colour) {
    Convert(target, colour, [](Board* cell) { return ProtectedOr(cell, PIECE_RAINBOW_BOMB); });
}

void RainbowPiece::PerformRainbowCross(Board* target, GamePiece*, int colour) {
    Convert(target, colour, [](Board* cell) { return ProtectedOr(cell, PIECE_RAINBOW_CROSS); });
}

void RainbowPiece::StartPerformRainbowPower(Board* moved, Board* target, GamePiece* performer,
                                            GamePiece* partner) {
    const int colour = partner->colour;
    // Score and colour are copied before the rainbow is removed, so the callback a second later
    // needs neither piece.
    const int score = performer->def->destroyScore;
    // The plain piece was dragged onto the rainbow: they trade cells so the strike starts at target.
    if (moved->piece != performer) {
        // The dragged piece is held in a local because the next call replaces moved->piece. After
        // the swap the rainbow is on moved, as the removal below requires.
        GamePiece* dragged = moved->piece;
        moved->ChangeGamePiece(target->piece, false);
        target->ChangeGamePiece(dragged, false);
    }
    moved->RemovePiece(kStrikeTime);
    PerformRainbowPower(target, colour);
    // Runs at the same 1 s as the hits, ending the combination with the rainbow's score and the
    // struck colour.
    puzzle::RunAfter(target, kStrikeTime,
                     [target, score, colour]() { target->EndPerformCombinationPower(score, colour); });
}

void RainbowPiece::StartPerformRainbowRainbowPower(Board* moved, Board* target, GamePiece*,
                                                   GamePiece* partner) {
    GameStage* stage = target->stage;
    // Taken from the partner, also a rainbow, before both pieces are removed below.
    const int score = partner->def->destroyScore;
    const int colour = partner->colour;
    stage->ShowRainbowRainbowEffect(&target->pt);
    moved->RemovePiece(kStrikeTime);
    target->RemovePiece(kStrikeTime);
    // The rings are scheduled at once, but their delays already include the strike time, so the
    // first lands with the smoke and shake below.
    PerformRainbowRainbowPower(target);
    puzzle::RunAfter(target, kStrikeTime,
                     [target, score, colour]() { target->EndPerformCombinationPower(score, colour); });
    puzzle::RunAfter(stage, kStrikeTime, [stage, moved, target]() {
        stage->ShowEffectDestroy(kSmokeParticle, &target->pt, kFinaleSmokeScale,
                                 GameStage::s_fEffectDestroyTime, false);
        stage->StartShakeAction();
        // Both rainbows count singly, each at its own cell, and the pair counts once more at
        // target.
        stage->CollectSpecial(moved, COLLECT_RAINBOW);
        stage->CollectSpecial(target, COLLECT_RAINBOW);
        stage->CollectSpecial(target, COLLECT_RAINBOW_RAINBOW);
        puzzle::PlaySound(SOUND_BOMB);
    });
}

void RainbowPiece::PerformRainbowRainbowPower(Board* centre) {
    const bool gold = centre->gold;
    // Starts at 1, so the centre cell is not asked for; its rainbow has already been removed by
    // the caller.
    for (int d = 1; d <= puzzle::kGridSize - 1; ++d) {
        Board::List ring;
        centre->GetBoardsFromDistance(ring, d);
        // The first empty ring ends the sweep, and larger distances are not tried.
        if (ring.empty()) break;
        // Ring 1 lands at 1.0 s, ring 2 at 1.05 s and ring 5 at 1.2 s, so the blast spreads
        // outwards.
        const float delay = kStrikeTime + kRingStep * static_cast<float>(d - 1);
        for (Board* cell : ring) {
            if (gold) cell->CreateGoldItem(delay);
            cell->Hit(delay);
        }
    }
}

// ---- 0 RainbowBomb, 1 RainbowCross ---------------------------------------------------------------

void RainbowBombPiece::PerformBombPower(Board* cell, int radius) {
    BoardList list;
    cell->GetRhombusBoardsFromDistance(list, radius);
    // A step of 0 makes all cells land together at 0.15 s. With stopAtSpiral false, a spiral does
    // not shield the others, and gold is created on each cell without the GoldItemContinue test.
    DestroyBySequencial(list, kSmallBlastDelay, 0.0f, false, 0, cell->gold);
    puzzle::PlaySound(SOUND_BOMB);
}

float RainbowBombPiece::PerformPower(GamePiece* piece) {
    Board* cell = piece->board;
    GameStage* stage = cell->stage;
    // Radius 1 against the ordinary bomb's 2, and no fuse: shake, smoke and goal count happen at
    // once, while the hits follow 0.15 s later.
    PerformBombPower(cell, 1);
    stage->StartShakeAction();
    stage->ShowEffectDestroy(kSmokeParticle, &cell->pt, kRainbowBombSmokeScale,
                             GameStage::s_fEffectDestroyTime, false);
    stage->CollectSpecial(cell, COLLECT_BOMB);
    return 0.0f;
}

void RainbowCrossPiece::PerformCrossPower(Board* cell) {
    cell->stage->ShowEffectRainbowCross(&cell->pt);
    static const int kDiagonals[4] = {BD_UP_RIGHT, BD_DOWN_LEFT, BD_UP_LEFT, BD_DOWN_RIGHT};
    for (int dir : kDiagonals) {
        BoardList list;
        cell->GetBoardsInDirection(list, dir, 2);
        // Along each diagonal the first cell is hit at 0.15 s and the second at 0.2 s. A spiral
        // takes its hit and ends that diagonal only, as each has its own list.
        DestroyBySequencial(list, kSmallBlastDelay, kSmallCrossStep, true, 0, cell->gold);
    }
    puzzle::PlaySound(SOUND_LINE);
}

float RainbowCrossPiece::PerformPower(GamePiece* piece) {
    Board* cell = piece->board;
    PerformCrossPower(cell);
    // Counts under the same code as an ordinary cross, so the goal does not tell them apart.
    cell->stage->CollectSpecial(cell, COLLECT_CROSS);
    return 0.0f;
}
