// The board text fixture and the invariant checker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/BoardPanel.h"
#include "support/BoardFixtureStage.h"

namespace ptest {
namespace {

// Tests the board text parser, the dump of a stage back to text and the checker that looks a stage
// over for faults. Parse turns text into cells or an error, while Load builds a live stage, which
// the later tests damage by hand before calling BoardInvariant::Check at a chosen level. Text rows
// run from the top, so the first row is y 8, and cells are indexed by x and then y. Loading leaves
// match checks pending, so tests that look for standing lines clear those flags first.
constexpr const char* kEveryToken = R"(
    // one of each panel and piece form
    spawn: 101010101
    colours: 3 0 2 0 0 1
    .     1     F2h3  L1v4  R3    S2    C1b5  M     =x6
    _     #     @     @4    Ka2   Kb1   Kc1   Kd1   .
    a     e     r     t3    s     m2    q4    c5    f6
    g     k     u1    u4    w2    n0    .^    .>    .<
    .i1   .o1   3*2   .     .     .     .     .     .
    .     .     .     .     .     .     .     .     .
    .     .     .     .     .     .     .     .     .
    .     .     .     .     .     .     .     .     .
    .     .     .     .     .     .     .     .     .
)";

TEST(BoardFixtureText, ReadsEveryFormItDescribes) {
    BoardFixture f;
    std::string error;
    ASSERT_TRUE(BoardFixture::Parse(kEveryToken, &f, &error)) << error;
    // Third token of the top row, F2h3: frost of strength 2 with a horizontal piece of colour 3.
    const FixtureCell& frost = f.cells[2][8];
    EXPECT_EQ(frost.panel, PANEL_FROST);
    EXPECT_EQ(frost.strength, 2);
    EXPECT_EQ(frost.piece, PIECE_HORIZONTAL);
    EXPECT_EQ(frost.colour, 3);
    EXPECT_EQ(f.cells[8][8].panel, PANEL_CONVEYOR);
    EXPECT_EQ(f.cells[8][8].piece, PIECE_CROSS);
    EXPECT_EQ(f.cells[3][7].panel, 14);
    EXPECT_EQ(f.cells[4][7].panel, PANEL_CAKE_A);
    EXPECT_EQ(f.cells[2][5].piece, PIECE_TREASURE_1);
    EXPECT_EQ(f.cells[4][5].piece, PIECE_BOTTLE);
    EXPECT_EQ(f.cells[6][5].dropDir, DROP_UP);
    EXPECT_EQ(f.cells[1][4].portalType, PORTAL_EXIT);
    EXPECT_EQ(f.cells[1][4].portalIndex, 1);
    EXPECT_EQ(f.cells[2][4].shade, 2);
    EXPECT_FALSE(f.spawn[1]);
    EXPECT_EQ(f.colourWeights[0], 3);
}

struct BadText {
    std::string text;
    const char* why;
};

TEST(BoardFixtureText, RefusesTextThatIsNotABoard) {
    std::string row = ".  .  .  .  .  .  .  .  .\n";
    std::string eight;
    for (int i = 0; i < 8; ++i) eight += row;
    // Each text has one defect, so its message can be tied to the cause. The bad tokens open the
    // ninth row after eight good ones, which keeps the row count right; R lacks the colour that R3
    // has above, and #3 gives a colour to a blocked cell.
    const BadText cases[] = {
        {"", "nine rows"},
        {eight, "nine rows"},
        {eight + row + row, "more than nine rows"},
        {eight + ".  .  .\n", "nine cells"},
        {eight + "Z  .  .  .  .  .  .  .  .\n", "bad cell 'Z'"},
        {eight + "7  .  .  .  .  .  .  .  .\n", "bad cell '7'"},
        {eight + "R   .  .  .  .  .  .  .  .\n", "bad cell 'R'"},
        {eight + "#3  .  .  .  .  .  .  .  .\n", "bad cell '#3'"},
        {"spawn: 1\n" + eight + row, "spawn"},
    };
    for (const BadText& c : cases) {
        BoardFixture f;
        std::string error;
        EXPECT_FALSE(BoardFixture::Parse(c.text, &f, &error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

using FixtureStageTest = StageTest;

TEST_F(FixtureStageTest, ABoardDumpsAsTheTextThatMadeIt) {
    Load(kEveryToken);
    EXPECT_EQ(DumpGrid(stage), CanonicalGrid(kEveryToken));
    EXPECT_EQ(At(2, 4)->GetShade(), 2);
    EXPECT_EQ(stage->portalIn.at(1), At(0, 4));
}

TEST_F(FixtureStageTest, AnUnknownPanelKindLoadsAsBasic) {
    // The braces give panel kinds by number, one too high and one negative, to try both ends of
    // the range. The 3 after the first shows that the piece survives the change of panel.
    std::string text = "{25,0}3 {-2,4}. .  .  .  .  .  .  .\n";
    for (int i = 0; i < 8; ++i) text += ".  .  .  .  .  .  .  .  .\n";
    Load(text);
    EXPECT_EQ(At(0, 8)->GetPndType(), PANEL_BASIC);
    EXPECT_EQ(At(0, 8)->GetPDType(), PIECE_NORMAL);
    EXPECT_EQ(At(1, 8)->GetPndType(), PANEL_BASIC);
}

TEST_F(FixtureStageTest, RefillCellsAreTheSpawnableCellsWithNowhereToPass) {
    Load(R"(
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        #  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
    )");
    std::list<Board*> expected;
    for (int x = 0; x < 9; ++x) expected.push_back(At(x, 0));
    // The lists must match in order too: the cells come column by column from the bottom up, so
    // the second cell of column 0 stands before (1,0).
    expected.insert(std::next(expected.begin()), At(0, 3));  // above the blocked cell
    EXPECT_EQ(stage->spawnBottoms, expected);
}

TEST_F(FixtureStageTest, TheCheckerFindsCountersThatDisagreeWithTheCells) {
    Load(kFullBoard);
    EXPECT_TRUE(BoardInvariant::Check(stage, BoardCheck::Settled).empty());
    EXPECT_FALSE(BoardInvariant::Check(stage, BoardCheck::Idle).empty());  // start pieces await a scan

    // Only the counter moves and no cell does, so exactly one fault is due; it is put back below
    // to keep it out of the later checks.
    stage->unstableCount += 1;
    auto faults = BoardInvariant::Check(stage, BoardCheck::Consistent);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("unstableCount"), std::string::npos);
    stage->unstableCount -= 1;

    // Two cells holding one piece.
    GamePiece* shared = At(0, 0)->piece;
    GamePiece* other = At(1, 0)->piece;
    At(1, 0)->piece = shared;
    faults = BoardInvariant::Check(stage, BoardCheck::Consistent);
    EXPECT_FALSE(faults.empty());
    At(1, 0)->piece = other;

    // An empty cell at rest.
    At(4, 4)->RemovePiece();
    faults = BoardInvariant::Check(stage, BoardCheck::Settled);
    EXPECT_FALSE(faults.empty());
    EXPECT_TRUE(BoardInvariant::Check(stage, BoardCheck::Consistent).empty());

    // A piece drawn away from its cell.
    At(5, 5)->piece->sprite->setPosition(0.0f, 0.0f);
    // Refills the emptied cell and withdraws its drop request, which leaves the moved sprite as
    // the only fault.
    At(4, 4)->SetNeedDropCheck(false);
    At(4, 4)->ResetPiece(GameStage::s_pPieceDef[PIECE_NORMAL], 1, true, false, false);
    faults = BoardInvariant::Check(stage, BoardCheck::Settled);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("(5,5)"), std::string::npos);
}

TEST_F(FixtureStageTest, OnlyTheFullerLevelsAskForEveryCellFilled) {
    Load(kFullBoard);
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) At(x, y)->SetNeedMatchCheck(false);
    }
    At(4, 4)->RemovePiece();
    // Without a pending drop, the empty cell itself is all the levels can disagree on.
    At(4, 4)->SetNeedDropCheck(false);
    EXPECT_TRUE(BoardInvariant::Check(stage, BoardCheck::Landed).empty());
    EXPECT_TRUE(BoardInvariant::Check(stage, BoardCheck::Scanned).empty());
    EXPECT_FALSE(BoardInvariant::Check(stage, BoardCheck::Settled).empty());
    EXPECT_FALSE(BoardInvariant::Check(stage, BoardCheck::Idle).empty());

    // A piece still falling is no board at rest, filled or not.
    At(4, 5)->piece->dropPending = true;
    EXPECT_FALSE(BoardInvariant::Check(stage, BoardCheck::Landed).empty());
    // Landed objects to a falling piece but not to a standing line, Scanned the other way round,
    // so neither level includes the other.
    EXPECT_TRUE(BoardInvariant::Check(stage, BoardCheck::Scanned).empty());
}

struct StandingLine {
    const char* what;
    const char* bottomRow;            // above it lie the other rows of kFullBoard
    std::vector<std::string> starts;  // cells the checker names, in its order
};

TEST_F(FixtureStageTest, TheCheckerFindsEveryLineOfThreeLeftStandingAtRest) {
    // Each cell that begins three alike is named, so the four ones at x 3 to 6 give two starts, x
    // 3 and x 4, while x 5 has only two left.
    const StandingLine cases[] = {
        {"no line", "3  4  5  6  1  2  3  4  5", {}},
        {"three in a row", "1  1  1  6  1  2  3  4  5", {"(0,0)"}},
        {"four in a row", "3  4  5  1  1  1  1  4  5", {"(3,0)", "(4,0)"}},
        {"a lock does not stop a line", "3  4  6  L16 6  2  3  4  5", {"(2,0)"}},
        {"frost stops a line", "3  4  6  F16 6  2  3  4  5", {}},
        {"a spiral stops a line", "1  s1 1  6  1  2  3  4  5", {}},
    };
    for (const StandingLine& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = kFullBoard;
        // rfind takes the last match, so the bottom row changes even if the same row occurs higher
        // up; 25 is its length, nine digits and eight double spaces.
        text.replace(text.rfind("3  4  5  6  1  2  3  4  5"), 25, c.bottomRow);
        Load(text);
        // Stands in for a scan that found nothing, so that a line still on the board counts as
        // left behind.
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) At(x, y)->SetNeedMatchCheck(false);
        }
        std::vector<std::string> starts;
        for (const std::string& fault : BoardInvariant::Check(stage, BoardCheck::Scanned)) {
            EXPECT_NE(fault.find("line of three"), std::string::npos) << fault;
            // A fault opens with its cell, so the text up to the first space is the start, such as
            // (2,0).
            starts.push_back(fault.substr(0, fault.find(' ')));
        }
        EXPECT_EQ(starts, c.starts) << DumpGrid(stage);
        EXPECT_EQ(BoardInvariant::Check(stage, BoardCheck::Landed).size(), 0u);
    }
}

TEST_F(FixtureStageTest, TheCheckerFindsAColumnOfThreeLeftStanding) {
    Load(kFullBoard);
    // Colour 6 in (7,2) to (7,4) makes one vertical line, named by its lowest cell; the single
    // fault also shows that the new pieces form no row with their neighbours.
    for (int y = 2; y <= 4; ++y) {
        At(7, y)->ResetPiece(GameStage::s_pPieceDef[PIECE_NORMAL], 6, true, false, false);
    }
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) At(x, y)->SetNeedMatchCheck(false);
    }
    std::vector<std::string> faults = BoardInvariant::Check(stage, BoardCheck::Scanned);
    ASSERT_EQ(faults.size(), 1u) << BoardInvariant::Describe(faults);
    EXPECT_EQ(faults[0], "(7,2) starts a line of three upwards");
}

}  // namespace
}  // namespace ptest
