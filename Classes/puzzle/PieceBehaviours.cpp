// The goal pieces that do more than count: the mystery's surprise when it is destroyed, the
// chameleon's change of colour, and the ghost that turns random cells into bombs.
#include <cstdlib>
#include <utility>
#include <vector>

#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PieceKinds.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

namespace {

// A conveyor or gold cell redraws until the case changes only the piece; a probability set
// without such a case gives up.
constexpr int kMysteryDrawLimit = 100;
constexpr float kChameleonHalf = 0.2f;
constexpr int kGhostPicks = 4;
constexpr float kGhostTime = 1.5f;

struct MysteryCase {
    int piece;  // -1: no new piece; PIECE_HORIZONTAL: a line piece by a random bit
    int panel;  // -1: no new panel
    int strength;
};

const MysteryCase kMysteryCases[19] = {
    {PIECE_HORIZONTAL, -1, 0},    {PIECE_BOMB, -1, 0},
    {PIECE_RAINBOW, -1, 0},       {PIECE_HORIZONTAL, PANEL_FROST, 1},
    {PIECE_BOMB, PANEL_FROST, 1}, {PIECE_RAINBOW, PANEL_FROST, 1},
    {-1, PANEL_ROCK, 1},          {-1, PANEL_ROCK, 2},
    {-1, PANEL_ROCK, 3},          {-1, PANEL_ROCK, 4},
    {-1, PANEL_ROCK, 5},          {-1, PANEL_SKULL, 1},
    {-1, PANEL_FACTORY, 0},       {PIECE_MONKEY, -1, 0},
    {PIECE_SPIRAL, -1, 0},        {PIECE_TIME_BOMB, -1, 0},
    {PIECE_CHAMELEON, -1, 0},     {PIECE_NORMAL, PANEL_CAGE, 1},
    {PIECE_CROSS, -1, 0},
};

bool ChangesOnlyThePiece(int c) {
    return c == 0 || c == 1 || c == 2 || c == 13 || c == 14 || c == 15 || c == 16 || c == 18;
}

// Cases whose new piece is colourless draw no colour.
bool DrawsColour(int c) { return c != 2 && c != 5 && c != 14; }

bool IsGhostCandidate(Board* cell) {
    if (!cell->IsStable() || !cell->panel) return false;
    int kind = cell->GetPndType();
    if (kind == PANEL_FROST || kind == PANEL_CAGE) return false;
    if (kind != PANEL_BASIC && !cell->panel->IsFillable()) return false;
    if (cell->IsFilled() && (!cell->piece->IsDestroyable() || cell->GetPDType() == PIECE_GHOST)) return false;
    return true;
}

}  // namespace

// ---- 11 Mystery ------------------------------------------------------------------------------------

void MysteryPiece::ConvertMysteryAfterDestroyed(Board* cell) {
    if (cell->GetPDType() == PIECE_FROG) return;
    GameStage* stage = cell->stage;
    puzzle::PlaySound(SOUND_BLOCKCHANGE);
    int c = stage->GetMysteryConversionCaseIndex();
    if (cell->GetPndType() == PANEL_CONVEYOR || cell->gold) {
        for (int draws = 1; !ChangesOnlyThePiece(c); ++draws) {
            if (draws >= kMysteryDrawLimit) return;
            c = stage->GetMysteryConversionCaseIndex();
        }
    }
    const int colour = c < 0 || DrawsColour(c) ? stage->GetRandomColorIndex(-1) : COLOR_NONE;
    if (c < 0 || c >= 19) return;
    const MysteryCase& change = kMysteryCases[c];
    if (change.panel >= 0) {
        cell->ResetPanel(GameStage::s_pPanelDef[change.panel], change.strength, nullptr, true);
    }
    if (change.piece < 0) return;
    int kind = change.piece;
    if (kind == PIECE_HORIZONTAL) kind = rand() % 2 == 0 ? PIECE_HORIZONTAL : PIECE_VERTICAL;
    cell->UnstableCount(1);
    cell->ResetPiece(GameStage::s_pPieceDef[kind], colour, false, true, false);
}

// ---- 12 Chameleon ----------------------------------------------------------------------------------

// The change is timed on the cell, so it happens (and done runs) whatever becomes of the view.
void ChameleonPiece::Change(GamePiece* piece, std::function<void()> done) {
    const int next = piece->GetNextColor();
    if (auto* view = dynamic_cast<ChameleonSpr*>(piece->sprite)) {
        puzzle::RunShrinkAndGrow(view, kChameleonHalf, [view, next]() { view->ChangeColor(next); });
    }
    puzzle::RunAfter(piece->board, kChameleonHalf, [piece, next, done = std::move(done)]() {
        piece->SetNextColor(piece->colour);
        piece->colour = next;
        if (done) done();
    });
}

// ---- 14 Ghost --------------------------------------------------------------------------------------

float GhostPiece::PerformCombinationPower(Board* moved, Board* target, GamePiece* performer,
                                          GamePiece* partner) {
    const float kGhostComboWait = 2.0f;
    performer->partnerBoard = target;
    const int colour = partner->colour;
    if (moved->GetPDType() == PIECE_FROG) {
        GamePiece* frog = moved->piece;
        moved->ChangeGamePiece(target->piece, false);
        target->ChangeGamePiece(frog, false);
        moved->Hit(false);
        target->EndPerformCombinationPower(0, colour);
    } else if (target->GetPDType() == PIECE_FROG) {
        moved->Hit(false);
        target->EndPerformCombinationPower(0, colour);
    } else {
        // The partner goes first: the ghost's power may put a bomb on the partner's cell, which must
        // stay.
        Board* ghostCell = performer->board;
        partner->board->RemovePiece(false, 0.0f);
        ghostCell->Hit(false);
    }
    return kGhostComboWait;
}

float GhostPiece::PerformPower(GamePiece* piece) {
    Board* from = piece->partnerBoard ? piece->partnerBoard : piece->board;
    piece->partnerBoard = nullptr;
    EndGhostPower(piece->board, from);
    return 0.0f;
}

void GhostPiece::EndGhostPower(Board* ghostCell, Board* from) {
    GameStage* stage = ghostCell->stage;
    const bool gold = from->gold;
    std::vector<Board*> candidates;
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) {
            Board* cell = stage->GetBoard(x, y);
            if (cell != ghostCell && IsGhostCandidate(cell)) candidates.push_back(cell);
        }
    }
    std::vector<Board*> picked;
    stage->ExecuteForEachRandomIndex(0, static_cast<int>(candidates.size()), [&](int i) {
        picked.push_back(candidates[static_cast<size_t>(i)]);
        return picked.size() < kGhostPicks;
    });
    stage->ShowGhostEffect(&from->pt, kGhostTime);
    for (Board* cell : picked) {
        if (cell->panel->IsDestroyable()) {
            cell->ResetPanel(GameStage::s_pPanelDef[PANEL_BASIC], 0, nullptr, true);
        }
        cell->UnstableCount(1);
        if (cell->IsFilled()) cell->piece->def->CollectPiece(cell);
        cell->ResetPiece(GameStage::s_pPieceDef[PIECE_BOMB], stage->GetRandomColorIndex(-1), false, true,
                         false);
        stage->ShowLightening(&from->pt, &cell->pt, kGhostTime);
        if (cell->piece->sprite)
            cell->piece->sprite->DelayElectMotion(static_cast<float>(rand() % 200) / 1000.0f);
        if (gold) cell->CreateGoldItem(0.0f);
        cell->Hit(kGhostTime);
    }
    if (picked.empty()) return;
    stage->ShowLightening2(&from->pt, kGhostTime);
    puzzle::PlaySound(SOUND_LIGHTNING);
}
