#pragma once
// One cell of a stage's grid. It owns the cell's panel and piece, knows its drop direction,
// neighbours and portal, carries the cell decorations that are not panels (shade, gold, hidden
// object anchor, treasure goal) and reports every change of its state, need-match and need-drop
// conditions to its stage, so the stage's counters always equal the number of cells in each.
//
// Ownership: the panel, the piece and the hidden-object record are owned; the pictures belong to
// the stage's layers. The node is a child of its stage and runs the cell's delayed steps.
// Thread rules: main thread only.
#include <functional>
#include <list>
#include <type_traits>

#include "engine/core/Node.h"
#include "puzzle/PuzzleTypes.h"

class BoardPanel;
class GamePiece;
class GameStage;
class PanelDef;
class PieceDef;
struct PANEL_INFO;

class Board : public engine::Node {
public:
    using Callback = std::function<void()>;
    using List = std::list<Board*>;

    Board(GameStage* stage, int x, int y, int id);
    ~Board() override;

    // ---- Neighbour geometry -----------------------------------------------------------------
    // The neighbour at BoardDirection dir; none off the grid or for any other code.
    Board* GetDirBoard(int dir);
    // The cell this cell takes pieces from (an exit takes from its entrance unless ignorePortals).
    Board* GetTopBoard(bool ignorePortals);
    // The cell this cell's piece falls into (an entrance passes to its exit unless ignorePortals).
    Board* GetBottomBoard(bool ignorePortals);
    Board* GetStealBottomBoard();
    // The first non-Empty cell up the flow from here, holes skipped; none at an edge. Bounded: a
    // ring of holes gives none.
    Board* GetStealTopBoard(bool ignorePortals);
    Board* GetTopRightBoard();
    Board* GetTopLeftBoard();
    // The neighbour below this cell (through holes) that can take a piece now; none if none can.
    Board* GetRealDropableBottomBoard(bool ignorePortals);
    // The drop-end test: pieces reaching such a cell stop there.
    bool IsEndofDropBottom(bool ignorePortals);
    Board* GetRealBottomBoard();
    bool BottomUnfilledCount(bool ignorePortals);
    // Whether a piece here has anywhere to go.
    bool IsMoveDropableForDirection();

    // ---- Area queries: append to list, nearest or lowest first, never this cell --------------
    void GetBoardsInDirection(List& list, int dir, int max);
    void GetBoardsFromArea(List& list, int inner, int outer);
    void GetBoardsFromDistance(List& list, int d);
    void GetRhombusBoardsFromDistance(List& list, int r);

    // ---- Content queries (a piece without a kind object counts as absent) --------------------
    int GetColorIndex();
    int GetPDType();
    int GetPndType();
    bool IsFilled();
    bool IsStable();
    bool IsPortal();
    bool IsPndTypeLocked();
    bool IsPndTypeCreator();
    bool IsPNDTypeSpawnable();
    bool IsMatchable();
    bool IsSwapable();
    bool IsMatchColor(int colour);
    bool IsFillable();
    bool IsStealable(bool noCreator);
    bool IsDropable();
    bool IsCombinable(Board* other);
    int GetBoardState() const { return state; }
    bool GetNeedMatchCheck() const { return needMatchCheck; }
    bool GetNeedDropCheck() const { return needDropCheck; }
    int GetShade() const { return shade; }

    // ---- State bookkeeping -------------------------------------------------------------------
    void SetBoardState(int s);
    // pending += n; the state follows (0 when nothing is pending, else unstable); never below 0.
    void UnstableCount(int n);
    void SetNeedMatchCheck(bool on);
    void SetNeedDropCheck(bool on);

    // ---- Placing content ---------------------------------------------------------------------
    // Takes ownership of info.
    void ResetPanel(PanelDef* def, int strength, PANEL_INFO* info, bool countGoal);
    void ResetPiece(PieceDef* def, int colour, bool settle, bool fireCreate, bool matchMotion);
    void ResetRainbowBombPiece();
    // Holds piece (none allowed) and points it at this cell; deleteOld deletes the piece held now.
    void ChangeGamePiece(GamePiece* piece, bool deleteOld);

    // ---- Decorations -------------------------------------------------------------------------
    void SetShade(int level, bool collect);
    void UpdateShaded();
    void SetTreasureGoal(bool on);
    // Takes ownership of info.
    void SetHidden(HiddenInfo* info);
    void MakeHiddenlist();
    void MakeHiddenlist1_2();
    void MakeHiddenlist2_2();
    void MakeHiddenlist2_3();
    void DeleteHidden();
    void SetupPortal(int type, int index);

    // ---- Hits and destruction ----------------------------------------------------------------
    // The one way to damage a cell. The hit is a pending operation from now until its target has
    // finished; done runs once then. Returns the target's destroy result, 0 when delayed.
    int Hit(bool noScore, bool performPower, float delay, bool splash, bool minHalfSecond, Callback done);
    int SplashHit(bool noScore);
    int Hit(bool noScore);
    int Hit(bool noScore, Callback done);
    int Hit(float delay);
    int Hit(float delay, Callback done);
    int Hit(bool noScore, bool minHalfSecond);
    int Hit(bool noScore, bool minHalfSecond, Callback done);
    // An int or double literal would pick the bool or float form by accident: delays are floats.
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool> &&
                                                !std::is_same_v<T, float>>>
    int Hit(T) = delete;
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool> &&
                                                !std::is_same_v<T, float>>>
    int Hit(T, Callback) = delete;
    // A delay with a flag would quietly read as (noScore, minHalfSecond).
    int Hit(float, bool) = delete;
    int Hit(float, bool, Callback) = delete;

    // The routing step of a hit: piece, else panel, else one level of shade.
    int Destroy(bool noScore, bool performPower, bool splash, bool minHalfSecond, Callback done);
    // Takes the piece off without its power.
    void RemovePiece(bool silent, float delay);
    void RemovePiece();
    void RemovePiece(float delay);
    void RemovePiece(bool silent);
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool> &&
                                                !std::is_same_v<T, float>>>
    void RemovePiece(T) = delete;

    void CreateSkull(PanelDef* skullKind, int strength);
    void EndPerformCombinationPower(int score, int labelColour);
    void SetGoldItem();
    void CreateGoldItem(float delay);
    void StartCreateGoldItem();
    bool IsGoldItemPossible();
    bool GoldItemContinue(float delay);
    bool IsGoldItemNeverMission();
    bool IsUseItem(int kind);
    bool IsUseHammerItem();
    bool IsUseCrossBombItem();
    bool IsUseLighteningItem();
    bool IsFrogJump();

    // ---- Piece flow --------------------------------------------------------------------------
    // One cell's step of a drop pass: take a piece from the source, spawn one at an edge or from
    // a spawner, or take one diagonally. true when the cell received a piece, waits for one on
    // its way, or can pass one on.
    bool StealPiece(bool ignorePortals);
    // The diagonal source for cell, or none; alternates its first try on every call.
    static Board* GetSideBoardToSteal(Board* cell, bool ignorePortals);
    // Ends the fall of a piece that waits here to be taken on: it lands in this cell.
    void LandPiece();
    void SpawnPiece(PieceDef* kind, int colour, bool inSpawnLayer, bool fireCreate, bool atCell);
    bool SpawnTreasure();
    bool SpawnSpecial();
    bool SpawnCreatorByType(int kind);
    void MoveOutPiece();
    void CompleteMoveOutPiece(GamePiece* piece);

    static bool s_bRryRightFirst;

    GameStage* stage;
    int id;
    PT pt;
    bool treasureGoal = false;
    engine::Node* treasureGoalSpr = nullptr;
    int dropDir = DROP_DOWN;
    BoardPanel* panel = nullptr;
    GamePiece* piece = nullptr;
    bool visited = false;
    int portalIndex = 0;
    int portalType = PORTAL_NONE;
    engine::Node* portalBackSpr = nullptr;
    engine::Node* portalFrontSpr = nullptr;
    engine::Node* shadeSpr = nullptr;
    HiddenInfo* hiddenInfo = nullptr;
    engine::Node* hiddenSpr = nullptr;
    List hiddenCells;
    bool needMatchCheck = false;
    bool needDropCheck = false;
    int state = BOARD_STABLE;
    int pending = 0;
    int shade = 0;
    bool gold = false;

private:
    // The kind object of the piece, or none (no piece, or a destroyed one).
    PieceDef* PieceKindDef();
    // The default spawn at a top-edge cell: kinds 20 down to 0 are asked, Normal as the fallback.
    void SpawnByDefault();
    // The spawn out of a spawner panel of the given kind into this cell.
    void SpawnFromCreator(int panelKind);
    // Whether the cell can hand its piece on (fallable piece, or one on its way, on a stealable
    // panel).
    bool CanPassPiece();
    // Whether this cell's piece has been taken from cell in the current drop phase.
    bool HasLeft(const Board* cell);
    // The fall step of this cell's piece, a pending operation of the cell until the piece has
    // passed on or landed.
    void StartFall(bool landing, bool diagonal, int queueSteps, int queueKey);
    void AddHiddenOffsets(const int (*offsets)[2], int count);
    void RemovePicture(engine::Node*& picture);
};
