#pragma once
// The vocabulary of the puzzle engine: cell coordinates, direction codes and the kind numbers that
// pieces, panels and cells share. Plain values only; no engine types.

namespace puzzle {

constexpr int kGridSize = 9;
constexpr int kCellCount = kGridSize * kGridSize;
constexpr int kCellPitch = 35;   // points between cell centres
constexpr int kCellCentre = 17;  // offset of a cell's centre from its lower-left corner
constexpr int kKindCount = 21;   // piece kinds and panel kinds 0..20

}  // namespace puzzle

// A cell coordinate: x is the column 0..8 from the left, y the row 0..8 from the bottom.
struct PT {
    int x = 0;
    int y = 0;
};

inline bool IsOnGrid(int x, int y) {
    return x >= 0 && x < puzzle::kGridSize && y >= 0 && y < puzzle::kGridSize;
}
// Cell ids count rows from the bottom: id = y * 9 + x.
inline int CellId(int x, int y) { return y * puzzle::kGridSize + x; }
inline PT CellPT(int id) { return PT{id % puzzle::kGridSize, id / puzzle::kGridSize}; }
// Level files list their cells column-major (x * 9 + y); the stage numbers them row-major.
// Returns -1 for an index off the grid.
inline int CellIdFromLevelIndex(int levelIndex) {
    if (levelIndex < 0 || levelIndex >= puzzle::kCellCount) return -1;
    return CellId(levelIndex / puzzle::kGridSize, levelIndex % puzzle::kGridSize);
}

// Neighbour codes of Board::GetDirBoard.
enum BoardDirection {
    BD_NONE = 0,
    BD_UP = 1,
    BD_DOWN = 2,
    BD_LEFT = 3,
    BD_RIGHT = 4,
    BD_UP_RIGHT = 5,
    BD_UP_LEFT = 6,
    BD_DOWN_LEFT = 7,
    BD_DOWN_RIGHT = 8,
};

// The way pieces move through a cell.
enum DropDirection {
    DROP_DOWN = 0,
    DROP_UP = 1,
    DROP_RIGHT = 2,
    DROP_LEFT = 3,
};

enum PortalType {
    PORTAL_NONE = 0,
    PORTAL_ENTRANCE = 1,
    PORTAL_EXIT = 2,
};

// Cell states; 2 is never used.
enum BoardState {
    BOARD_STABLE = 0,
    BOARD_BUSY = 1,
    BOARD_UNSTABLE = 3,
};

enum PieceKind {
    PIECE_RAINBOW_BOMB = 0,
    PIECE_RAINBOW_CROSS = 1,
    PIECE_NORMAL = 2,
    PIECE_HORIZONTAL = 3,
    PIECE_VERTICAL = 4,
    PIECE_BOMB = 5,
    PIECE_CROSS = 6,
    PIECE_RAINBOW = 7,
    PIECE_TIME_BOMB = 8,
    PIECE_SPIRAL = 9,
    PIECE_MONKEY = 10,
    PIECE_MYSTERY = 11,
    PIECE_CHAMELEON = 12,
    PIECE_FROG = 13,
    PIECE_GHOST = 14,
    PIECE_COOKIE = 15,
    PIECE_TREASURE_1 = 16,
    PIECE_TREASURE_2 = 17,
    PIECE_TREASURE_3 = 18,
    PIECE_TREASURE_4 = 19,
    PIECE_BOTTLE = 20,
};

enum ColorIndex {
    COLOR_NONE = 0,
    COLOR_RED = 1,
    COLOR_YELLOW = 2,
    COLOR_GREEN = 3,
    COLOR_BLUE = 4,
    COLOR_PURPLE = 5,
    COLOR_ORANGE = 6,
};

enum PanelKind {
    PANEL_BASIC = 0,
    PANEL_EMPTY = 1,
    PANEL_BLOCKED = 2,
    PANEL_FROST = 3,
    PANEL_LOCKED = 4,
    PANEL_ROCK = 5,
    PANEL_SKULL = 6,
    PANEL_CAGE = 7,
    PANEL_FACTORY = 8,
    PANEL_CONVEYOR = 9,
    PANEL_CREATOR = 10,
    PANEL_CREATOR_BOMB_FIRST = 11,
    PANEL_CREATOR_BOMB_LAST = 16,
    PANEL_CAKE_A = 17,
    PANEL_CAKE_B = 18,
    PANEL_CAKE_C = 19,
    PANEL_CAKE_D = 20,
};

// Goal kinds the cells and kinds count (the missions own the full list).
enum MissionKind {
    MISSION_COLOR = 0,
    MISSION_SPECIAL = 1,
    MISSION_MONKEY = 2,
    MISSION_SHADE = 3,
    MISSION_TREASURE = 4,
    MISSION_SKULL = 5,
    MISSION_COOKIE = 6,
    MISSION_SPIRAL = 7,
    MISSION_ROCK = 8,
    MISSION_CAGE = 9,
    MISSION_FROST = 10,
    MISSION_CAKE = 11,
    MISSION_HIDDEN = 12,
    MISSION_GOLD = 13,
    MISSION_BOTTLE = 14,
};

// Play phases of a level, kept by the play controller and read by the board and the play scene.
enum ePLAY_PHASE {
    PHASE_LOADING = 0,
    PHASE_PLAYING = 1,
    PHASE_PAUSED = 2,
    PHASE_SHUFFLING = 3,
    PHASE_CLEAR = 4,
    PHASE_BONUS_START = 5,
    PHASE_BONUS = 6,
    PHASE_ENDED = 7,
};

// Why a level was lost; the fail popup shows it.
enum eFAIL_KIND {
    FAIL_NONE = 0,
    FAIL_NO_SWAP = 1,
    FAIL_NO_MOVES = 2,
    FAIL_TIME_BOMB = 3,
    FAIL_MONKEY = 4,
};

// Collect codes of the special-piece goal (its goal image is the code + 1): a special used on its
// own, and each combination pair.
enum eCOLLECT_CODE {
    COLLECT_LINE = 0,
    COLLECT_LINE_LINE = 1,
    COLLECT_BOMB_LINE = 2,
    COLLECT_CROSS_LINE = 3,
    COLLECT_RAINBOW_LINE = 4,
    COLLECT_BOMB = 5,
    COLLECT_BOMB_BOMB = 6,
    COLLECT_CROSS_BOMB = 7,
    COLLECT_RAINBOW_BOMB = 8,
    COLLECT_CROSS = 9,
    COLLECT_CROSS_CROSS = 10,
    COLLECT_RAINBOW_CROSS = 11,
    COLLECT_RAINBOW = 12,
    COLLECT_RAINBOW_RAINBOW = 13,
};

// A hidden object anchored on a cell: type 1 two cells, 2 a 2 x 2 block, 3 a 2 x 3 block; rot 0..3
// quarter turns clockwise.
struct HiddenInfo {
    int type = 0;
    int rot = 0;
};
