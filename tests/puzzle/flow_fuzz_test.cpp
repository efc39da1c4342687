// Seeded boards whose pieces flow every way at once: each drop phase must end within a frame cap
// with every piece landed in its cell, whatever the mix of drop directions, holes, blocked cells,
// spawners and portals.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/BoardFixtureStage.h"

namespace ptest {
namespace {

// Geometric top of a cell by drop direction: down, up, right, left.
constexpr int kTopOffset[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};

// A ring of tops that no cell leads out of is never reached by a drop pass, so its empty cells
// would wait for a drop for ever: level data out of the flow's reach, not a flow this test is
// about. A blocked cell breaks a ring (the cell after it starts a flow), so the first cell of every
// ring found is blocked.
void BreakRingsOfTops(const int (&dirs)[9][9], bool (&blocked)[9][9]) {
    for (int x0 = 0; x0 < 9; ++x0) {
        for (int y0 = 0; y0 < 9; ++y0) {
            int x = x0, y = y0;
            for (int step = 0; step < 81 && IsOnGrid(x, y) && !blocked[x][y]; ++step) {
                const int* top = kTopOffset[dirs[x][y]];
                x += top[0];
                y += top[1];
                if (x == x0 && y == y0) {
                    blocked[x0][y0] = true;
                    break;
                }
            }
        }
    }
}

// A board in the fixture's text. Odd seeds: each column flows one way with some cells flowing
// another; even seeds: every cell flows its own way. About a third of the cells are empty, some
// are holes, blocked cells and spawners; up to two portals, now and then an entrance without its
// exit (which hands its pieces to the cells it feeds); random spawn flags.
std::string MixedFlowBoard(unsigned seed) {
    std::mt19937 gen(seed);
    auto roll = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    int dirs[9][9];
    int columnDir[9];
    for (int& d : columnDir) d = roll(4);
    const int noise = seed % 2 == 1 ? 5 : 1;
    bool blocked[9][9] = {};
    int kind[9][9];
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            dirs[x][y] = roll(noise) == 0 ? roll(4) : columnDir[x];
            kind[x][y] = roll(100);
            blocked[x][y] = kind[x][y] < 8;
        }
    }
    BreakRingsOfTops(dirs, blocked);

    std::string text = "spawn: ";
    for (int i = 0; i < 9; ++i) text += roll(3) != 0 ? '1' : '0';
    text += "\n";
    std::string portal[81];
    int pairs = roll(3);
    for (int p = 1; p <= pairs; ++p) {
        portal[roll(81)] = "i" + std::to_string(p);
        if (roll(4) != 0) portal[roll(81)] = "o" + std::to_string(p);
    }
    static const char* const kSuffix[4] = {"", "^", ">", "<"};
    for (int y = 8; y >= 0; --y) {
        for (int x = 0; x < 9; ++x) {
            int id = CellId(x, y);
            int r = kind[x][y];
            std::string token;
            if (blocked[x][y]) {
                token = "#";
                portal[id].clear();  // portals sit on cells that take pieces
            } else if (r < 14 && portal[id].empty()) {
                token = "_";
            } else if (r < 16 && portal[id].empty()) {
                token = "@";
            } else if (r < 40) {
                token = ".";
            } else {
                token = std::to_string(1 + roll(6));
            }
            text += token + kSuffix[dirs[x][y]] + portal[id] + " ";
        }
        text += "\n";
    }
    return text;
}

class FlowFuzzTest : public StageTest {};

TEST_F(FlowFuzzTest, EveryMixedFlowBoardComesToRestWithEveryPieceLanded) {
    constexpr unsigned kBoards = 200;
    // A full refill through nine cells and two portal windows takes well under 300 frames.
    constexpr int kFrameCap = 600;
    for (unsigned seed = 1; seed <= kBoards; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Board::s_bRryRightFirst = seed % 2 == 0;
        std::string text = MixedFlowBoard(seed);
        Load(text, seed);
        ASSERT_TRUE(RunDrop(kFrameCap)) << text;
        ExpectConsistent(BoardCheck::Landed);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace ptest
