#pragma once
// A text picture of a stage for tests: a few lines draw the board, so a test reads like the board
// it checks, and a failure message shows the board it found in the same form.
//
// Grid: nine lines, the top row (y = 8) first, nine whitespace-separated tokens each.
//   token  := [panel] piece {suffix}     on a panel that takes pieces (Basic, Frost, Locked, Cage,
//                                         Conveyor, kinds above 20)
//           | panel {suffix}             on every other panel
//   panel  :=            Basic (the default)
//           | _          Empty (a hole)          | #   Blocked
//           | F<n>       Frost of strength n     | L<n> Locked     | R<n> Rock
//           | S<n>       Skull                   | C<n> Cage       | M    Factory
//           | =          Conveyor                | @    Creator    | @<d> CreatorBomb 10 + d (1..6)
//           | K<q><n>    cake quarter q = a..d (kinds 17..20)
//           | {k,n}      any panel kind number k with strength n
//   piece  := .          no piece
//           | <c>        a Normal piece of colour c (1..6)
//           | <letter>[<c>]  a piece of the kind below, colour c (0 when absent)
//             a RainbowBomb e RainbowCross n Normal h Horizontal v Vertical b Bomb x Cross
//             r Rainbow t TimeBomb s Spiral m Monkey q Mystery c Chameleon f Frog g Ghost
//             k Cookie u<t> Treasure t (1..4) w Bottle
//   suffix := ^ | > | <  the drop direction up, right, left (down when absent)
//           | i<n> | o<n>  portal entrance / exit of index n
//           | *<n>         shade level n
// Other lines:
//   spawn: <nine 0/1>      the "default" spawn flag by column (by row for sideways drops); all 1
//                          when absent
//   colours: <six weights> colour weights red..orange; 1 1 1 1 1 1 when absent
// Blank lines and lines starting with "//" are skipped.
#include <string>

class GameStage;

namespace ptest {

struct FixtureCell {
    int panel = 0;
    int strength = 0;
    int piece = -1;  // no piece
    int colour = 0;
    int dropDir = 0;
    int portalType = 0;
    int portalIndex = 0;
    int shade = 0;
};

struct BoardFixture {
    FixtureCell cells[9][9];  // [x][y]
    bool spawn[9] = {true, true, true, true, true, true, true, true, true};
    int colourWeights[6] = {1, 1, 1, 1, 1, 1};

    // Reads a fixture; false with a message naming the line and token on bad text.
    static bool Parse(const std::string& text, BoardFixture* out, std::string* error);
    // Parse or fail the running test; returns the fixture either way.
    static BoardFixture FromText(const std::string& text);

    // Sets the stage up as the level reader and stage set-up would: per cell the drop direction,
    // portal, panel, shade and start piece (settled), the portal maps, the spawn flags, the colour
    // bag (drawn with rand(): seed first) and the cells where refill starts with their arrows. The kind
    // tables must be filled (a GameManager does it).
    void Apply(GameStage* stage) const;
};

// The stage's board in the fixture's grid form, followed by comment lines with the stage's
// counters and every cell that is not stable.
std::string DumpBoard(GameStage* stage);
// Only the grid lines of DumpBoard, for comparing with a fixture text.
std::string DumpGrid(GameStage* stage);
// A fixture text in the canonical spacing DumpGrid uses.
std::string CanonicalGrid(const std::string& text);

}  // namespace ptest
