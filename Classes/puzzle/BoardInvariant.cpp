/*
 * Walks a stage's grid and turns each broken rule into one line of text. Check does the walk: for
 * each cell it adds to its own tallies, looks for a piece held by two cells and passes the cell to
 * CheckCell, which picks its tests by level and calls CheckLanded for the levels that expect a
 * board at rest. The tallies are compared with the stage's counters only after the last cell. A
 * fault doesn't stop the run, so one bad cell can give several lines.
 */
#include "puzzle/BoardInvariant.h"

#include <cmath>
#include <map>
#include <sstream>

#include "engine/core/Diagnostics.h"
#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PieceDef.h"

namespace {

// The landing bounce accounts for 2 points; the extra 0.01 leaves room for float rounding at the
// full swing.
constexpr float kBounceReach = 2.01f;

// A piece that could fall into an empty cell: one that falls, on a panel that gives it up.
bool CanGive(Board* source) {
    // Null is an ordinary answer here: callers pass neighbour lookups straight in, and a neighbour
    // off the board gives nothing.
    if (!source || !source->panel || !source->panel->IsStealable()) return false;
    // A creator counts even while it holds no piece, because it is tested before IsFilled.
    return source->IsPndTypeCreator() || (source->IsFilled() && source->piece->IsFallable());
}

// An empty cell is a fault at rest only while a piece could still reach it: straight from above
// (or a spawning edge) or from a diagonal. A cell walled in by obstacles (skulls grown around it)
// stays empty until they break.
bool CouldBeFilled(GameStage* stage, Board* cell) {
    // No board above means the cell lies at the edge its pieces come from, so the stage's spawn
    // flags decide instead of a neighbour.
    Board* top = cell->GetStealTopBoard(false);
    if (!top) {
        // The edge is flagged per line of fall. A cell at (3,5) that drops left or right is fed
        // along its row and reads flag 5; one that drops down is fed along its column and reads
        // flag 3.
        int index = (cell->dropDir == DROP_RIGHT || cell->dropDir == DROP_LEFT) ? cell->pt.y : cell->pt.x;
        if (index >= 0 && index < puzzle::kGridSize && stage->spawnFlags[SPAWN_DEFAULT][index]) return true;
    } else if (CanGive(top)) {
        return true;
    }
    // Reached too when the edge doesn't spawn or the board above can't give, since a diagonal may
    // still feed the cell.
    return CanGive(cell->GetTopLeftBoard()) || CanGive(cell->GetTopRightBoard());
}

std::string At(const Board* cell) {
    return "(" + std::to_string(cell->pt.x) + "," + std::to_string(cell->pt.y) + ")";
}

// Fault is a callable taking the text; CheckCell passes its lambda, which puts the cell's
// coordinates in front.
template <class Fault>
void CheckLanded(GameStage* stage, Board* cell, int x, int y, const Fault& fault) {
    if (cell->state != BOARD_STABLE) fault("is not stable at rest");
    if (cell->needDropCheck) fault("still waits for a drop at rest");
    // What follows reads the piece, so an empty cell is done after the two tests above.
    if (!cell->IsFilled()) return;
    GamePiece* piece = cell->piece;
    if (piece->dropPending) fault("holds a piece still falling");
    if (piece->inSpawnLayer || !piece->dropPath.empty()) fault("holds a piece between cells");
    // A missing view is skipped silently here because CheckCell already reports it.
    if (PieceSpr* view = piece->sprite) {
        engine::Vec2 centre(float(puzzle::kCellPitch * x + puzzle::kCellCentre),
                            float(puzzle::kCellPitch * y + puzzle::kCellCentre));
        // The landing bounce may still be moving the view by its 2 points.
        if (!view->getPosition().fuzzyEquals(centre, kBounceReach)) {
            std::ostringstream where;
            where << "has its piece drawn at (" << view->getPosition().x << "," << view->getPosition().y
                  << ")";
            fault(where.str());
        }
        if (view->getParent() != stage->boardLayer) fault("has its piece outside the board layer");
    }
}

// Runs the tests for one cell, where x and y are its place in the grid array and not what the cell
// says of itself. The tests up to the piece block run at every level.
void CheckCell(GameStage* stage, Board* cell, int x, int y, BoardCheck level,
               std::vector<std::string>& faults) {
    auto fault = [&](const std::string& what) { faults.push_back(At(cell) + " " + what); };
    if (cell->pt.x != x || cell->pt.y != y || cell->id != CellId(x, y) || cell->stage != stage) {
        fault("is filed under (" + std::to_string(x) + "," + std::to_string(y) + ")");
    }
    if (cell->pending < 0) fault("has pending " + std::to_string(cell->pending));
    int s = cell->state;
    if (s != BOARD_STABLE && s != BOARD_BUSY && s != BOARD_UNSTABLE) fault("has state " + std::to_string(s));
    // Together with the next line this ties the two fields: pending above 0 goes with
    // BOARD_UNSTABLE and pending 0 with one of the other states. Pending 2 with BOARD_BUSY fails
    // here, pending 0 with BOARD_UNSTABLE fails below.
    if (cell->pending > 0 && s != BOARD_UNSTABLE) fault("has pending work but state " + std::to_string(s));
    if (cell->pending == 0 && s == BOARD_UNSTABLE) fault("is unstable with nothing pending");

    if (cell->IsFilled()) {
        GamePiece* piece = cell->piece;
        // The piece refers to the cell's own pt, so the addresses are compared; equal coordinates
        // in another PT would not do.
        if (piece->board != cell || piece->pt != &cell->pt) fault("holds a piece that points elsewhere");
        if (piece->stage != stage) fault("holds a piece of another stage");
        if (!piece->sprite) fault("holds a piece without a view");
        if (IsPiecelessPanelKind(cell->GetPndType())) fault("holds a piece on a panel that takes none");
    }

    // The levels are no rising scale: Scanned comes after Landed in the enum but doesn't include
    // it. Hence each flag names its levels instead of comparing with less-than.
    bool landed = level == BoardCheck::Landed || level == BoardCheck::Settled || level == BoardCheck::Idle;
    bool filled = level == BoardCheck::Settled || level == BoardCheck::Idle;
    bool scanned = level == BoardCheck::Scanned || level == BoardCheck::Idle;
    if (landed) CheckLanded(stage, cell, x, y, fault);
    if (filled && cell->IsFillable() && CouldBeFilled(stage, cell)) fault("is empty at rest");
    if (scanned) {
        if (cell->needMatchCheck) fault("still waits for a match scan");
        // Every match holds a straight line of three, which the scan would have taken.
        if (cell->IsMatchable()) {
            int colour = cell->GetColorIndex();
            // Two directions are enough, since a line is found from its left or lower end. A row
            // of four from x 2 to 5 is reported twice, from 2 and from 3.
            for (int dir : {BD_RIGHT, BD_UP}) {
                Board* second = cell->GetDirBoard(dir);
                Board* third = second ? second->GetDirBoard(dir) : nullptr;
                // A third cell exists only if the second does, so testing third covers both.
                if (third && second->IsMatchColor(colour) && third->IsMatchColor(colour)) {
                    fault(std::string("starts a line of three ") +
                          (dir == BD_RIGHT ? "to the right" : "upwards"));
                }
            }
        }
    }
}

}  // namespace

std::vector<std::string> BoardInvariant::Check(GameStage* stage, BoardCheck level) {
    std::vector<std::string> faults;
    int unstable = 0;
    int needMatch = 0;
    int needDrop = 0;
    std::map<const GamePiece*, const Board*> holders;
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) {
            Board* cell = stage->cells[x][y];
            // The tests below read through the pointer, so a missing cell is reported and left out
            // of the tallies.
            if (!cell) {
                faults.push_back("(" + std::to_string(x) + "," + std::to_string(y) + ") is missing");
                continue;
            }
            // Counts each state other than BOARD_STABLE, so busy cells are included and not just
            // unstable ones.
            unstable += cell->state != BOARD_STABLE;
            needMatch += cell->needMatchCheck;
            needDrop += cell->needDropCheck;
            if (cell->piece) {
                // emplace keeps the first holder when the piece is already known, so each later
                // cell is reported against the first one found.
                auto placed = holders.emplace(cell->piece, cell);
                if (!placed.second)
                    faults.push_back(At(cell) + " shares its piece with " + At(placed.first->second));
            }
            CheckCell(stage, cell, x, y, level, faults);
        }
    }
    auto counter = [&](const char* name, int kept, int counted) {
        if (kept != counted) {
            faults.push_back(std::string(name) + " is " + std::to_string(kept) + " but " +
                             std::to_string(counted) + " cells are counted");
        }
    };
    counter("unstableCount", stage->unstableCount, unstable);
    counter("needMatchCount", stage->needMatchCount, needMatch);
    counter("needDropCount", stage->needDropCount, needDrop);
    return faults;
}

std::string BoardInvariant::Describe(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& f : faults) text += f + "\n";
    return text;
}

// Without TOV_CHECKS the board isn't walked at all, so this call must not be relied on for an
// effect.
void BoardInvariant::DebugCheck(GameStage* stage, BoardCheck level) {
#if TOV_CHECKS
    std::vector<std::string> faults = Check(stage, level);
    if (!faults.empty()) engine::reportMisuse("board invariant broken:\n" + Describe(faults));
#else
    (void)stage;
    (void)level;
#endif
}
