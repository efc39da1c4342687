// Image file names of pieces, panels and mission icons.
#include <cstdio>

#include "data/DataMgr.h"

namespace {

// Turns numeric kinds into image paths with switches over constant tables, and answers kUnknown
// for what no table covers, so callers get a non-null name. Coloured checks indexes that start at
// 0, Numbered checks those that start at 1. The results are string literals that last for the
// whole run, except for the special-piece icons of GetMissionSpriteFileName, which are formatted
// into the shared textBuffer.
constexpr const char* kUnknown = "unknownp.png";
// Index 0 plus six real colours; it must match the number of names TOV_COLOURED lists, because
// Coloured uses it as the bound for each of these tables.
constexpr int kColours = 7;

// Colour index 0 (no colour) draws as red.
#define TOV_COLOURED(prefix)                                                                            \
    {                                                                                                   \
        prefix "red.png", prefix "red.png", prefix "yellow.png", prefix "green.png", prefix "blue.png", \
            prefix "purple.png", prefix "orange.png"                                                    \
    }

// The macro joins adjacent string literals, so kNormal[3] is "piece/n_green.png" at compile time.
// These images also serve piece kind 12 and mission type 0.
const char* const kNormal[kColours] = TOV_COLOURED("piece/n_");
const char* const kHorizontal[kColours] = TOV_COLOURED("piece/h_");
const char* const kVertical[kColours] = TOV_COLOURED("piece/v_");
const char* const kBomb[kColours] = TOV_COLOURED("piece/b_");
const char* const kCross[kColours] = TOV_COLOURED("piece/x_");
const char* const kTimeBomb[kColours] = TOV_COLOURED("piece/t_");
const char* const kMonkey[kColours] = TOV_COLOURED("piece/s_");
const char* const kMystery[kColours] = TOV_COLOURED("piece/m_");
const char* const kFrog[kColours] = TOV_COLOURED("piece/p_");
const char* const kBottle[kColours] = TOV_COLOURED("piece/bt_");

#undef TOV_COLOURED

// Entry 0 belongs to piece kind 16, so both users subtract 16 from the kind; kind 18 gives
// "piece/treasure_3.png".
const char* const kTreasures[4] = {"piece/treasure_1.png", "piece/treasure_2.png", "piece/treasure_3.png",
                                   "piece/treasure_4.png"};

// Taking the array by reference with its length makes a table of any other size fail to compile,
// so the check against kColours fits what is passed.
const char* Coloured(const char* const (&files)[kColours], int colour) {
    return colour >= 0 && colour < kColours ? files[colour] : kUnknown;
}

// Image n (1 to count) of a numbered series; "unknownp.png" outside it.
template <size_t N>
const char* Numbered(const char* const (&files)[N], int n) {
    // N comes from the array itself, so adding a picture widens the range by itself. For the two
    // frost images, strength 2 reads files[1], and 0 or 3 gives kUnknown.
    return n >= 1 && n <= static_cast<int>(N) ? files[n - 1] : kUnknown;
}

}  // namespace

// The colour matters only for kinds that go through Coloured; the rainbow, spiral, ghost, cookie
// and treasure kinds ignore it, even when it is out of range.
const char* DataMgr::GetPieceFileName(int kind, int colour) const {
    switch (kind) {
        case 2:   // normal
        case 12:  // chameleon
            return Coloured(kNormal, colour);
        case 3:
            return Coloured(kHorizontal, colour);
        case 4:
            return Coloured(kVertical, colour);
        case 5:
            return Coloured(kBomb, colour);
        case 6:
            return Coloured(kCross, colour);
        case 7:
            return "piece/rainbow.png";
        case 8:
            return Coloured(kTimeBomb, colour);
        case 9:
            return "piece/spiral.png";
        case 10:
            return Coloured(kMonkey, colour);
        case 11:
            return Coloured(kMystery, colour);
        case 13:
            return Coloured(kFrog, colour);
        case 14:
            return "piece/ghost.png";
        case 15:
            return "piece/cookie.png";
        case 16:
        case 17:
        case 18:
        case 19:
            // The four case labels keep kind - 16 within 0 to 3, so the index needs no check of
            // its own.
            return kTreasures[kind - 16];
        case 20:
            return Coloured(kBottle, colour);
        default:
            return kUnknown;
    }
}

// Strength is read only for kinds 3, 5, 6 and 7, each with its own upper limit: rock accepts 1 to
// 5 but frost only 1 and 2.
const char* DataMgr::GetPanelFileName(int kind, int strength) const {
    static const char* const kFrost[] = {"panel/frost_1.png", "panel/frost_2.png"};
    static const char* const kRock[] = {"panel/rock_1.png", "panel/rock_2.png", "panel/rock_3.png",
                                        "panel/rock_4.png", "panel/rock_5.png"};
    static const char* const kSkull[] = {"panel/skull_1.png", "panel/skull_2.png", "panel/skull_3.png"};
    static const char* const kCage[] = {"panel/cage_1.png", "panel/cage_2.png", "panel/cage_3.png"};
    // Ordered by kind, from 11 to 16: kind 14 takes entry 3, "panel/creator_spiral_bomb.png". A
    // reordered list would show the wrong creator.
    static const char* const kCreatorBombs[] = {"panel/creator_bomb.png",     "panel/creator_spiral.png",
                                                "panel/creator_ice.png",      "panel/creator_spiral_bomb.png",
                                                "panel/creator_ice_bomb.png", "panel/creator_ice_spiral.png"};
    static const char* const kCake[] = {"panel/cake_bg_1.png", "panel/cake_bg_2.png", "panel/cake_bg_3.png",
                                        "panel/cake_bg_4.png"};
    switch (kind) {
        case 0:   // basic
        case 1:   // empty
        case 10:  // creator
            return "panel/default_panel.png";
        case 2:
            return "panel/block.png";
        case 3:
            return Numbered(kFrost, strength);
        case 4:
            return "panel/lock.png";
        case 5:
            return Numbered(kRock, strength);
        case 6:
            return Numbered(kSkull, strength);
        case 7:
            return Numbered(kCage, strength);
        case 8:
            return "panel/creator_1.png";
        case 9:
            return "panel/conveyor_1.png";
        default:
            // Leaves the switch for the range checks below, which handle kinds 11 to 20.
            break;
    }
    // The bounds mirror the table lengths, six creators and then four cake parts, so a longer
    // table needs its range changed too.
    if (kind >= 11 && kind <= 16) return kCreatorBombs[kind - 11];
    if (kind >= 17 && kind <= 20) return kCake[kind - 17];
    return kUnknown;
}

const char* DataMgr::GetDefaultPanelFileName(int n) const {
    // The floor tiles alternate by cell; n % 2 of a negative odd n is -1, so it takes the second tile.
    return n % 2 == 1 ? "panel/grid_1.png" : "panel/grid_2.png";
}

const char* DataMgr::GetShadeFileName(int level, bool hidden) const {
    static const char* const kPlain[] = {"panel/shade_1.png", "panel/shade_2.png", "panel/shade_3.png"};
    // The third entry is the same file as in kPlain, so a level 3 shade looks alike whether hidden
    // or not.
    static const char* const kHidden[] = {"panel/hidden_shade_1.png", "panel/hidden_shade_2.png",
                                          "panel/shade_3.png"};
    return hidden ? Numbered(kHidden, level) : Numbered(kPlain, level);
}

const char* DataMgr::GetHiddenFileName(int kind) const {
    static const char* const kHiddenObjects[] = {"panel/hidden_1.png", "panel/hidden_2.png",
                                                 "panel/hidden_3.png"};
    return Numbered(kHiddenObjects, kind);
}

const char* DataMgr::GetConveyorInOutFile(int end) const {
    // Only ends 0 and 2 have a picture; 1 falls through to kUnknown.
    if (end == 0) return "panel/conveyor_in.png";
    if (end == 2) return "panel/conveyor_out.png";
    return kUnknown;
}

const char* DataMgr::GetGoldItemFileName() const { return "panel/p_gold.png"; }

// Not const, unlike the other name getters, because type 1 writes textBuffer.
const char* DataMgr::GetMissionSpriteFileName(int type, int index) {
    switch (type) {
        case 0:
            // For type 0 the index is a colour, so 0 draws red here as well.
            return Coloured(kNormal, index);
        case 1:
            // Index 13 borrows the rainbow piece image and is left out of the numbered range
            // below.
            if (index == 13) return "piece/rainbow.png";
            if ((index >= 1 && index <= 12) || index == 14) {
                // The file number is one below the index: 1 gives "play/m_special_0.png" and 14
                // gives "play/m_special_13.png". ConvertMoneyString writes the same buffer, so use
                // or copy one result before asking for the other.
                std::snprintf(textBuffer, sizeof textBuffer, "play/m_special_%d.png", index - 1);
                return textBuffer;
            }
            return kUnknown;
        case 2:
            return "play/m_monkey.png";
        case 3:
            return "play/m_shade.png";
        case 4:
            // Here the index is a piece kind. The switch is on the mission type, so the range has
            // to be checked before the subtraction.
            return index >= 16 && index <= 19 ? kTreasures[index - 16] : kUnknown;
        case 5:
            // Types 5, 8, 9 and 10 show the strength 1 panel image as their icon, whatever the
            // index.
            return "panel/skull_1.png";
        case 6:
            return "piece/cookie.png";
        case 7:
            return "piece/spiral.png";
        case 8:
            return "panel/rock_1.png";
        case 9:
            return "panel/cage_1.png";
        case 10:
            return "panel/frost_1.png";
        case 11:
            return "play/m_cake.png";
        case 12:
            return "play/m_hidden.png";
        case 13:
            return "play/m_gold.png";
        case 14:
            return "play/m_bottle.png";
        default:
            return kUnknown;
    }
}
