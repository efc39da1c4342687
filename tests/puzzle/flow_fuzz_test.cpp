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

// Whether following the tops from some cell comes back to it. A ring that no cell leads out of is
// never reached by a drop pass, so its empty cells would wait for a drop for ever: level data
// that is out of the flow's reach, not a flow this test is about.
bool HasRingOfTops(const int (&dirs)[9][9]) {
    for (int x0 = 0; x0 < 9; ++x0) {
        for (int y0 = 0; y0 < 9; ++y0) {
            int x = x0, y = y0;
            for (int step = 0; step < 81 && IsOnGrid(x, y); ++step) {
                const int* top = kTopOffset[dirs[x][y]];
                x += top[0];
                y += top[1];
                if (x == x0 && y == y0) return true;
            }
        }
    }
    return false;
}

// A board in the fixture's text: each column flows one way with some cells flowing another, about
// a third of the cells empty, some holes, blocked cells and spawners, up to two portal pairs, and
// random spawn flags.
std::string MixedFlowBoard(unsigned seed) {
    std::mt19937 gen(seed);
    auto roll = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    int dirs[9][9];
    do {
        int columnDir[9];
        for (int& d : columnDir) d = roll(4);
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) dirs[x][y] = roll(5) == 0 ? roll(4) : columnDir[x];
        }
    } while (HasRingOfTops(dirs));

    std::string text = "spawn: ";
    for (int i = 0; i < 9; ++i) text += roll(3) != 0 ? '1' : '0';
    text += "\n";
    std::string portal[81];
    int pairs = roll(3);
    for (int p = 1; p <= pairs; ++p) {
        portal[roll(81)] = "i" + std::to_string(p);
        portal[roll(81)] = "o" + std::to_string(p);
    }
    static const char* const kSuffix[4] = {"", "^", ">", "<"};
    for (int y = 8; y >= 0; --y) {
        for (int x = 0; x < 9; ++x) {
            int id = CellId(x, y);
            int r = portal[id].empty() ? roll(100) : 99;  // portals sit on Basic cells
            std::string token;
            if (r < 8) {
                token = "#";
            } else if (r < 14) {
                token = "_";
            } else if (r < 16) {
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
