// The fixtures of the turn tests, and what they promise about the boards they build.
#include <cstdlib>
#include <sstream>

#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/PieceDef.h"
#include "puzzle_turn/TurnTest.h"

namespace ptest {

// Colour (x + y) % 4 + 1, written from row 8 down to row 0, so text order is top row first. Cell
// (0, 8) gets 8 % 4 + 1 = 1 and (1, 8) gets 2; a step sideways or up changes the sum by one, so
// neighbours always differ.
std::string StripedBoard() {
    std::ostringstream out;
    for (int y = 8; y >= 0; --y) {
        for (int x = 0; x < 9; ++x) out << (x + y) % 4 + 1 << ' ';
        out << '\n';
    }
    return out.str();
}

// Rebuilds the board text from its tokens, so spacing is normalised and blank lines vanish. Calls
// can be nested, because the result has the same form as the input.
std::string WithCell(std::string board, int x, int y, const std::string& token) {
    std::istringstream in(board);
    std::string line;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> tokens;
        std::string w;
        while (words >> w) tokens.push_back(w);
        if (tokens.empty()) continue;
        // Lines such as "colours: ..." or a // comment are not rows; counting them would shift the
        // row index below. They are all written back ahead of the rows, wherever they stood.
        if (tokens[0].back() == ':' || tokens[0].rfind("//", 0) == 0) {
            header.push_back(line);
            continue;
        }
        rows.push_back(tokens);
    }
    // The first row of text is y = 8, so y = 7 is rows[1]. The checked at() throws for a cell
    // outside the text instead of writing past it.
    rows.at(8 - y).at(x) = token;
    std::ostringstream out;
    for (const std::string& h : header) out << h << '\n';
    for (const auto& row : rows) {
        for (const std::string& t : row) out << t << ' ';
        out << '\n';
    }
    return out.str();
}

// Row 8 begins 1 1 3 4 and row 7 begins 4 1 1 3. Swapping (2, 8) with (2, 7) brings the 1 up and
// makes 1 1 1 at the left of the top row, while the 3 that goes down meets only one other 3. No
// line stands ready before the move.
std::string OneLineBoard() {
    return "colours: 0 0 0 0 1 1\n" + WithCell(WithCell(StripedBoard(), 1, 8, "1"), 2, 7, "1");
}

// A chequerboard: cells with an even x + y hold the token and the others "#", so no two tokens
// share a side and no swap has a partner.
std::string IsolatedPieces(const std::string& token) {
    std::string text;
    for (int y = 8; y >= 0; --y) {
        for (int x = 0; x < 9; ++x) text += (x + y) % 2 == 0 ? token + " " : "# ";
        text += "\n";
    }
    return text;
}

// The count is far beyond what a short test can collect, so the level cannot end by its goal.
GoalScript EndlessGoal() { return GoalScript{MISSION_COLOR, COLOR_RED, 100000}; }

StageScript OneStage(const std::string& board, int moves, std::vector<GoalScript> goals) {
    StageScript stage;
    stage.board = board;
    stage.moves = moves;
    stage.goals = std::move(goals);
    return stage;
}

LevelScript OneStageLevel(const std::string& board, int moves, std::vector<GoalScript> goals) {
    LevelScript level;
    level.stages.push_back(OneStage(board, moves, std::move(goals)));
    return level;
}

// Seeds the global C generator, so the text repeats for a seed and later rand() calls carry on
// from there. The colour is drawn before the roll; an unmixed board skips the second draw, so one
// seed gives different colours with and without mixing. Rolls 0 to 6 of 40 make special cells, for
// example roll 2 with colour 3 gives "h3", and 99 matches no branch. Lines of three are not
// avoided.
std::string RandomBoard(unsigned seed, bool mixed) {
    srand(seed);
    std::ostringstream out;
    for (int y = 8; y >= 0; --y) {
        for (int x = 0; x < 9; ++x) {
            int colour = rand() % 5 + 1;
            int roll = mixed ? rand() % 40 : 99;
            if (roll == 0) {
                out << "# ";
            } else if (roll == 1) {
                out << "L1" << colour << ' ';
            } else if (roll == 2) {
                out << "h" << colour << ' ';
            } else if (roll == 3) {
                out << "v" << colour << ' ';
            } else if (roll == 4) {
                out << "r ";
            } else if (roll == 5) {
                out << "F1" << colour << ' ';
            } else if (roll == 6) {
                out << "s ";
            } else {
                out << colour << ' ';
            }
        }
        out << '\n';
    }
    return out.str();
}

// States are compared as one string of names, so a failed expectation prints both chains in
// readable form.
std::string StateList(const std::vector<int>& types) {
    std::string text;
    for (int t : types) text += std::string(text.empty() ? "" : " ") + GameStateName(t);
    return text;
}

// ---- PlayTest ------------------------------------------------------------------------------------

void PlayTest::TearDown() {
    // The driver was built on this test's scene, so it goes before the base class takes the engine
    // down.
    driver.reset();
    EngineTest::TearDown();
}

void PlayTest::Start(const LevelScript& level) {
    driver = std::make_unique<PlayDriver>(scene(), level);
    // The hook checks the board after the driver's frames, so a broken board is reported near the
    // frame that broke it. It is skipped while there is no stage. The ASSERT leaves only this
    // lambda: the failure is recorded and the play goes on.
    driver->afterFrame = [this] {
        if (GameStage* s = stage()) {
            std::vector<std::string> faults = BoardInvariant::Check(s, BoardCheck::Consistent);
            ASSERT_TRUE(faults.empty()) << BoardInvariant::Describe(faults) << DumpBoard(s);
        }
    };
}

// A failed ASSERT returns from this helper but not from the calling test, which runs on unless it
// checks the state itself.
void PlayTest::WaitForTurn(int maxFrames) {
    ASSERT_TRUE(driver->WaitForTurn(maxFrames)) << "state " << GameStateName(gm()->turnStateType);
}

void PlayTest::Frames(int n) {
    for (int i = 0; i < n; ++i) driver->Frame();
}

// Only states entered from now on are noted, so a recording begun at idle starts with GM_SWAP. A
// later call replaces the observer and empties the list.
void PlayTest::RecordStates() {
    states.clear();
    gm()->stateObserver = [this](int type) { states.push_back(type); };
}

// ---- QuietStageTest ------------------------------------------------------------------------------

void QuietStageTest::SetUp() {
    // The base builds the stage and its manager first; only then can the play be paused. Paused,
    // the turn machine stands still while the board's own actions run on, so a test can drive
    // single steps by hand.
    StageTest::SetUp();
    manager->SetPlayState(PHASE_PAUSED);
}

// Clears the match flag of all 81 cells before setting one, so that a following match check starts
// from (x, y) alone.
void QuietStageTest::FlagOnly(int x, int y) {
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) At(i, j)->SetNeedMatchCheck(false);
    }
    At(x, y)->SetNeedMatchCheck(true);
}

// Counts fillable cells without a piece. The whole && chain is added as 0 or 1, and the panel is
// tested first because a cell may have none.
int QuietStageTest::EmptyCells() {
    int n = 0;
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j)
            n += At(i, j)->panel && At(i, j)->panel->IsFillable() && !At(i, j)->IsFilled();
    }
    return n;
}

namespace {

// Looking only right and up still covers each neighbouring pair once; the guards at 8 keep the
// index on the board.
TEST(TurnFixtureBoards, TheStripedBoardHasNoTwoEqualNeighbours) {
    BoardFixture f = BoardFixture::FromText(StripedBoard());
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            if (x < 8) {
                EXPECT_NE(f.cells[x][y].colour, f.cells[x + 1][y].colour);
            }
            if (y < 8) {
                EXPECT_NE(f.cells[x][y].colour, f.cells[x][y + 1].colour);
            }
        }
    }
}

TEST(TurnFixtureBoards, WithCellReplacesOneToken) {
    BoardFixture f = BoardFixture::FromText(WithCell(StripedBoard(), 2, 7, "h3"));
    EXPECT_EQ(f.cells[2][7].piece, PIECE_HORIZONTAL);
    EXPECT_EQ(f.cells[2][7].colour, 3);
    // The cell to the right keeps its plain piece, which shows that the token was replaced and not
    // inserted.
    EXPECT_EQ(f.cells[3][7].piece, PIECE_NORMAL);
}

}  // namespace
}  // namespace ptest
