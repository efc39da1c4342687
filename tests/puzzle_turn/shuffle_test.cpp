// The shuffle of a board without a move: its passes draw the colour bag in the board's walk order,
// recolour only the kinds that take new colours, give up after a hundred passes, and never repeat
// the board of the pass before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "puzzle_turn/TurnTest.h"

namespace ptest {
namespace {

// Four pieces, (0, 0) (1, 0) (2, 0) along the bottom and (2, 1) over the last: the only move is
// (2, 0) with (2, 1), and it lines up three when the other three pieces share a colour.
constexpr const char* kHook = R"(
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  #  #  #  #  #  #  #
    #  #  4  #  #  #  #  #  #
    1  2  3  #  #  #  #  #  #
)";

class ShuffleTest : public PlayTest {
protected:
    // Starts the level and puts the given colours in its bag, read from the first entry on.
    void StartWithBag(const std::string& board, const std::vector<int>& bag) {
        Start(OneStageLevel(board, 10));
        GameStage* s = stage();
        s->bagSize = static_cast<int>(bag.size());
        s->colourBag.reset(new int[bag.size()]);
        std::copy(bag.begin(), bag.end(), s->colourBag.get());
        s->bagCursor = 0;
        RecordStates();
    }
    // Plays until the level ends or the shuffle has handed the board back to the match scan.
    void RunShuffle() {
        auto handedOn = [this] {
            bool shuffled = std::find(states.begin(), states.end(), GM_SHUFFLE) != states.end();
            return driver->Ended() || (shuffled && states.back() != GM_SHUFFLE);
        };
        ASSERT_TRUE(driver->RunUntil(handedOn, 600)) << StateList(states);
    }
    std::vector<int> Colours(const std::vector<PT>& cells) {
        std::vector<int> colours;
        for (const PT& pt : cells) colours.push_back(At(pt.x, pt.y)->GetColorIndex());
        return colours;
    }
    // The state the shuffle handed over to.
    int AfterShuffle() {
        auto shuffle = std::find(states.begin(), states.end(), GM_SHUFFLE);
        return shuffle != states.end() && shuffle + 1 != states.end() ? *(shuffle + 1) : GM_NONE;
    }
};

const std::vector<PT> kHookCells = {{0, 0}, {1, 0}, {2, 0}, {2, 1}};

// Bag entries for `passes` passes over the hook that give no move, each unlike the pass before.
std::vector<int> DeadPasses(int passes) {
    std::vector<int> bag;
    for (int k = 0; k < passes; ++k) bag.insert(bag.end(), {1 + k % 2, 3, 4, 5});
    return bag;
}

TEST_F(ShuffleTest, AMoveFoundInTheHundredthPassContinuesTheGame) {
    std::vector<int> bag = DeadPasses(99);
    bag.insert(bag.end(), {2, 2, 3, 2});
    StartWithBag(kHook, bag);
    RunShuffle();
    EXPECT_EQ(AfterShuffle(), GM_MATCH) << StateList(states);
    EXPECT_EQ(Colours(kHookCells), (std::vector<int>{2, 2, 3, 2}));
    EXPECT_EQ(stage()->bagCursor, 400);  // 100 passes of four pieces
    WaitForTurn();
    EXPECT_EQ(gm()->turnStateType, GM_IDLE);
    EXPECT_EQ(stage()->possibleSwaps.size(), 1u);
}

TEST_F(ShuffleTest, NoMoveInAHundredPassesFailsTheLevelWithKindOne) {
    // A hundred and first pass would find the move.
    std::vector<int> bag = DeadPasses(100);
    bag.insert(bag.end(), {2, 2, 3, 2});
    StartWithBag(kHook, bag);
    RunShuffle();
    EXPECT_EQ(AfterShuffle(), GM_FAIL) << StateList(states);
    EXPECT_EQ(gm()->failKind, 1);
    EXPECT_EQ(stage()->bagCursor, 400);
    EXPECT_EQ(Colours(kHookCells), (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(ShuffleTest, APassPaintsTheBagInRowsFromTheBottomEachFromTheLeft) {
    // The hook with a fifth piece over (0, 0), painted after the bottom row.
    std::string board = WithCell(kHook, 0, 1, "5");
    StartWithBag(board, {1, 1, 2, 3, 1});
    RunShuffle();
    EXPECT_EQ(AfterShuffle(), GM_MATCH) << StateList(states);
    EXPECT_EQ(Colours({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}}), (std::vector<int>{1, 1, 2, 3, 1}));
    EXPECT_EQ(stage()->bagCursor, 5);  // the first pass found the move
}

TEST_F(ShuffleTest, APassThatWouldRepaintThePassBeforeSkipsOneBagEntry) {
    // Five pieces and a bag of five: every pass would start at the same entry. Only the bag read
    // from its fifth entry on (1 1 2 1 3) makes the move.
    std::string board = WithCell(kHook, 3, 1, "5");
    StartWithBag(board, {1, 2, 1, 3, 1});
    RunShuffle();
    EXPECT_EQ(AfterShuffle(), GM_MATCH) << StateList(states);
    EXPECT_EQ(Colours({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 1}}), (std::vector<int>{1, 1, 2, 1, 3}));
    EXPECT_EQ(gm()->failKind, 0);
}

struct KeptCell {
    int x, y;
    const char* token;
    bool recoloured;
    const char* why;
};

TEST_F(ShuffleTest, OnlyMatchableKindsThatKeepNoColourAreRecoloured) {
    const KeptCell cells[] = {
        {0, 0, "h2", false, "a line special keeps its colour"},
        {2, 0, "v3", false, "a line special keeps its colour"},
        {4, 0, "b4", false, "a bomb keeps its colour"},
        {6, 0, "x2", false, "a cross keeps its colour"},
        {8, 0, "t3", false, "a time bomb keeps its colour"},
        {1, 1, "s2", false, "a spiral does not match"},
        {3, 1, "k3", false, "a cookie does not match"},
        {5, 1, "u1", false, "a treasure does not match"},
        {7, 1, "r", false, "a rainbow does not match"},
        {0, 2, "f4", false, "a frog matches but keeps its colour"},
        {2, 2, "m2", false, "a monkey matches but keeps its colour"},
        {4, 2, "w3", false, "a bottle keeps its colour"},
        {6, 2, "q3", true, "a mystery takes new colours"},
        {8, 2, "c4", true, "a chameleon takes new colours"},
        {1, 3, "2", true, "a Normal piece takes new colours"},
        {3, 3, "3", true, "a Normal piece takes new colours"},
    };
    // Pieces that touch only blocked cells: no colouring gives a move, so all hundred passes run.
    std::string board = "colours: 0 0 0 0 1 1\n" + IsolatedPieces("1");
    for (const KeptCell& c : cells) board = WithCell(board, c.x, c.y, c.token);
    Start(OneStageLevel(board, 10));
    std::vector<int> kinds, colours;
    for (const KeptCell& c : cells) {
        kinds.push_back(At(c.x, c.y)->GetPDType());
        colours.push_back(At(c.x, c.y)->GetColorIndex());
    }
    RecordStates();
    RunShuffle();
    ASSERT_EQ(AfterShuffle(), GM_FAIL) << StateList(states);
    for (size_t i = 0; i < std::size(cells); ++i) {
        const KeptCell& c = cells[i];
        SCOPED_TRACE(std::string(c.token) + ": " + c.why);
        Board* cell = At(c.x, c.y);
        EXPECT_EQ(cell->GetPDType(), kinds[i]);
        if (c.recoloured) {
            EXPECT_TRUE(cell->GetColorIndex() == COLOR_PURPLE || cell->GetColorIndex() == COLOR_ORANGE)
                << cell->GetColorIndex();
        } else {
            EXPECT_EQ(cell->GetColorIndex(), colours[i]);
        }
    }
    // The Normal pieces the table does not name took bag colours too.
    EXPECT_TRUE(At(8, 8)->GetColorIndex() == COLOR_PURPLE || At(8, 8)->GetColorIndex() == COLOR_ORANGE);
}

}  // namespace
}  // namespace ptest
