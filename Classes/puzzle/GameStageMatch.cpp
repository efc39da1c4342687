// The cascade engine of a stage: start-match removal, the match scan that hands each match to the
// kind owning its shape, scoring and splash, and the drop phase that refills the board.
#include <algorithm>

#include "engine/core/TimeRules.h"
#include "puzzle/Board.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/GameStates.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"

namespace {

// Caps RemoveStartMatch, which replaces one cell per round, so a board that cannot be cleared of
// lines still ends the loop.
constexpr int kStartMatchLimit = 10000;
constexpr float kDropMinTime = 0.1f;
// Multiplied by portalCount to give the number of drop passes the portals stay open: two pairs
// give a limit of 120.
constexpr int kPortalFramesPerPair = 60;
// Kinds asked for their shape, biggest first.
constexpr int kShapeOrder[6] = {PIECE_RAINBOW,  PIECE_CROSS,      PIECE_BOMB,
                                PIECE_VERTICAL, PIECE_HORIZONTAL, PIECE_NORMAL};

bool Contains(const std::list<Board*>& list, const Board* cell) {
    return std::find(list.begin(), list.end(), cell) != list.end();
}

}  // namespace

// Does nothing without a game manager, so callers must not count on the state having changed.
void GameStage::ChangeTurnState(State<GameManager>* next) {
    if (GameManager::s_pGM) GameManager::s_pGM->ChangeState(next);
}

// ---- Runs ----------------------------------------------------------------------------------------

void GameStage::GetMatchableBoards(BoardList* out, Board* origin, int colour, int dir) {
    // The origin itself is never added. The walk ends at the first missing cell or the first one
    // that does not match the colour.
    for (Board* next = origin->GetDirBoard(dir); next && next->IsMatchColor(colour);
         next = next->GetDirBoard(dir)) {
        out->push_back(next);
    }
}

namespace {

// One line's run: the two walks, kept only with two or more cells.
bool CollectRun(GameStage* stage, GameStage::BoardList* out, Board* origin, int colour, int skipDir, int dirA,
                int dirB) {
    // The result tells whether gold is in the run, not whether a run was found, so callers test
    // the list's size. One matching cell on each side of the origin is enough: two cells plus the
    // origin make a line of three. A shorter run leaves the output list untouched, even if a cell
    // in it is gold.
    GameStage::BoardList run;
    if (skipDir != dirA) stage->GetMatchableBoards(&run, origin, colour, dirA);
    if (skipDir != dirB) stage->GetMatchableBoards(&run, origin, colour, dirB);
    if (run.size() < 2) return false;
    bool gold = origin->gold;
    for (Board* cell : run) gold = gold || cell->gold;
    // Splicing empties the local run, so the gold check has to come before it.
    out->splice(out->end(), run);
    return gold;
}

}  // namespace

bool GameStage::GetRowMatchableBoards(BoardList* out, Board* origin, int colour, int skipDir) {
    return CollectRun(this, out, origin, colour, skipDir, BD_LEFT, BD_RIGHT);
}

// The column walk goes up first, then down.
bool GameStage::GetColMatchableBoards(BoardList* out, Board* origin, int colour, int skipDir) {
    return CollectRun(this, out, origin, colour, skipDir, BD_UP, BD_DOWN);
}

// MatchCheck asks this about the piece that stood on the origin, to choose the minHalfSecond flag
// of the hits.
bool GameStage::IsShowEffectPiece(PieceDef* kind) {
    return kind && (kind->kind == PIECE_NORMAL || kind->kind == PIECE_MONKEY);
}

// ---- Start matches -------------------------------------------------------------------------------

void GameStage::RemoveStartMatch() {
    for (int i = 0; i < kStartMatchLimit && FindMatchAndReplace(); ++i) {
    }
}

// Stops after one replacement, because the new colour can change lines already scanned; the caller
// starts again from the first cell.
bool GameStage::FindMatchAndReplace() {
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) {
            if (ReplaceMatch(cells[x][y])) return true;
        }
    }
    return false;
}

// Only straight lines through the cell are broken; other shapes are left to the first scan.
bool GameStage::ReplaceMatch(Board* cell) {
    // A fixed cell keeps its colour, but a line through it can still be broken at one of its other
    // cells.
    if (!cell->IsMatchable() || fixedStart[cell->pt.x][cell->pt.y]) return false;
    const int colour = cell->GetColorIndex();
    BoardList run;
    GetRowMatchableBoards(&run, cell, colour, 0);
    // The column is tried only when the row added nothing, since a run is added with two or more
    // cells or not at all.
    if (run.size() < 2) GetColMatchableBoards(&run, cell, colour, 0);
    if (run.size() < 2) return false;
    cell->ResetPiece(cell->piece->def, GetRandomColorIndex(colour), true, false, false);
    return true;
}

// ---- Match scan ----------------------------------------------------------------------------------

void GameStage::Match() {
    // Leaves the state and the check flags as they are, so the scan has to be called again once
    // the cells have settled.
    if (unstableCount >= 1) return;
    bool matched = false;
    // Each kind goes over the whole board before the next one starts. A cell refused by a bigger
    // shape keeps its flag and is offered to the smaller ones.
    for (int k : kShapeOrder) {
        PieceDef* kind = s_pPieceDef[k];
        for (int y = 0; y < puzzle::kGridSize; ++y) {
            for (int x = 0; x < puzzle::kGridSize; ++x) {
                Board* cell = cells[x][y];
                if (!cell->GetNeedMatchCheck()) continue;
                if (!cell->IsMatchable()) {
                    cell->SetNeedMatchCheck(false);
                    continue;
                }
                rowRun_.clear();
                colRun_.clear();
                const int colour = cell->GetColorIndex();
                bool gold = GetRowMatchableBoards(&rowRun_, cell, colour, 0);
                // The call stands left of the "or" on purpose: with gold first, a gold row would
                // skip the column walk and colRun_ would stay empty.
                gold = GetColMatchableBoards(&colRun_, cell, colour, 0) || gold;
                if (std::max(rowRun_.size(), colRun_.size()) < 2) {
                    cell->SetNeedMatchCheck(false);
                    continue;
                }
                if (kind && MatchCheck(kind, cell, &rowRun_, &colRun_, gold)) {
                    cell->SetNeedMatchCheck(false);
                    matched = true;
                }
                // A Normal attempt ends the cell's check.
                if (k == PIECE_NORMAL) cell->SetNeedMatchCheck(false);
            }
        }
    }
    rowRun_.clear();
    colRun_.clear();
    splashActive = false;
    if (matched) {
        // The combo rises once per scan, however many matches it found, and only after they were
        // scored.
        IncreaseCombo();
        waitTime = 0.0f;
        ChangeTurnState(GM_STATE_WAIT_STABLE::Instance());
    } else {
        ChangeTurnState(GM_STATE_HIDDEN::Instance());
    }
}

bool GameStage::MatchCheck(PieceDef* kind, Board* origin, BoardList* rowRun, BoardList* colRun, bool gold) {
    // Colour and kind are read before the kind's Match runs, so they describe the origin as it was
    // before the match.
    const int colour = origin->GetColorIndex();
    PieceDef* originKind = origin->piece ? origin->piece->def : nullptr;
    int score = 0;
    if (!kind->Match(origin, *rowRun, *colRun, score, gold)) return false;

    bool minHalfSecond = false;
    if (kind->kind == PIECE_NORMAL) {
        // At combo 0 this adds nothing, at combo 2 it adds 60. All Normal matches of one scan get
        // the same bonus.
        score += combo * 30;
    } else {
        minHalfSecond = IsShowEffectPiece(originKind);
    }

    BoardList hitCells;
    for (BoardList* run : {rowRun, colRun}) {
        for (Board* cell : *run) {
            // Keeps a cell used by this match from starting another one in the same scan.
            cell->SetNeedMatchCheck(false);
            if (gold) cell->CreateGoldItem(0.0f);
            // The refilled cell is scanned on a later frame.
            score += cell->Hit(true, minHalfSecond, [cell]() {
                puzzle::RunNextFrame(cell, [cell]() { cell->SetNeedMatchCheck(true); });
            });
            hitCells.push_back(cell);
        }
    }
    IncreaseScoreStage(score, &origin->pt, colour);
    // The origin is in neither run, so the loop above does not hit it; it joins here so that its
    // neighbours are splashed too.
    hitCells.push_front(origin);
    SplashHit(&hitCells);
    return true;
}

// Neighbours are gathered first and hit afterwards. One that touches two matched cells is hit
// once, and matched cells are left out.
void GameStage::SplashHit(BoardList* hitCells) {
    BoardList splashed;
    for (Board* cell : *hitCells) {
        for (int dir = BD_UP; dir <= BD_RIGHT; ++dir) {
            Board* next = cell->GetDirBoard(dir);
            if (next && !Contains(*hitCells, next) && !Contains(splashed, next)) splashed.push_back(next);
        }
    }
    for (Board* cell : splashed) cell->SplashHit(splashActive);
}

void GameStage::IncreaseCombo() { combo += 1; }

// ---- Drop phase ----------------------------------------------------------------------------------

void GameStage::BeginDropPhase() {
    for (auto& entry : spawnCounts) entry.second = 0;
    for (int x = 0; x < puzzle::kGridSize; ++x) {
        for (int y = 0; y < puzzle::kGridSize; ++y) {
            if (GamePiece* piece = cells[x][y]->piece) piece->leftCells.reset();
        }
    }
}

void GameStage::DropPass() {
    // Counts passes, not pieces, and stands still on a stage without portals, where the limit is
    // 0.
    if (portalCount >= 1) GameManager::s_iDropCount += 1;
    const bool windowOpen = GameManager::s_iDropCount < portalCount * kPortalFramesPerPair;
    for (Board* cell : spawnBottoms) cell->StealPiece(!windowOpen);
    if (windowOpen) {
        for (auto& exit : portalOut) {
            if (Board* top = exit.second->GetTopBoard(true)) top->StealPiece(false);
        }
    }
    // A fall whose next cell was filled from elsewhere would never get its landing step: a piece
    // that had a whole pass to be taken on and was not lands in its own cell.
    for (int x = 0; x < puzzle::kGridSize; ++x) {
        for (int y = 0; y < puzzle::kGridSize; ++y) {
            Board* cell = cells[x][y];
            if (cell->IsFilled() && cell->piece->dropPending && cell->IsStable()) cell->LandPiece();
        }
    }
    for (int x = 0; x < puzzle::kGridSize; ++x) {
        for (int y = 0; y < puzzle::kGridSize; ++y) cells[x][y]->visited = false;
    }
}

void GameStage::Drop(float elapsed) {
    DropPass();
    // Tested after the pass, so it sees what this call moved or landed. Until all four conditions
    // hold the state stays, and each further call runs another pass.
    if (engine::reached(elapsed, kDropMinTime) && unstableCount == 0 && !IsCollectTreasure() &&
        needDropCount == 0) {
        ChangeTurnState(GM_STATE_MATCH::Instance());
    }
}
