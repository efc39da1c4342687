// The drop-direction arrows: one per refill cell, walking the chain of cells that feeds it, shown
// at the first idle frame of a stage and again after every 10 s without a move.
#include <algorithm>

#include "play/DropLine.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GameStage.h"
#include "puzzle/PuzzleEngine.h"

namespace {
constexpr int kZDropLine = 9;
constexpr float kDropLineRepeat = 10.0f;
}  // namespace

void GameStage::SetDropLines() {
    spawnCounts.clear();
    for (Board* bottom : spawnBottoms) {
        auto* line = new DropLine(this);
        dropLines.push_back(line);
        std::list<Board*> chain;
        GetDropLine(bottom, chain);
        line->cells.assign(chain.begin(), chain.end());
        puzzle::AdoptChild(boardLayer, line, kZDropLine);
        const int top = line->GetDropBoard(0)->id;
        if (spawnCounts.find(top) == spawnCounts.end()) spawnCounts[top] = 0;
    }
}

// From the top cell where new pieces enter down to bottom. Holes are skipped; a cell that is not
// spawnable ends the chain, as does a loop of drop directions.
void GameStage::GetDropLine(Board* bottom, std::list<Board*>& chain) {
    chain.push_back(bottom);
    Board* last = bottom;
    for (;;) {
        Board* top = last->GetStealTopBoard(true);
        if (!top) return;
        if (top->GetPndType() != PANEL_EMPTY && !top->IsPNDTypeSpawnable()) return;
        if (IsContainsList(chain, top)) return;
        chain.push_front(top);
        last = top;
    }
}

bool GameStage::IsContainsList(std::list<Board*>& list, Board* cell) {
    return std::find(list.begin(), list.end(), cell) != list.end();
}

void GameStage::UpdateDropLine(float dt) {
    dropLineTime -= dt;
    if (dropLineTime >= 0.0f && dropLineShown) return;
    dropLineShown = true;
    dropLineTime = kDropLineRepeat;
    StartAnimateDropLine();
}

void GameStage::StartAnimateDropLine() {
    for (DropLine* line : dropLines) line->StartAnimateDropLine();
}

void GameStage::ReleaseDropLines() {
    for (DropLine* line : dropLines) puzzle::RemoveFromParent(line);
    dropLines.clear();
}

int GameStage::GetDropDirectionValue(int dropDir) {
    switch (dropDir) {
        case DROP_DOWN:
            return -1;
        case DROP_UP:
            return 1;
        case DROP_RIGHT:
            return -2;
        case DROP_LEFT:
            return 2;
        default:
            return -3;
    }
}
