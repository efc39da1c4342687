/*
 * Models one grid cell: its neighbours, how falling pieces flow through it, what it holds and its
 * decorations. The flow questions are answered by walking from cell to cell through the stage;
 * GetTopBoard and GetBottomBoard take one step against or along the drop direction, and the longer
 * walks build on them to pass holes. The state setters report real changes to the stage, so state,
 * needMatchCheck and needDropCheck have to be changed through them to keep the stage in step.
 */
#include "puzzle/Board.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>

#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"

namespace {

// Offsets of BoardDirection 1..8.
constexpr int kDirOffset[9][2] = {{0, 0}, {0, 1},  {0, -1},  {-1, 0}, {1, 0},
                                  {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// A flow that walks more cells than the grid holds has gone round a ring.
constexpr int kWalkLimit = puzzle::kCellCount;

// Keeps a bad drop direction from indexing past the four-row offset tables; it counts as down.
int ValidDropDir(int dropDir) { return dropDir >= DROP_DOWN && dropDir <= DROP_LEFT ? dropDir : DROP_DOWN; }

bool InList(const std::list<Board*>& list, const Board* cell) {
    return std::find(list.begin(), list.end(), cell) != list.end();
}

// Searches depth first for a flowing panel fed by this cell. A neighbour belongs to the stream
// when it names this cell as its top; holes are passed through, portals are ignored.
bool MoveDropable(Board* cell, std::bitset<puzzle::kCellCount>& seen) {
    // Each cell is entered once, so a ring of holes ends the search instead of recursing forever.
    if (seen.test(cell->id)) return false;
    seen.set(cell->id);
    bool answer = false;
    for (int dir = BD_UP; dir <= BD_RIGHT; ++dir) {
        Board* next = cell->GetDirBoard(dir);
        if (!next || next->GetTopBoard(true) != cell || next->GetPndType() < 0) continue;
        int kind = next->GetPndType();
        if (IsFlowingPanelKind(kind)) return true;
        if (kind == PANEL_EMPTY) answer = MoveDropable(next, seen) || answer;
    }
    return answer;
}

}  // namespace

Board::Board(GameStage* owner, int x, int y, int cellId) : stage(owner), id(cellId), pt{x, y} {}

// The views belong to the stage's layers, which may already be gone when the stage is torn down.
Board::~Board() {
    // The cell owns its panel, piece and hiddenInfo. The entries of hiddenCells are other cells,
    // so they are only dropped.
    delete panel;
    panel = nullptr;
    delete piece;
    piece = nullptr;
    delete hiddenInfo;
    hiddenInfo = nullptr;
    hiddenCells.clear();
}

// ---- Neighbour geometry ----------------------------------------------------------------------

Board* Board::GetDirBoard(int dir) {
    if (dir < BD_UP || dir > BD_DOWN_RIGHT) return nullptr;
    return stage->GetBoard(pt.x + kDirOffset[dir][0], pt.y + kDirOffset[dir][1]);
}

// Finds where pieces come from. A portal exit is fed by the cell the stage pairs with its
// portalIndex; ignorePortals asks for the plain neighbour instead.
Board* Board::GetTopBoard(bool ignorePortals) {
    if (portalType == PORTAL_EXIT && !ignorePortals)
        return stage->GetPortalOfTheOtherSide(PORTAL_EXIT, portalIndex);
    // Drop directions run down, up, right, left from 0 and board directions up, down, left, right
    // from 1, so adding one gives the opposite side: down (0) becomes up (1), right (2) becomes
    // left (3).
    return GetDirBoard(ValidDropDir(dropDir) + 1);
}

Board* Board::GetBottomBoard(bool ignorePortals) {
    if (portalType == PORTAL_ENTRANCE && !ignorePortals) {
        return stage->GetPortalOfTheOtherSide(PORTAL_ENTRANCE, portalIndex);
    }
    return GetStealBottomBoard();
}

// The plain neighbour along the drop, portals left aside. Unknown directions fall to the default,
// in line with ValidDropDir.
Board* Board::GetStealBottomBoard() {
    switch (dropDir) {
        case DROP_UP:
            return stage->GetBoard(pt.x, pt.y + 1);
        case DROP_RIGHT:
            return stage->GetBoard(pt.x + 1, pt.y);
        case DROP_LEFT:
            return stage->GetBoard(pt.x - 1, pt.y);
        default:
            return stage->GetBoard(pt.x, pt.y - 1);
    }
}

// The nearest source that is not a hole: under two stacked holes this is the cell above both. Null
// when the walk leaves the grid or circles in a ring of holes.
Board* Board::GetStealTopBoard(bool ignorePortals) {
    Board* top = GetTopBoard(ignorePortals);
    for (int steps = 0; top && top->GetPndType() == PANEL_EMPTY; ++steps) {
        if (steps >= kWalkLimit) return nullptr;
        top = top->GetTopBoard(ignorePortals);
    }
    return top;
}

// Right is meant as seen with the drop direction turned to point down, so the offset rotates with
// it: (1, 1) for a downward drop, (-1, -1) for an upward one. GetTopLeftBoard mirrors this.
Board* Board::GetTopRightBoard() {
    static const int kOffset[4][2] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}};
    const int* o = kOffset[ValidDropDir(dropDir)];
    return stage->GetBoard(pt.x + o[0], pt.y + o[1]);
}

Board* Board::GetTopLeftBoard() {
    static const int kOffset[4][2] = {{-1, 1}, {1, -1}, {-1, -1}, {1, 1}};
    const int* o = kOffset[ValidDropDir(dropDir)];
    return stage->GetBoard(pt.x + o[0], pt.y + o[1]);
}

// Finds the cell this one can drop a piece into now. It asks the four neighbours which of them
// names this cell as its top rather than following its own dropDir, because a neighbour may flow
// another way. The first match in the order up, down, left, right wins.
Board* Board::GetRealDropableBottomBoard(bool ignorePortals) {
    for (int dir = BD_UP; dir <= BD_RIGHT; ++dir) {
        Board* next = GetDirBoard(dir);
        if (!next || next->GetTopBoard(ignorePortals) != this || next->GetPndType() < 0) continue;
        Board* reached = next;
        if (next->GetPndType() == PANEL_EMPTY) {
            // Follow the hole down to the first cell that is not a hole.
            int steps = 0;
            while (reached && reached->GetPndType() == PANEL_EMPTY) {
                Board* below = reached->GetBottomBoard(ignorePortals);
                // Each lower cell must name the previous one as its top; otherwise the hole leads
                // into a stream fed from elsewhere. The step limit ends rings.
                if (!below || below->GetTopBoard(ignorePortals) != reached || ++steps > kWalkLimit) {
                    reached = nullptr;
                    break;
                }
                reached = below;
            }
            // A dead end in one direction does not end the search; the other neighbours are still
            // tried.
            if (!reached) continue;
        } else if (IsPiecelessPanelKind(next->GetPndType())) {
            continue;
        }
        // A cell whose piece has dropPending set counts as a target even though it is still
        // filled.
        if (reached->IsFillable() || (reached->piece && reached->piece->dropPending)) return reached;
    }
    return nullptr;
}

// True as well for a cell that cannot hand pieces on at all, whatever lies below it. The listed
// spawn bottoms end a drop even with room beneath them.
bool Board::IsEndofDropBottom(bool ignorePortals) {
    if (!panel || !panel->IsStealable()) return true;
    if (InList(stage->spawnBottoms, this)) return true;
    if (!ignorePortals && IsPortal()) return true;
    return GetRealDropableBottomBoard(ignorePortals) == nullptr;
}

// Finds the next flowing cell without asking whether it has room, unlike
// GetRealDropableBottomBoard. It starts at each neighbour and climbs through holes, and accepts
// the neighbour if the climb arrives here. Portals are ignored.
Board* Board::GetRealBottomBoard() {
    for (int dir = BD_UP; dir <= BD_RIGHT; ++dir) {
        Board* next = GetDirBoard(dir);
        if (!next || !IsFlowingPanelKind(next->GetPndType())) continue;
        Board* top = next->GetTopBoard(true);
        for (int steps = 0; top && top != this && top->GetPndType() == PANEL_EMPTY && steps < kWalkLimit;
             ++steps) {
            top = top->GetTopBoard(true);
        }
        if (top == this) return next;
    }
    return nullptr;
}

// Answers yes or no: is there a gap further down this stream that pieces can close? With two
// filled cells below and a fillable third, the loop steps down twice and returns true. A panel
// that holds its piece, a spawn bottom, a portal (unless ignored), a frog or a ghost on the way
// gives false.
bool Board::BottomUnfilledCount(bool ignorePortals) {
    if (!panel || !panel->IsStealable()) return false;
    Board* cell = this;
    for (int steps = 0; steps < kWalkLimit; ++steps) {
        if (!cell->panel || !cell->panel->IsStealable() || !cell->panel->IsFallable()) return false;
        if (InList(stage->spawnBottoms, cell) || (!ignorePortals && cell->IsPortal())) return false;
        Board* below = cell->GetRealBottomBoard();
        if (!below) return false;
        if (below->IsFillable()) return true;
        int kind = below->GetPDType();
        if (kind == PIECE_FROG || kind == PIECE_GHOST) return false;
        cell = below;
    }
    return false;
}

bool Board::IsMoveDropableForDirection() {
    std::bitset<puzzle::kCellCount> seen;
    return MoveDropable(this, seen);
}

// ---- Area queries ----------------------------------------------------------------------------

void Board::GetBoardsInDirection(List& list, int dir, int max) {
    for (Board* cell = GetDirBoard(dir); cell; cell = cell->GetDirBoard(dir)) {
        list.push_back(cell);
        // The limit counts the whole list, including entries the caller passed in: two old entries
        // and a max of 3 allow one new cell. A max below 1 means up to the grid's edge.
        if (max >= 1 && static_cast<int>(list.size()) >= max) break;
    }
}

// Collects the square of radius outer without the square of radius inner, and never the cell
// itself. Inner 1 and outer 2 give up to 16 cells, 25 less the middle 9; near the edge there are
// fewer.
void Board::GetBoardsFromArea(List& list, int inner, int outer) {
    for (int dy = -outer; dy <= outer; ++dy) {
        for (int dx = -outer; dx <= outer; ++dx) {
            if ((dx == 0 && dy == 0) || (std::abs(dx) <= inner && std::abs(dy) <= inner)) continue;
            if (Board* cell = stage->GetBoard(pt.x + dx, pt.y + dy)) list.push_back(cell);
        }
    }
}

// One ring: distance 1 gives the eight neighbours, distance 2 the 16 cells around those.
void Board::GetBoardsFromDistance(List& list, int d) { GetBoardsFromArea(list, d - 1, d); }

// A filled diamond, not a ring: up to 4 cells for r 1 and 12 for r 2, the cell itself left out.
void Board::GetRhombusBoardsFromDistance(List& list, int r) {
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            if ((dx == 0 && dy == 0) || std::abs(dx) + std::abs(dy) > r) continue;
            if (Board* cell = stage->GetBoard(pt.x + dx, pt.y + dy)) list.push_back(cell);
        }
    }
}

// ---- Content queries -------------------------------------------------------------------------

PieceDef* Board::PieceKindDef() { return piece ? piece->def : nullptr; }

int Board::GetColorIndex() { return IsFilled() ? piece->colour : COLOR_NONE; }
int Board::GetPDType() { return IsFilled() ? piece->def->kind : -1; }
int Board::GetPndType() { return panel && panel->def ? panel->def->type : -1; }
// A piece without a def counts as empty, so the piece object can stay in place and be reused by
// ResetPiece.
bool Board::IsFilled() { return PieceKindDef() != nullptr; }
bool Board::IsStable() { return state == BOARD_STABLE; }
bool Board::IsPortal() { return portalType != PORTAL_NONE; }

bool Board::IsPndTypeLocked() {
    int kind = GetPndType();
    return kind == PANEL_FROST || kind == PANEL_LOCKED || kind == PANEL_CAGE;
}

bool Board::IsPndTypeCreator() {
    int kind = GetPndType();
    return kind >= PANEL_CREATOR && kind <= PANEL_CREATOR_BOMB_LAST;
}

bool Board::IsPNDTypeSpawnable() {
    int kind = GetPndType();
    // These tests rely on the order of the panel kinds; a kind added after PANEL_CAKE_A becomes
    // spawnable by itself.
    return kind == PANEL_BASIC || (kind >= PANEL_FROST && kind <= PANEL_CAGE) || kind == PANEL_CONVEYOR ||
           kind >= PANEL_CAKE_A;
}

bool Board::IsMatchable() {
    return IsFilled() && state == BOARD_STABLE && panel && panel->IsMatchable() && piece->IsMatchable();
}

// IsMatchable has already proved that panel is set.
bool Board::IsSwapable() { return IsMatchable() && panel->IsSwitchable(); }
bool Board::IsMatchColor(int colour) { return IsMatchable() && piece->colour == colour; }
// An empty but unstable cell is refused, since a piece is already on its way there.
bool Board::IsFillable() { return !IsFilled() && state == BOARD_STABLE && panel && panel->IsFillable(); }

bool Board::CanPassPiece() {
    // An empty unstable cell is treated as holding the piece it waits for.
    bool coming = IsFilled() ? piece->IsFallable() : state == BOARD_UNSTABLE;
    return coming && panel && panel->IsStealable();
}

bool Board::IsStealable(bool noCreator) {
    // A creator counts as a source even with no piece in it, unless the caller rules creators out.
    if (!noCreator && IsPndTypeCreator()) return true;
    return CanPassPiece();
}

bool Board::IsDropable() {
    return portalType != PORTAL_ENTRANCE && panel && panel->IsStealable() &&
           (!IsFilled() || piece->IsFallable());
}

bool Board::IsCombinable(Board* other) {
    return other && IsFilled() && other->IsFilled() && piece->def->IsCombinable(other->piece->def);
}

// ---- State bookkeeping -----------------------------------------------------------------------

void Board::SetBoardState(int s) {
    if (state == s) return;
    bool wasStable = state == BOARD_STABLE;
    state = s;
    // Only a crossing between stable and not stable is reported. Telling the stage about a move
    // between two unstable states would count the cell twice.
    if (wasStable != (s == BOARD_STABLE)) stage->SetBoardUnstableCount(s);
}

// Tracks how many movements are still open on the cell: a positive n opens some, a negative one
// ends some. After two calls with 1, the first -1 leaves one pending and the cell unstable; the
// second makes it stable.
void Board::UnstableCount(int n) {
    pending += n;
    SetBoardState(pending <= 0 ? BOARD_STABLE : BOARD_UNSTABLE);
    // A surplus -1 must not leave a debt, or the next +1 would only reach 0 and the cell would
    // wrongly stay stable.
    if (pending < 0) pending = 0;
}

void Board::SetNeedMatchCheck(bool on) {
    // Only real flips reach the stage; a repeated call would otherwise shift its count.
    if (needMatchCheck == on) return;
    needMatchCheck = on;
    stage->SetBoardNeedMatchCount(on);
}

void Board::SetNeedDropCheck(bool on) {
    if (needDropCheck == on) return;
    needDropCheck = on;
    stage->SetBoardNeedDropCount(on);
}

// ---- Placing content -------------------------------------------------------------------------

void Board::ResetPanel(PanelDef* def, int strength, PANEL_INFO* info, bool countGoal) {
    // Goals grow by strength, not by panel: a frost of strength 3 adds 3 to the frost mission.
    if (countGoal && def) {
        switch (def->type) {
            case PANEL_FROST:
                stage->AddMissionCount(MISSION_FROST, strength);
                break;
            case PANEL_ROCK:
                stage->AddMissionCount(MISSION_ROCK, strength);
                break;
            case PANEL_SKULL:
                stage->AddMissionCount(MISSION_SKULL, strength);
                break;
            case PANEL_CAGE:
                stage->AddMissionCount(MISSION_CAGE, strength);
                break;
            default:
                break;
        }
    }
    // An existing panel object is reset in place, so pointers to it stay valid.
    if (panel) {
        panel->Reset(def, strength, info);
    } else {
        panel = new BoardPanel(this, def, strength, info);
    }
}

void Board::ResetPiece(PieceDef* def, int colour, bool settle, bool fireCreate, bool matchMotion) {
    if (piece) {
        piece->ResetGamePiece(def, colour, false, fireCreate, matchMotion);
    } else {
        piece = new GamePiece(this, def, colour, false, fireCreate, matchMotion);
    }
    SetNeedMatchCheck(true);
    // Settling drops all open movements at once, while the other path ends just one. With two
    // pending, settle makes the cell stable and the other path leaves it unstable.
    if (settle) {
        pending = 0;
        SetBoardState(BOARD_STABLE);
    } else {
        UnstableCount(-1);
    }
}

// The same bookkeeping as an unsettled ResetPiece, with the piece left as it is.
void Board::ResetRainbowBombPiece() {
    SetNeedMatchCheck(true);
    UnstableCount(-1);
}

// Puts a piece, or null for none, into the cell. Without deleteOld the previous piece is neither
// freed nor detached, so the caller must already hold it, as when two cells trade pieces. Handing
// in the current piece never deletes it.
void Board::ChangeGamePiece(GamePiece* newPiece, bool deleteOld) {
    if (deleteOld && piece && piece != newPiece) {
        GamePiece::RemovePieceSpr(piece->sprite);
        delete piece;
    }
    piece = newPiece;
    if (piece) {
        // The piece points back to its cell and to the cell's own coordinates; both must follow a
        // move, or it would act for its old place.
        piece->board = this;
        piece->pt = &pt;
    }
}

// ---- Decorations -----------------------------------------------------------------------------

void Board::RemovePicture(engine::Node*& picture) { puzzle::RemovePicture(picture); }

void Board::SetShade(int level, bool collect) {
    if (level == shade) return;
    int before = shade;
    shade = std::max(level, 0);
    RemovePicture(shadeSpr);
    if (shade > 0) stage->AddShade(this, shade);
    // A drop counts once however many levels it skips. Going from 2 to 1 with collect set draws
    // level 1, collects one and plays the effect for level 2, the layer that broke.
    if (shade < before && collect) {
        stage->CollectType(this, MISSION_SHADE, 1);
        stage->ShowShadeEffect(&pt, shade + 1);
        puzzle::PlaySound(SOUND_STONE_CRUSH);
    }
}

// Redraws the current level without touching goals, effects or sound.
void Board::UpdateShaded() {
    RemovePicture(shadeSpr);
    if (shade > 0) stage->AddShade(this, shade);
}

void Board::SetTreasureGoal(bool on) {
    if (treasureGoal == on) return;
    treasureGoal = on;
    RemovePicture(treasureGoalSpr);
    if (on) stage->AddTreasureGoalSpr(this);
}

// The cell takes ownership of info and deletes it later, so it has to come from new and must not
// be shared.
void Board::SetHidden(HiddenInfo* info) {
    if (!info) return;
    // Setting the same info again must not free it just before use.
    if (hiddenInfo != info) DeleteHidden();
    hiddenInfo = info;
    stage->AddHidden(this, info->type);
    // Each rot is a quarter turn clockwise, the same turn the offset tables below make.
    if (hiddenSpr) hiddenSpr->setRotation(info->rot * 90.0f);
    MakeHiddenlist();
}

// Collects the other cells the hidden object covers; this cell itself is not in the list. Unknown
// types cover nothing more.
void Board::MakeHiddenlist() {
    if (!hiddenInfo) return;
    switch (hiddenInfo->type) {
        case 1:
            MakeHiddenlist1_2();
            break;
        case 2:
            MakeHiddenlist2_2();
            break;
        case 3:
            MakeHiddenlist2_3();
            break;
        default:
            break;
    }
}

void Board::AddHiddenOffsets(const int (*offsets)[2], int count) {
    for (int i = 0; i < count; ++i) {
        // A footprint reaching off the grid keeps only its cells on the grid.
        if (Board* cell = stage->GetBoard(pt.x + offsets[i][0], pt.y + offsets[i][1]))
            hiddenCells.push_back(cell);
    }
}

// One further cell: below for rot 0, then left, above and right.
void Board::MakeHiddenlist1_2() {
    static const int kOffsets[4][1][2] = {{{0, -1}}, {{-1, 0}}, {{0, 1}}, {{1, 0}}};
    int rot = hiddenInfo->rot;
    if (rot >= 0 && rot < 4) AddHiddenOffsets(kOffsets[rot], 1);
}

void Board::MakeHiddenlist2_2() {
    static const int kOffsets[4][3][2] = {{{1, 0}, {0, -1}, {1, -1}},
                                          {{0, -1}, {-1, 0}, {-1, -1}},
                                          {{-1, 0}, {0, 1}, {-1, 1}},
                                          {{0, 1}, {1, 0}, {1, 1}}};
    int rot = hiddenInfo->rot;
    if (rot >= 0 && rot < 4) AddHiddenOffsets(kOffsets[rot], 3);
}

// Five further cells. Rot 0 makes the footprint two wide and three high, reaching down to (1, -2);
// rot 1 lays it on its side, reaching left to (-2, -1).
void Board::MakeHiddenlist2_3() {
    static const int kOffsets[4][5][2] = {{{1, 0}, {0, -1}, {1, -1}, {0, -2}, {1, -2}},
                                          {{0, -1}, {-1, 0}, {-1, -1}, {-2, 0}, {-2, -1}},
                                          {{-1, 0}, {0, 1}, {-1, 1}, {0, 2}, {-1, 2}},
                                          {{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}};
    int rot = hiddenInfo->rot;
    // A rot outside 0 to 3 adds no cells and never reaches the table.
    if (rot >= 0 && rot < 4) AddHiddenOffsets(kOffsets[rot], 5);
}

void Board::DeleteHidden() {
    RemovePicture(hiddenSpr);
    hiddenCells.clear();
    delete hiddenInfo;
    hiddenInfo = nullptr;
}

void Board::SetupPortal(int type, int index) {
    // Old pictures go first, so a cell can be set up again or lose its portal.
    RemovePicture(portalBackSpr);
    RemovePicture(portalFrontSpr);
    // A portal type the cell cannot use is no portal.
    portalType = (type == PORTAL_ENTRANCE || type == PORTAL_EXIT) ? type : PORTAL_NONE;
    portalIndex = index;
    if (portalType == PORTAL_NONE) return;
    bool entrance = portalType == PORTAL_ENTRANCE;
    portalBackSpr = puzzle::MakePicture(entrance ? "panel/portal_1.png" : "panel/portal_3.png");
    portalFrontSpr = puzzle::MakePicture(entrance ? "panel/portal_2.png" : "panel/portal_4.png");
    // An entrance picture is anchored at its bottom edge and an exit picture at its top edge.
    float anchorY = entrance ? 0.0f : 1.0f;
    portalBackSpr->setAnchorPoint(engine::Vec2(0.5f, anchorY));
    portalFrontSpr->setAnchorPoint(engine::Vec2(0.5f, anchorY));
    stage->AddPortal(this, entrance);
    puzzle::RunPortalPulse(portalFrontSpr);
}
