/*
 * Builds one stage's grid of cells, its drawing layers and its goals, then answers what the game
 * asks of it: where a cell lies, which cell a point hits and which colour comes next. Position
 * lookups share the static vector s_pt, and the tables of piece and panel kinds are static too,
 * filled and emptied by their own init and delete calls. Colours come from a shuffled bag that
 * GenRandColorIndex fills and GetRandomColorIndex walks, with plain rand() draws in the bonus
 * phase or for an empty bag. GameManager uses the stage offsets to lay stages out and to slide
 * between them.
 */
#include "puzzle/GameStage.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "engine/os/Env.h"
#include "play/PanelSprManager.h"
#include "play/PieceSprManager.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PieceDef.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/StageMission.h"
#include "puzzle/Swap.h"

namespace {

constexpr float kBoardSpan = 315.0f;  // 9 cells of 35 points
// Retries of an excluding draw from rand() before it gives up; a fair die makes this unreachable.
constexpr int kExcludeRandomDrawLimit = 1000;

// Without a controller this reports loading, so colour draws still use the bag.
int PlayPhase() { return GameManager::s_pGM ? GameManager::s_pGM->GetPlayState() : PHASE_LOADING; }

}  // namespace

// Indexed by kind and shared by every stage. The tables own their objects.
PieceDef* GameStage::s_pPieceDef[puzzle::kKindCount] = {};
PanelDef* GameStage::s_pPanelDef[puzzle::kKindCount] = {};
// The return slot of the position methods below, which hand back a reference to it. Each call
// overwrites the last result, so copy the value before asking for another.
engine::Vec2 GameStage::s_pt;
const stRGBA GameStage::s_ColorScore[7] = {{255, 255, 255, 255}, {240, 40, 40, 255},   {255, 220, 60, 255},
                                           {40, 255, 40, 255},   {100, 200, 255, 255}, {255, 100, 255, 255},
                                           {240, 100, 0, 255}};
// Each row is one set of weights and each column one conversion case; a zero means that the set
// never gives that case.
const int GameStage::s_iMysteryProb[9][19] = {
    {100, 100, 60, 0, 0, 0, 100, 50, 20, 0, 0, 0, 0, 0, 50, 0, 0, 0, 30},
    {100, 100, 60, 80, 70, 60, 80, 50, 10, 0, 0, 0, 0, 0, 50, 0, 30, 0, 60},
    {100, 100, 60, 80, 70, 60, 80, 80, 50, 30, 0, 50, 0, 0, 50, 30, 50, 30, 30},
    {60, 50, 20, 80, 50, 40, 120, 80, 50, 30, 20, 100, 0, 0, 50, 30, 30, 30, 10},
    {100, 60, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 30, 50, 0, 30},
    {100, 100, 60, 80, 70, 60, 100, 70, 50, 0, 0, 30, 0, 0, 50, 30, 50, 0, 30},
    {90, 60, 30, 80, 70, 40, 120, 80, 50, 0, 0, 200, 0, 0, 50, 30, 30, 30, 30},
    {100, 100, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 30, 0},
    {50, 30, 10, 0, 0, 0, 100, 80, 50, 30, 0, 0, 0, 0, 50, 0, 0, 0, 0},
};
// Each entry must equal the sum of its row above, such as 100 + 100 + 60 + 100 + 50 + 20 + 50 + 30
// = 510 for the first. A larger total would let some draws end without a case, and a smaller one
// would cut off the last cases.
const int GameStage::s_iMysteryProbMax[9] = {510, 750, 950, 850, 350, 880, 990, 340, 400};
float GameStage::s_fMotionFade = 0.8f;
float GameStage::s_fMotionMinSeg = 2.0f;
float GameStage::s_fMotionStroke = 15.0f;
float GameStage::s_fEffectDestroyTime = 1.2f;

void stEnablePiece::Init() {
    enable = false;
    per = max = min = spawn = 0;
}

void stEnablePieceMystery::Init() {
    stEnablePiece::Init();
    prob = 0;
}

void stEnablePieceTimeBomb::Init() {
    stEnablePiece::Init();
    time = 15;
}

// ---- Construction --------------------------------------------------------------------------------

GameStage::GameStage(int index) : stageIndex(index) {
    GameManager* controller = GameManager::s_pGM;
    scene = controller ? controller->scene : nullptr;

    // Tutorial levels replay the same colours and spawns.
    if (controller && controller->tutorialData) {
        // The seed is process-wide, so making a stage restarts the sequence for all users of
        // rand().
        srand(0);
    } else {
        srand(static_cast<unsigned>(engine::env()->unixSeconds()));
    }

    playerSwap = new Swap(nullptr, nullptr, false);

    // Ids run along x first, then y: with nine cells a side, the cell at x 2, y 1 gets id 11.
    int id = 0;
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) {
            Board* cell = new Board(this, x, y, id++);
            cells[x][y] = cell;
            puzzle::AdoptChild(this, cell, 0);
        }
    }

    boardOrigin = engine::Vec2(3.0f, puzzle::UiCenterY() + 50.0f);
    waitTime = 0.0f;
    dropLineTime = 10.0f;

    tileLayer = puzzle::MakeLayer();
    puzzle::AdoptChild(this, tileLayer, 1);
    boardClip = puzzle::MakeLayer();
    boardClip->setPosition(0.0f, boardOrigin.y);
    puzzle::AdoptChild(this, boardClip, 0);
    // The two stencils get no parent, so the destructor has to release them itself.
    boardStencil = puzzle::MakeLayer();
    boardLayer = puzzle::MakeLayer();
    puzzle::AdoptChild(boardClip, boardLayer, 0);
    portalStencil = puzzle::MakeLayer();
    portalLayer = puzzle::MakeLayer();
    puzzle::AdoptChild(boardClip, portalLayer, 0);
    portalMask = puzzle::MakeLayer();
    puzzle::AdoptChild(portalStencil, portalMask, 0);
    // Without a controller (tests, tools) the overlays stay with the stage.
    engine::Node* overlayParent = controller ? static_cast<engine::Node*>(controller) : this;
    // Under the controller the overlay follows neither the stage's position nor its visibility, so
    // GameManager shows and hides it as stages change.
    goalOverlay = puzzle::MakeLayer();
    goalOverlay->setVisible(false);
    puzzle::AdoptChild(overlayParent, goalOverlay, 2);
    effectLayer = puzzle::MakeLayer();
    puzzle::AdoptChild(overlayParent, effectLayer, 3);

    mission = new StageMission();
}

GameStage::~GameStage() {
    // The time-bomb views go with the layers after this body: they must not reach back into a
    // stage that is half gone.
    for (TimeBombSpr* view : timeBombSprs) view->registered = false;
    timeBombSprs.clear();
    delete mission;
    delete playerSwap;
    for (Swap* swap : possibleSwaps) delete swap;
    possibleSwaps.clear();
    puzzle::ReleaseDetached(boardStencil);
    puzzle::ReleaseDetached(portalStencil);
}

// Deleting the old entry first allows repeated calls, but a pointer kept from an earlier call is
// then dangling.
void GameStage::sInitPanelDef() {
    for (int i = 0; i < puzzle::kKindCount; ++i) {
        delete s_pPanelDef[i];
        s_pPanelDef[i] = PanelManager::sGetPanelDef(i);
    }
}

void GameStage::sInitPieceDef() {
    for (int i = 0; i < puzzle::kKindCount; ++i) {
        delete s_pPieceDef[i];
        s_pPieceDef[i] = PieceManager::sGetPieceDef(i);
    }
}

void GameStage::sDeletePanelDef() {
    for (PanelDef*& def : s_pPanelDef) {
        delete def;
        def = nullptr;
    }
}

// A GamePiece holds its kind as a raw pointer, so no piece may still use a kind from this table
// when it is emptied.
void GameStage::sDeletePieceDef() {
    for (PieceDef*& def : s_pPieceDef) {
        delete def;
        def = nullptr;
    }
}

// ---- Counters ------------------------------------------------------------------------------------

void GameStage::SetBoardUnstableCount(int state) { unstableCount += state != BOARD_STABLE ? 1 : -1; }
// These counters are tallies, not flags, so a cell must report changes only: on, on, off would
// leave 1 behind.
void GameStage::SetBoardNeedMatchCount(bool on) { needMatchCount += on ? 1 : -1; }
void GameStage::SetBoardNeedDropCount(bool on) { needDropCount += on ? 1 : -1; }

// ---- Grid ----------------------------------------------------------------------------------------

Board* GameStage::GetBoard(int x, int y) { return IsOnGrid(x, y) ? cells[x][y] : nullptr; }

// An entrance is looked up among the exits and any other type among the entrances. The result is
// null when no portal has this index.
Board* GameStage::GetPortalOfTheOtherSide(int portalType, int index) {
    const std::map<int, Board*>& side = portalType == PORTAL_ENTRANCE ? portalOut : portalIn;
    auto found = side.find(index);
    return found == side.end() ? nullptr : found->second;
}

engine::Vec2& GameStage::PositionForBoard(PT* pt) { return PositionForBoard(pt->x, pt->y); }

engine::Vec2& GameStage::PositionForBoard(int x, int y) {
    s_pt = engine::Vec2(float(puzzle::kCellPitch * x + puzzle::kCellCentre),
                        float(puzzle::kCellPitch * y + puzzle::kCellCentre));
    return s_pt;
}

engine::Vec2& GameStage::WorldPositionForBoard(int id) {
    PT pt = CellPT(id);
    return WorldPositionForBoard(&pt);
}

engine::Vec2& GameStage::WorldPositionForBoard(PT* pt) {
    // The copy matters because s_pt, which holds the local point, is overwritten by the result.
    engine::Vec2 local = PositionForBoard(pt);
    s_pt = boardLayer->convertToWorldSpace(local);
    return s_pt;
}

// Lies one centre offset before the cell's lower corner on both axes, so x 0, y 0 gives a point
// outside the grid.
engine::Vec2& GameStage::WorldPositionForBoardEdge(int x, int y) {
    engine::Vec2 local(float(puzzle::kCellPitch * x - puzzle::kCellCentre),
                       float(puzzle::kCellPitch * y - puzzle::kCellCentre));
    s_pt = boardLayer->convertToWorldSpace(local);
    return s_pt;
}

Board* GameStage::GetBoardByWolrdPosition(engine::Vec2& world) {
    s_pt = boardLayer->convertToNodeSpace(world);
    int x = -1;
    int y = -1;
    engine::Vec2 local = s_pt;
    return ConvertPoint(local, x, y) ? GetBoard(x, y) : nullptr;
}

bool GameStage::ConvertPoint(engine::Vec2& local, int& x, int& y) {
    // The range check comes before the division because a cast truncates towards zero: -10 / 35
    // would become cell 0. The upper bound is exclusive, since 315 / 35 would give cell 9, while
    // 314 still gives 8.
    if (local.x >= 0.0f && local.x < kBoardSpan && local.y >= 0.0f && local.y < kBoardSpan) {
        x = int(local.x / puzzle::kCellPitch);
        y = int(local.y / puzzle::kCellPitch);
        return true;
    }
    x = -1;
    y = -1;
    return false;
}

// Finds the middle of the edge through which pieces leave the cell, and as a side effect turns the
// cell's treasure goal view to match. The raised form ignores the flow and leaves the view's
// rotation alone.
engine::Vec2& GameStage::PositionForEtc(Board* cell, bool raised) {
    const int x = cell->pt.x;
    const int y = cell->pt.y;
    const int p = puzzle::kCellPitch;
    s_pt = engine::Vec2(float(p * x + puzzle::kCellCentre), float(p * y));
    if (raised) {
        s_pt.y -= 4.0f;
        return s_pt;
    }
    float rotation = 0.0f;
    switch (cell->dropDir) {
        case DROP_LEFT:
            rotation = 90.0f;
            s_pt = engine::Vec2(float(p * x), float(p * y + puzzle::kCellCentre));
            break;
        case DROP_RIGHT:
            rotation = 270.0f;
            s_pt = engine::Vec2(float(p * x + 34), float(p * y + puzzle::kCellCentre));
            break;
        case DROP_UP:
            rotation = 180.0f;
            s_pt = engine::Vec2(float(p * x + puzzle::kCellCentre), float(p * y + p));
            break;
        default:
            // Downward flow keeps the bottom edge set above and returns before the rotation is
            // touched.
            return s_pt;
    }
    if (cell->treasureGoalSpr) cell->treasureGoalSpr->setRotation(rotation);
    return s_pt;
}

// Directions 1 to 4 mean up, down, left and right. A stage at (0, 0) with direction 4 puts the
// next one at (320, 0); any other value returns this stage's own position.
engine::Vec2 GameStage::GetNextStagePos() {
    engine::Vec2 pos = getPosition();
    switch (nextStageDir) {
        case 1:
            pos.y += 315.0f;
            break;
        case 2:
            pos.y -= 315.0f;
            break;
        case 3:
            pos.x -= 320.0f;
            break;
        case 4:
            pos.x += 320.0f;
            break;
        default:
            break;
    }
    return pos;
}

engine::Vec2 GameStage::GeMoveStagePos() {
    engine::Vec2 pos = getPosition();
    // Moving the container by the negated position brings this stage to the container's origin: a
    // stage at (320, 0) needs the container at (-320, 0).
    return engine::Vec2(-pos.x, -pos.y);
}

// ---- Colour bag ----------------------------------------------------------------------------------

void GameStage::GenRandColorIndex() {
    // Positions are visited in random order while the colours are dealt in sequence, which
    // shuffles the bag but keeps the counts. With a bag of 4 and weights 3 and 1, the first three
    // positions visited get the first colour and the fourth gets the second. A weight of 0 is
    // passed over.
    bagCursor = 0;
    bagSize = std::max(bagSize, 0);
    colourBag.reset(new int[bagSize > 0 ? bagSize : 1]);
    int slot = 0;
    int count = 0;
    ExecuteForEachRandomIndex(0, bagSize, [&](int position) {
        // Weights that do not add up to the bag size never move the slot past the last colour.
        while (count >= colourWeights[slot] && slot < 5) {
            ++slot;
            count = 0;
        }
        // The bag holds ids plus one, the form in which colours are handed out.
        colourBag[position] = colourIds[slot] + 1;
        ++count;
        return true;
    });
}

int GameStage::GetRandomColorIndex(int exclude) {
    auto draw = [this]() {
        // An empty bag (a level without colours) still gives a colour.
        if (PlayPhase() == PHASE_BONUS || bagSize <= 0 || !colourBag) return rand() % 6 + 1;
        // A used-up bag starts over in the same order; it is not shuffled again.
        if (bagCursor >= bagSize) bagCursor = 0;
        return colourBag[bagCursor++];
    };
    // A negative argument means that no colour is excluded.
    if (exclude < 0) return draw();
    // A bag holding nothing but the excluded colour gives up after one round of it.
    bool fromBag = PlayPhase() != PHASE_BONUS && bagSize > 0 && colourBag;
    // One round of the bag meets each entry once, so more draws could find nothing new.
    int limit = fromBag ? bagSize : kExcludeRandomDrawLimit;
    for (int hits = 0; hits < limit; ++hits) {
        int colour = draw();
        if (colour != exclude) return colour;
    }
    // Steps to the following colour within 1 to 6, so 3 gives 4 and 6 wraps to 1. The result
    // differs from the excluded colour but need not be in the bag.
    return exclude % 6 + 1;
}

int GameStage::GetColorIndex() { return GetRandomColorIndex(-1); }

// Scans row by row from y 0 and takes the first matchable piece; red is the answer when there is
// none.
int GameStage::GetExistColorIndex() {
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) {
            Board* cell = cells[x][y];
            if (cell->IsFilled() && cell->piece->IsMatchable()) return cell->piece->colour;
        }
    }
    return COLOR_RED;
}

// Draws without replacement, so an index from first up to but not including end comes at most
// once. The callback returns false to stop early, and an empty range never calls it.
void GameStage::ExecuteForEachRandomIndex(int first, int end, const std::function<bool(int)>& fn) {
    std::vector<int> left;
    for (int i = first; i < end; ++i) left.push_back(i);
    while (!left.empty()) {
        int r = rand() % static_cast<int>(left.size());
        int index = left[r];
        left.erase(left.begin() + r);
        if (!fn(index)) break;
    }
}

// Picks a case by running sum. In set 0 a draw of 270 passes the sums 100, 200 and 260, then falls
// below 360 at case 6. Cases of weight 0 leave the sum unchanged and so cannot be chosen.
int GameStage::GetMysteryConversionCaseIndex() {
    int set = mysteryEnable.prob;
    // An unknown set number falls back to the first set, which keeps both table lookups in range.
    if (set < 0 || set > 8) set = 0;
    int total = s_iMysteryProbMax[set];
    if (total <= 0) return -1;
    int r = rand() % total;
    int sum = 0;
    for (int k = 0; k < 19; ++k) {
        sum += s_iMysteryProb[set][k];
        if (r < sum) return k;
    }
    return -1;
}

void GameStage::DeleteTimeBombSprVector(TimeBombSpr* view) {
    // Only the pointer is dropped; the view is not deleted, and one that is not listed changes
    // nothing.
    timeBombSprs.erase(std::remove(timeBombSprs.begin(), timeBombSprs.end(), view), timeBombSprs.end());
}
