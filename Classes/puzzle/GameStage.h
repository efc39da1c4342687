#pragma once
// One stage (sub-board) of a level: a node owning the 81 cells of the 9 x 9 grid, the layers that
// draw them, the bookkeeping the turn machine reads to know when the board is at rest, and the
// stage's colour bag. The rules that act on the grid live with the cells and in the later phases.
//
// Ownership: the cells and layers are children of the stage node; the stage owns colourBag,
// mission, playerSwap, monkeySpawnUsed and every swap in possibleSwaps.
// Thread rules: main thread only. The random source is the process-wide C generator.
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "puzzle/PuzzleTypes.h"

namespace engine {
class Touch;
}

template <class T>
class State;

class Board;
class BoardPanel;
class GameManager;
class DropLine;
class GamePiece;
class GameScene;
class OceanWater;
class PanelDef;
class PieceDef;
class PieceSpr;
class StageMission;
class Swap;
class TimeBombSpr;
struct CONVEYOR_PANEL_INFO;

// Spawn settings of one spawned kind (level file).
struct stEnablePiece {
    stEnablePiece() = default;
    virtual ~stEnablePiece() = default;
    virtual void Init();

    bool enable = false;
    int per = 0;
    int max = 0;
    int min = 0;
    int spawn = 0;
};

struct stEnablePieceMystery : stEnablePiece {
    void Init() override;
    int prob = 0;  // row of GameStage::s_iMysteryProb
};

struct stEnablePieceTimeBomb : stEnablePiece {
    void Init() override;
    int time = 15;  // moves on a new time bomb
};

// Per-turn spawn state of one spawned kind.
struct stSpawnState {
    bool spawned = false;
    int moveCounter = 0;
    int budget = 1;
    int count = 0;  // pieces of the kind on the board
};

struct stSpiralSpawnState {
    bool spawned = false;
    bool destroyed = false;
    int moveCounter = 0;
    int budget = 1;
    int count = 0;
};

struct stTreasureSpawnState {
    bool spawned = false;
    int moveCounter = 0;
    int budget = 1;
    int counts[4] = {0, 0, 0, 0};  // by treasure kind 16..19
};

struct stRGBA {
    unsigned char r, g, b, a;
};

class GameStage : public engine::Node {
public:
    explicit GameStage(int index);
    ~GameStage() override;

    // Kind tables, filled by the play controller when it is created and emptied when it goes.
    static void sInitPanelDef();
    static void sInitPieceDef();
    static void sDeletePanelDef();
    static void sDeletePieceDef();

    // Counter updates; called only by Board, and only on a change of the cell's condition.
    void SetBoardUnstableCount(int state);
    void SetBoardNeedMatchCount(bool on);
    void SetBoardNeedDropCount(bool on);

    // The cell at (x, y); none off the grid.
    Board* GetBoard(int x, int y);
    // For an entrance (type 1) the exit of that index, for any other type the entrance; none when
    // the index has no partner. Never adds to the portal maps.
    Board* GetPortalOfTheOtherSide(int portalType, int index);

    // Positions. Each returns s_pt, overwritten by the next call.
    engine::Vec2& PositionForBoard(PT* pt);
    engine::Vec2& PositionForBoard(int x, int y);
    engine::Vec2& WorldPositionForBoard(int id);
    engine::Vec2& WorldPositionForBoard(PT* pt);
    engine::Vec2& WorldPositionForBoardEdge(int x, int y);
    engine::Vec2& PositionForEtc(Board* cell, bool raised);
    // The cell under a world point (the board-layer point is left in s_pt); none off the board.
    Board* GetBoardByWolrdPosition(engine::Vec2& world);
    // The cell under a board-layer point; (-1, -1) and false off the board.
    bool ConvertPoint(engine::Vec2& local, int& x, int& y);
    engine::Vec2 GetNextStagePos();
    engine::Vec2 GeMoveStagePos();

    // Colour bag and random helpers.
    void GenRandColorIndex();
    int GetRandomColorIndex(int exclude);
    int GetColorIndex();
    int GetExistColorIndex();
    void ExecuteForEachRandomIndex(int first, int end, const std::function<bool(int)>& fn);
    int GetMysteryConversionCaseIndex();

    // Picture placement (stage set-up). Layers take the views; callers give up their references.
    void AddPanel(BoardPanel* panel, bool overPiece);
    void AddDefaultPanel(BoardPanel* panel);
    void AddPiece(GamePiece* piece, bool inSpawnLayer);
    void ChangePieceNode(PieceSpr* view);
    void ChangePiecePortal(PieceSpr* view);
    void AddShade(Board* cell, int level);
    void AddHidden(Board* anchor, int type);
    void AddGoldItem(Board* cell);
    void AddTreasureGoalSpr(Board* cell);
    void AddPortal(Board* cell, bool entrance);

    // Scoring and goals.
    void IncreaseScoreStage(int n, PT* pt, int colour);
    void IncreaseGoldScoreStage(PT* pt);
    void CollectType(Board* cell, int kind, int index);
    void AddMissionCount(int kind, int n);

    // Board effects; none of them changes the board.
    void ShowEffectColorDestroy(PT* pt, int colour);
    void ShowEffectDestroy(const char* file, PT* pt, float scale, float lifetime, bool corner);
    void ShowBreakEffect(PT* pt, int kind);
    void ShowShadeEffect(PT* pt, int level);

    // Removes a time-bomb view from timeBombSprs (its destructor calls this).
    void DeleteTimeBombSprVector(TimeBombSpr* view);

    // ---- Match and drop cycle (each phase switches the turn machine on itself) --------------
    using BoardList = std::list<Board*>;
    // Breaks every straight line of three of the new board by recolouring (fixed cells kept).
    void RemoveStartMatch();
    bool FindMatchAndReplace();
    bool ReplaceMatch(Board* cell);
    // A new drop phase: the spawn queues start again and no piece has left a cell yet.
    void BeginDropPhase();
    // One pass of the drop phase: every lowest cell of the flow steals (and the exits' tops while
    // the portal window is open); a piece waiting to be taken on that no cell took lands where it
    // is; the visited marks are cleared.
    void DropPass();
    // One frame of the drop phase (one pass); elapsed is the time since it began. MATCH once at
    // rest.
    void Drop(float elapsed);
    // One match scan of the flagged cells; WAIT_STABLE after a match, HIDDEN when none.
    void Match();
    bool MatchCheck(PieceDef* kind, Board* origin, BoardList* rowRun, BoardList* colRun, bool gold);
    // Append the origin's run left and right (up and down) when it has two or more cells; skipDir
    // leaves one walk out. true when such a run or the origin carries a gold item.
    bool GetRowMatchableBoards(BoardList* out, Board* origin, int colour, int skipDir);
    bool GetColMatchableBoards(BoardList* out, Board* origin, int colour, int skipDir);
    void GetMatchableBoards(BoardList* out, Board* origin, int colour, int dir);
    bool IsShowEffectPiece(PieceDef* kind);
    // Splashes each neighbour of the hit cells once.
    void SplashHit(BoardList* hitCells);
    void IncreaseCombo();

    // ---- Swaps, possible swaps, hints and shuffle ---------------------------------------------
    bool TouchBegan(engine::Touch* touch);
    void TouchMoved(engine::Touch* touch);
    void TouchEnded(engine::Touch* touch);
    void TouchCancelled(engine::Touch* touch);
    // The tutorial's restriction on a swap from touchCell to (x, y).
    bool IsTrySwap(int x, int y);
    void TrySwap(int x, int y);
    void SwapHandeler();
    void EndAnimatedSwap(bool valid);
    void EndAnimatedMerge(Board* first, Board* second);
    // The bookkeeping of one player move.
    void OnPlayerMove();
    // Rebuilds possibleSwaps; IDLE when there is one, SHUFFLE otherwise.
    void DetectSwap();
    // Appends every swap that would make a move; true when the list is not empty.
    bool DetectPossibleSwaps();
    bool IsCombinable(Board* a, Board* b);
    // Finds an equal swap among the possible ones and copies its combination flag into swap.
    bool IsPossibleSwap(Swap* swap);
    // The piece at (x, y) stands in a line of three of its colour that the match scan would take.
    bool HasChainAtBoard(int x, int y);
    void ReleaseSwapVector();
    void StartShuffle();
    void StartShuffleEffect();
    void Shuffle();
    void SuggestAction();
    void FireOnBoardStable();
    void StartSuggest();
    // Stops the hint timer and the hint showing.
    void StopSuggest();

    // ---- End of a turn ------------------------------------------------------------------------
    void GetNextExecute();
    void WaitMissionEnd();

    // ---- Obstacle phases (each switches the turn machine on itself) ----------------------------
    // Hidden objects whose cells are all free of shade are collected; then CAKE.
    void Hidden();
    // true when no cell of the list has shade.
    bool IsCollectHidden(std::list<Board*>& cells);
    // One call a frame: bursts a ready cake (one a visit), else SKULL after a player move.
    void Cake();
    void CakePerformPower();
    // At most one skull grows, unless a skull was hit this turn; then CONVEYOR.
    void Skull();
    void GetProliferatableBoards(std::map<Board*, int>& candidates, Board* source);
    bool IsProliferatableBoard(Board* cell);
    void GetBoardsByPanelType(std::list<Board*>& list, int kind);
    // One call a frame: every belt moves one cell, then CHAMELEON.
    void Conveyor();
    void MovePieceAndRemove(GamePiece* piece, const engine::Vec2& point);
    void MovePieceToBoardCenter(Board* cell, const engine::Vec2& point, bool fromPortalLayer);
    void CompleteMovePieceAndRemove(GamePiece* piece);
    void CompleteMovePieceToBoardCenter(Board* cell, bool fromPortalLayer);
    // One call a frame: every chameleon takes its next colour, then MONKEYJUMP.
    void Chameleon();
    // One call a frame: every monkey climbs a cell or leaves the board, then MONKEYSPAWN.
    void MonkeyJump();
    // The first cell straight up that is not a hole; none at the edge.
    Board* GetMonkeyTopBoard(Board* cell);
    void StartJumpMonkey(Board* monkeyCell, Board* upperCell);
    void EndJumpMonkey(Board* monkeyCell, Board* upperCell);
    void StartJumpOutMonkey(Board* monkeyCell);
    void EndJumpOutMonkey(Board* monkeyCell);
    // One call a frame: at most one new monkey; WAIT_STABLE after one, else the turn's end.
    void MonkeySpawn();
    void ShowMonkeySpawnEffect(Board* cell);
    void EndShowMonkeySpawnEffect(Board* cell);
    // Every time-bomb view still on the board counts one move down.
    void OnPlayerMoveTimeBomb();
    void CheckTimeBombExplode();
    // The warning pulse of a time bomb; the time-bomb phase waits for it.
    void AnimationBombDanger(TimeBombSpr* view);
    void EndAnimationBombDanger();
    void Bottle();

    // ---- Frog jump and the rainbow conversions ------------------------------------------------
    // Lets the player pick where the frog on frogCell jumps.
    void EnableFrogJump(Board* frogCell);
    void FrogJump(Board* frogCell, Board* target);
    // A streak from `from` to `to`; on arrival to's piece becomes kind (3: a line piece by a random
    // bit; -1: unchanged) and 0.8 s later it is destroyed with its power. REQUIRES: to is pending.
    void StartConvertPerformRainbow(Board* from, Board* to, int kind);
    void EndConvertPerformRainbow(Board* from, Board* to, int kind);
    void StartConvertPerformRainbowDestroy(Board* cell);
    void ConvertParticle(PT* pt);
    // ---- Bonus phase, time-bomb end and continue -----------------------------------------------
    // The bonus phase: each move left turns a plain piece into a special, then the specials fire
    // one per turn, lowest row first; the last step opens the result popup.
    void ExecuteBonusTime();
    void StartConvertBonusTime();
    // A stable, destroyable Normal piece chosen at random; none when there is no such piece.
    Board* GetBonusTargetBoard();
    void EndConvertMove(Board* target);
    void EndConvertBonusTime();
    void ConvertNormalToSpecial(Board* target, int unused);
    // The lowest, leftmost destroyable special piece (kinds 0..7 but Normal); none without one.
    Board* GetDestroyableSpecialPiece();
    void StartDestroyAllSpecialPiece();
    void EndDestroyAllSpecialPiece();
    void StartExplosion();
    // The stage's part of a bought continue: bomb moves, free pieces, the turn's flags.
    void ContinueGame();
    void AllocateContinueItems();
    // ---- Drop-direction lines ------------------------------------------------------------------
    void SetDropLines();
    void GetDropLine(Board* bottom, std::list<Board*>& chain);
    static bool IsContainsList(std::list<Board*>& list, Board* cell);
    void UpdateDropLine(float dt);
    void StartAnimateDropLine();
    void ReleaseDropLines();
    static int GetDropDirectionValue(int dropDir);
    // ---- Boosters ------------------------------------------------------------------------------
    void UseHammerItem(Board* target);
    void UseCrossBombItem(Board* target);
    void UseLighteningItem(Board* target);
    void UseLighteningItemHit(Board* target);
    void ShowEffectSwap(PT* pt);

    // ==== Powers, goals and set-up from a level file ============================================
    // Effect requests of the special pieces' powers; none of them changes the board.
    // A line effect of the colour's picture (colours outside 1..6 take 1), turned by angle degrees,
    // on the play scene.
    void ShowEffectLine(PT* pt, int colour, int angle);
    void ShowEffectHorizontal(PT* pt, int colour);
    void ShowEffectVertical(PT* pt, int colour);
    void ShowEffectCross(PT* pt, int colour);
    void ShowBombEffect(PT* pt, int colour);
    void ShowBombBombEffect(PT* pt, int colour);
    void ShowLineBombEffect(PT* pt, int colour, bool lineBomb);
    // An orange line that stretches and fades, turned by angle degrees.
    void ShowEffectRainbowLine(PT* pt, int angle);
    void ShowEffectRainbowCross(PT* pt);
    void ShowRainbowRainbowEffect(PT* pt);
    void ShowGhostEffect(PT* pt, float seconds);
    void ShowLightening(PT* from, PT* to, float seconds);
    void ShowLightening2(PT* pt, float seconds);
    void ShowLightening3(PT* pt, float seconds);
    void StartShakeAction();

    // Goal counting (the goals are `mission`). A collect for a goal the stage lacks, or whose
    // count is complete, does nothing.
    void CollectSpecial(Board* cell, int code);  // the special-piece goal: image code + 1
    void CollectHidden(Board* cell);
    // Treasures standing on treasure-goal cells are collected and removed; true when any was.
    bool IsCollectTreasure();
    int GetTreasurePieceTotalCount();
    // Whether more treasure pieces of kind 16 + t may appear (fewer on the board plus collected
    // than the goal's target); false without such a goal or for t outside 0..3.
    bool IsSpawnTrusere(int t);
    static const stRGBA& GetScoreColor(int colour);

    // Stage set-up after the level reader has filled the cells: water, centring, border tiles,
    // masks, conveyors, refill cells, ready items, then the controller hears of the stage.
    void EndLoadLevel(int minX, int minY, int maxX, int maxY);
    // Raises the water by up to `rows` rows (never above row 8; nothing below 1).
    void OceanWaterUp(int rows, bool atStart);
    void UpdateConveyors();
    void AddSpawnMask();
    void GetSpawnableBottomBoards();
    void AddSpawnBottomList(Board* cell);
    void AllocateReadyItems();
    bool IsFullPanel(int x, int y);
    void AddPortalConveyor(Board* cell, CONVEYOR_PANEL_INFO* info);
    void ActiveConveyorInOut(Board* cell, CONVEYOR_PANEL_INFO* info);
    void AddPanelMask(int x, int y);
    // ==== end of powers, goals and set-up ========================================================

    static PieceDef* s_pPieceDef[puzzle::kKindCount];
    static PanelDef* s_pPanelDef[puzzle::kKindCount];
    static engine::Vec2 s_pt;
    static const stRGBA s_ColorScore[7];
    static const int s_iMysteryProb[9][19];
    static const int s_iMysteryProbMax[9];
    static float s_fMotionFade;
    static float s_fMotionMinSeg;
    static float s_fMotionStroke;
    static float s_fEffectDestroyTime;

    struct IntPoint {
        int x = -1;
        int y = -1;
    };
    struct IntRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    GameScene* scene = nullptr;
    bool bonusMissed = false;
    bool readyItemsPlaced = false;
    bool bombExploded = false;
    bool timeBombPending = false;
    bool playerMoved = false;
    bool monkeySpawnBusy = false;
    bool monkeyEscaped = false;
    bool monkeyJumpBusy = false;
    bool chameleonChanged = false;
    bool cakeBurst = false;
    bool conveyorMoved = false;
    bool splashActive = false;
    bool dropLineShown = false;
    bool hiddenGoal = false;
    bool bottlePending = false;
    std::list<Board*> hiddenBoards;
    IntRect usedRect;
    engine::Vec2 boardOrigin;
    float waitTime = 0.0f;
    float dropLineTime = 10.0f;
    int stageIndex = 0;
    int nextStageDir = 0;
    int shuffleStep = 0;
    int unstableCount = 0;
    int needMatchCount = 0;
    int needDropCount = 0;
    IntPoint touchCell;
    int bombAnimCount = 0;
    int moves = 0;
    int portalCount = 0;
    int combo = 1;
    int colourWeights[6] = {0, 0, 0, 0, 0, 0};
    int colourIds[6] = {0, 0, 0, 0, 0, 0};
    int starScore[3] = {0, 0, 0};
    int bagCursor = 0;
    int bagSize = 0;
    std::unique_ptr<int[]> colourBag;
    int frogCount = 12;
    int monkeyMax = 0;
    int monkeyPer = 0;
    int monkeySpawnAnims = 0;
    int monkeyJumpAnims = 0;
    int conveyorAnims = 0;
    int cakeAnims = 0;
    int chameleonAnims = 0;
    int oceanWaterCount = 0;
    int bottleRise = 0;
    int waterLevel = -1;
    engine::Node* boardClip = nullptr;
    engine::Node* boardStencil = nullptr;
    engine::Node* boardLayer = nullptr;
    engine::Node* portalStencil = nullptr;
    engine::Node* portalMask = nullptr;
    engine::Node* portalLayer = nullptr;
    engine::Node* tileLayer = nullptr;
    engine::Node* effectLayer = nullptr;
    engine::Node* goalOverlay = nullptr;
    bool spawnFlags[8][9] = {};
    bool fixedStart[9][9] = {};
    Board* cells[9][9] = {};
    stEnablePiece spiralEnable;
    stEnablePieceMystery mysteryEnable;
    stEnablePiece cameleonEnable;
    stEnablePiece cookieEnable;
    stEnablePieceTimeBomb timebombEnable;
    stEnablePiece bottleEnable;
    stSpawnState monkeySpawnState;
    stSpawnState timebombSpawnState;
    stSpawnState mysterySpawnState;
    stSpawnState chameleonSpawnState;
    stSpawnState cookieSpawnState;
    stSpiralSpawnState spiralSpawnState;
    stTreasureSpawnState treasureSpawnState;
    stSpawnState bottleSpawnState;
    std::vector<Swap*> possibleSwaps;
    std::map<int, Board*> portalIn;
    std::map<int, Board*> portalOut;
    std::vector<std::vector<Board*>> conveyorLines;
    std::vector<Board*> treasureGoalBoards;
    std::vector<Board*> monkeySpawnBoards;
    std::list<Board*> cakeBoards;
    std::list<Board*> spawnBottoms;
    std::list<DropLine*> dropLines;
    std::map<int, int> spawnCounts;
    std::vector<TimeBombSpr*> timeBombSprs;
    bool continueBombPending = false;
    bool continueRainbowPending = false;
    StageMission* mission = nullptr;
    std::unique_ptr<bool[]> monkeySpawnUsed;
    Swap* hintSwap = nullptr;
    Swap* playerSwap = nullptr;
    Board* frogBoard = nullptr;
    Board* cakeBoard = nullptr;
    OceanWater* water = nullptr;

private:
    // Switches the controller's turn machine (nothing without a controller).
    void ChangeTurnState(State<GameManager>* next);
    // Gives every filled cell whose kind takes new colours the colour colourOf() draws, rows from
    // the bottom; returns the colours in that order.
    template <class ColourSource>
    std::vector<int> RecolourBoard(ColourSource colourOf);

    BoardList rowRun_;
    BoardList colRun_;
};

// Groups of GameStage::spawnFlags.
enum SpawnGroup {
    SPAWN_DEFAULT = 0,
    SPAWN_TREASURE = 1,
    SPAWN_CHAMELEON = 2,
    SPAWN_MYSTERY = 3,
    SPAWN_COOKIE = 4,
    SPAWN_SPIRAL = 5,
    SPAWN_TIMEBOMB = 6,
    SPAWN_BOTTLE = 7,
};
