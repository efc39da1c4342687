/*
 * Turns the text drawing of a 9 by 9 board into a BoardFixture, sets up a live GameStage from it,
 * and draws a live stage back as text. Parse takes the text line by line and passes each token
 * through ParsePanel, ParsePiece and ParseSuffixes, which share one TokenReader cursor. The dump
 * functions go the other way: they fill the same FixtureCell form and join PanelToken, PieceToken
 * and SuffixToken. Both directions must agree on the letters and on TakesPiece, or a dump no
 * longer reads back as the board it shows.
 */
#include "support/BoardFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <sstream>
#include <vector>

#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PieceDef.h"

namespace ptest {
namespace {

// A letter's position is its kind: 'h' stands at index 3, so it reads as kind 3 and kind 3 prints
// as 'h'. Moving a letter changes reading and writing together.
constexpr const char* kPieceLetters = "aenhvbxrtsmqcfgk";  // kinds 0..15; u treasure, w bottle

// Decides for reader and writer alike whether a piece part follows the panel. A negative kind, or
// one past the last cake quarter, counts too, so {k,n} with such a kind must be followed by a
// piece, if only '.'.
bool TakesPiece(int panel) {
    return panel == PANEL_BASIC || panel == PANEL_FROST || panel == PANEL_LOCKED || panel == PANEL_CAGE ||
           panel == PANEL_CONVEYOR || panel > PANEL_CAKE_D || panel < 0;
}

// A cursor over one token, held by reference, so the token must outlive it. Digit takes exactly
// one character, which is how "F23" splits into strength 2 and colour 3, while Number takes a
// whole run with an optional minus. Both leave *v alone on failure, so a caller's default stands.
struct TokenReader {
    const std::string& t;
    size_t i = 0;
    bool AtEnd() const { return i >= t.size(); }
    char Peek() const { return AtEnd() ? '\0' : t[i]; }
    bool Digit(int* v) {
        if (AtEnd() || !std::isdigit(static_cast<unsigned char>(t[i]))) return false;
        *v = t[i++] - '0';
        return true;
    }
    bool Number(int* v) {
        size_t start = i;
        bool negative = Peek() == '-';
        if (negative) ++i;
        int n = 0;
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(t[i]))) n = n * 10 + (t[i++] - '0');
        // The cursor must have passed at least one digit after the sign, so a lone '-' is refused.
        if (i == start + (negative ? 1 : 0)) return false;
        *v = negative ? -n : n;
        return true;
    }
};

// Reads the panel part and leaves the cursor on what follows. Panel letters are upper case and
// piece letters lower case, so 'C' is a cage but 'c' is a piece on the default Basic panel.
bool ParsePanel(TokenReader& r, FixtureCell* c) {
    char ch = r.Peek();
    auto strengthOf = [&](int kind) {
        c->panel = kind;
        ++r.i;
        return r.Digit(&c->strength);
    };
    switch (ch) {
        case '_':
            c->panel = PANEL_EMPTY;
            ++r.i;
            return true;
        case '#':
            c->panel = PANEL_BLOCKED;
            ++r.i;
            return true;
        case 'M':
            c->panel = PANEL_FACTORY;
            ++r.i;
            return true;
        case '=':
            c->panel = PANEL_CONVEYOR;
            ++r.i;
            return true;
        case 'F':
            return strengthOf(PANEL_FROST);
        case 'L':
            return strengthOf(PANEL_LOCKED);
        case 'R':
            return strengthOf(PANEL_ROCK);
        case 'S':
            return strengthOf(PANEL_SKULL);
        case 'C':
            return strengthOf(PANEL_CAGE);
        case '@': {
            ++r.i;
            int d = 0;
            // A bare '@' is the Creator itself and "@3" the kind three above it. The bound below
            // refuses a digit that would run past the last creator bomb.
            c->panel = r.Digit(&d) ? PANEL_CREATOR + d : PANEL_CREATOR;
            return c->panel <= PANEL_CREATOR_BOMB_LAST;
        }
        case 'K': {
            ++r.i;
            char q = r.Peek();
            if (q < 'a' || q > 'd') return false;
            ++r.i;
            c->panel = PANEL_CAKE_A + (q - 'a');
            return r.Digit(&c->strength);
        }
        case '{': {
            ++r.i;
            if (!r.Number(&c->panel) || r.Peek() != ',') return false;
            ++r.i;
            if (!r.Number(&c->strength) || r.Peek() != '}') return false;
            ++r.i;
            return true;
        }
        default:
            // Nothing is consumed: the character belongs to the piece, and ParsePiece refuses it
            // if no piece starts that way.
            c->panel = PANEL_BASIC;
            return true;
    }
}

bool ParsePiece(TokenReader& r, FixtureCell* c) {
    char ch = r.Peek();
    if (ch == '.') {
        ++r.i;
        return true;
    }
    int colour = 0;
    if (r.Digit(&colour)) {
        c->piece = PIECE_NORMAL;
        c->colour = colour;
        return colour >= 1 && colour <= 6;
    }
    if (ch == 'u') {
        ++r.i;
        int t = 0;
        if (!r.Digit(&t) || t < 1 || t > 4) return false;
        c->piece = PIECE_TREASURE_1 + t - 1;
        return true;
    }
    // strchr also matches the terminating zero, so without the guard a token that ends after its
    // panel would read as kind 16, one past the last letter.
    const char* at = ch ? std::strchr(kPieceLetters, ch) : nullptr;
    if (ch == 'w') {
        c->piece = PIECE_BOTTLE;
    } else if (at) {
        c->piece = static_cast<int>(at - kPieceLetters);
    } else {
        return false;
    }
    ++r.i;
    // The result is ignored because the colour is optional; when no digit follows, the default 0
    // stays.
    r.Digit(&c->colour);
    return c->colour <= 6;
}

// Runs to the end of the token, so any leftover character fails the cell. Suffixes may come in any
// order, and a later one of the same sort wins: "3><" drops left.
bool ParseSuffixes(TokenReader& r, FixtureCell* c) {
    while (!r.AtEnd()) {
        char ch = r.Peek();
        ++r.i;
        switch (ch) {
            case '^':
                c->dropDir = DROP_UP;
                break;
            case '>':
                c->dropDir = DROP_RIGHT;
                break;
            case '<':
                c->dropDir = DROP_LEFT;
                break;
            case 'i':
                c->portalType = PORTAL_ENTRANCE;
                if (!r.Number(&c->portalIndex)) return false;
                break;
            case 'o':
                c->portalType = PORTAL_EXIT;
                if (!r.Number(&c->portalIndex)) return false;
                break;
            case '*':
                if (!r.Digit(&c->shade)) return false;
                break;
            default:
                return false;
        }
    }
    return true;
}

// For example, "F23>" gives a Frost panel of strength 2, a Normal piece of colour 3 and a drop to
// the right. After a failure *c may be half filled and must not be used.
bool ParseToken(const std::string& token, FixtureCell* c) {
    TokenReader r{token};
    if (!ParsePanel(r, c)) return false;
    if (TakesPiece(c->panel) && !ParsePiece(r, c)) return false;
    return ParseSuffixes(r, c);
}

// Dropping '\r' as well lets text with CRLF line ends read the same.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Uses the letter form where one exists. The kinds in the first switch and the creator bombs have
// no place for a strength, so it is not written. The other lettered kinds hold one digit only, so
// a Frost of strength 12 falls through to the {k,n} form.
std::string PanelToken(int kind, int strength) {
    switch (kind) {
        case PANEL_BASIC:
            return "";
        case PANEL_EMPTY:
            return "_";
        case PANEL_BLOCKED:
            return "#";
        case PANEL_FACTORY:
            return "M";
        case PANEL_CONVEYOR:
            return "=";
        case PANEL_CREATOR:
            return "@";
        default:
            break;
    }
    bool digit = strength >= 0 && strength <= 9;
    switch (kind) {
        case PANEL_FROST:
            if (digit) return "F" + std::to_string(strength);
            break;
        case PANEL_LOCKED:
            if (digit) return "L" + std::to_string(strength);
            break;
        case PANEL_ROCK:
            if (digit) return "R" + std::to_string(strength);
            break;
        case PANEL_SKULL:
            if (digit) return "S" + std::to_string(strength);
            break;
        case PANEL_CAGE:
            if (digit) return "C" + std::to_string(strength);
            break;
        default:
            break;
    }
    if (kind > PANEL_CREATOR && kind <= PANEL_CREATOR_BOMB_LAST)
        return "@" + std::to_string(kind - PANEL_CREATOR);
    if (kind >= PANEL_CAKE_A && kind <= PANEL_CAKE_D && digit) {
        return std::string("K") + char('a' + kind - PANEL_CAKE_A) + std::to_string(strength);
    }
    return "{" + std::to_string(kind) + "," + std::to_string(strength) + "}";
}

// A coloured Normal piece prints as its bare digit, so "n3" and "3" both come out as "3"; with
// colour 0 it falls through to the letter table as "n". A treasure's colour is not written. A kind
// without a letter gives "?", which ParsePiece refuses, so that dump can be looked at but not
// loaded.
std::string PieceToken(int kind, int colour) {
    if (kind < 0) return ".";
    std::string c = colour != 0 ? std::to_string(colour) : "";
    if (kind == PIECE_NORMAL && colour >= 1 && colour <= 6) return c;
    if (kind >= PIECE_TREASURE_1 && kind <= PIECE_TREASURE_4)
        return "u" + std::to_string(kind - PIECE_TREASURE_1 + 1);
    if (kind == PIECE_BOTTLE) return "w" + c;
    if (kind >= 0 && kind < 16) return std::string(1, kPieceLetters[kind]) + c;
    return "?";
}

std::string SuffixToken(int dropDir, int portalType, int portalIndex, int shade) {
    std::string s;
    if (dropDir == DROP_UP) s += "^";
    if (dropDir == DROP_RIGHT) s += ">";
    if (dropDir == DROP_LEFT) s += "<";
    if (portalType == PORTAL_ENTRANCE) s += "i" + std::to_string(portalIndex);
    if (portalType == PORTAL_EXIT) s += "o" + std::to_string(portalIndex);
    if (shade > 0) s += "*" + std::to_string(shade);
    return s;
}

std::string CellToken(const FixtureCell& c) {
    std::string token = PanelToken(c.panel, c.strength);
    if (TakesPiece(c.panel)) token += PieceToken(c.piece, c.colour);
    return token + SuffixToken(c.dropDir, c.portalType, c.portalIndex, c.shade);
}

// Rows go from y = 8 down, the order Parse expects. Tokens are padded to six characters, and a
// longer one still gets one space, so neighbours never run together. The last column has no
// padding, which keeps line ends equal when grids are compared as strings.
std::string GridText(const FixtureCell (&cells)[9][9]) {
    std::ostringstream out;
    for (int y = 8; y >= 0; --y) {
        for (int x = 0; x < 9; ++x) {
            std::string token = CellToken(cells[x][y]);
            out << token;
            if (x < 8) out << std::string(token.size() < 6 ? 6 - token.size() : 1, ' ');
        }
        out << "\n";
    }
    return out.str();
}

}  // namespace

// Builds a local fixture and copies it out only at the end, so a failed read leaves *out as it
// was; error may be null. The row counts down from 8 and stands at -1 after exactly nine rows. The
// spawn and colours lines do not move it, so they may stand before, between or after the rows.
bool BoardFixture::Parse(const std::string& text, BoardFixture* out, std::string* error) {
    BoardFixture f;
    std::istringstream in(text);
    std::string line;
    int row = 8;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        // Counted before the skip below, so messages match the text as written, blank and comment
        // lines included.
        ++lineNo;
        line = Trim(line);
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        if (line.rfind("spawn:", 0) == 0) {
            std::string flags = Trim(line.substr(6));
            if (flags.size() != 9) return fail("spawn needs nine 0/1 characters");
            for (int i = 0; i < 9; ++i) {
                if (flags[i] != '0' && flags[i] != '1') return fail("spawn needs nine 0/1 characters");
                f.spawn[i] = flags[i] == '1';
            }
            continue;
        }
        if (line.rfind("colours:", 0) == 0) {
            std::istringstream weights(line.substr(8));
            for (int i = 0; i < 6; ++i) {
                if (!(weights >> f.colourWeights[i])) return fail("colours needs six weights");
            }
            continue;
        }
        if (row < 0) return fail("more than nine rows");
        std::istringstream tokens(line);
        std::string token;
        int x = 0;
        while (tokens >> token) {
            // Must come before the store into f.cells, which a tenth token would overrun; the row
            // check above does the same for a tenth row.
            if (x >= 9) return fail("more than nine cells in a row");
            FixtureCell cell;
            if (!ParseToken(token, &cell)) return fail("bad cell '" + token + "'");
            f.cells[x][row] = cell;
            ++x;
        }
        if (x != 9) return fail("a row needs nine cells");
        --row;
    }
    if (row != -1) return fail("the board needs nine rows");
    *out = f;
    return true;
}

// EXPECT_TRUE records the failure and carries on, so after bad text the caller gets the default
// fixture: Basic panels without pieces.
BoardFixture BoardFixture::FromText(const std::string& text) {
    BoardFixture f;
    std::string error;
    EXPECT_TRUE(Parse(text, &f, &error)) << error << "\n" << text;
    return f;
}

// The order of steps matters. Within a cell the panel comes before the piece, because IsFillable
// asks the panel just set. The refill starts and drop lines come last, once every cell has its
// panel and direction.
void BoardFixture::Apply(GameStage* stage) const {
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const FixtureCell& c = cells[x][y];
            Board* cell = stage->cells[x][y];
            cell->dropDir = c.dropDir;
            cell->SetupPortal(c.portalType, c.portalIndex);
            // As the level reader does, a kind number outside the tables is a Basic panel.
            bool known = c.panel >= 0 && c.panel < puzzle::kKindCount;
            cell->ResetPanel(GameStage::s_pPanelDef[known ? c.panel : PANEL_BASIC], known ? c.strength : 0,
                             nullptr, false);
            cell->SetShade(c.shade, false);
            if (c.portalType == PORTAL_ENTRANCE) stage->portalIn[c.portalIndex] = cell;
            if (c.portalType == PORTAL_EXIT) stage->portalOut[c.portalIndex] = cell;
            if (cell->panel->IsFillable() && c.piece >= 0) {
                cell->ResetPiece(GameStage::s_pPieceDef[c.piece], c.colour, true, true, false);
            } else {
                // A piece drawn on a panel that cannot hold one is ignored. An empty cell that
                // could hold one is flagged for a drop check, so the drop phase has something to
                // act on.
                cell->ChangeGamePiece(nullptr, true);
                if (cell->panel->IsFillable()) cell->SetNeedDropCheck(true);
            }
        }
    }
    for (int i = 0; i < 9; ++i) stage->spawnFlags[SPAWN_DEFAULT][i] = spawn[i];

    // Colours with a weight below 1 get no slot, and the rest are packed from the front. Weights 2
    // 0 1 0 0 0 give slot 0 colour 0 with weight 2, slot 1 colour 2 with weight 1, and a bagSize
    // of 3. The total must be complete before GenRandColorIndex runs.
    int slot = 0;
    stage->bagSize = 0;
    for (int p = 0; p < 6; ++p) {
        if (colourWeights[p] < 1) continue;
        stage->colourWeights[slot] = colourWeights[p];
        stage->colourIds[slot] = p;
        stage->bagSize += colourWeights[p];
        ++slot;
    }
    stage->GenRandColorIndex();

    stage->spawnBottoms.clear();
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            Board* cell = stage->cells[x][y];
            // Refill starts at a spawnable cell from which a piece cannot move on in the drop
            // direction.
            if (cell->IsPNDTypeSpawnable() && !cell->IsMoveDropableForDirection())
                stage->spawnBottoms.push_back(cell);
        }
    }
    stage->ReleaseDropLines();
    stage->SetDropLines();
}

// Reads the live board rather than the fixture behind it, so an unknown kind that Apply replaced
// shows as Basic. A cell without a panel gets strength 0.
std::string DumpGrid(GameStage* stage) {
    FixtureCell cells[9][9];
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            Board* b = stage->cells[x][y];
            FixtureCell& c = cells[x][y];
            c.panel = b->GetPndType();
            c.strength = b->panel ? b->panel->strength : 0;
            c.piece = b->GetPDType();
            c.colour = b->GetColorIndex();
            c.dropDir = b->dropDir;
            c.portalType = b->portalType;
            c.portalIndex = b->portalIndex;
            c.shade = b->shade;
        }
    }
    return GridText(cells);
}

// The extra lines start with "//", which Parse skips, so they do not get in the way when a dump is
// used as a fixture.
std::string DumpBoard(GameStage* stage) {
    std::ostringstream out;
    out << DumpGrid(stage);
    out << "// unstableCount " << stage->unstableCount << ", needMatchCount " << stage->needMatchCount
        << ", needDropCount " << stage->needDropCount << "\n";
    for (int y = 8; y >= 0; --y) {
        for (int x = 0; x < 9; ++x) {
            Board* b = stage->cells[x][y];
            if (b->state == 0 && !b->needDropCheck && b->pending == 0) continue;
            out << "// (" << x << "," << y << ") state " << b->state << " pending " << b->pending
                << (b->needDropCheck ? " needDrop" : "") << (b->needMatchCheck ? " needMatch" : "")
                << (b->piece && b->piece->dropPending ? " falling" : "") << "\n";
        }
    }
    return out.str();
}

// Goes through the same GridText as DumpGrid, so different spellings of one cell compare equal.
// Spawn and colours lines are checked but left out of the result. Bad text comes back as a message
// that matches no grid, so a comparison fails and shows the reason.
std::string CanonicalGrid(const std::string& text) {
    BoardFixture f;
    std::string error;
    if (!BoardFixture::Parse(text, &f, &error)) return "unreadable fixture: " + error;
    return GridText(f.cells);
}

}  // namespace ptest
