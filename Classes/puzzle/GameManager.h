#pragma once
// The play controller of one level: it builds the heads-up display, loads the level's one to four
// stages, pans over them, starts play when the mission banner closes, owns the turn state machine
// and advances it every frame, routes touches to the current stage, counts moves, moves play from
// a cleared stage to the next, and hands a cleared level to the celebration and a lost one to the
// fail popup. One controller exists while a level is played: s_pGM.
//
// Ownership: the stages, banners and HUD nodes are children; the machine is owned. Creating a
// controller fills GameStage's kind tables; destroying the live controller empties them (a
// controller that dies after its successor was made leaves the successor's state alone).
// Thread rules: main thread only.
#include <functional>

#include "data/ZoDataRecords.h"
#include "engine/core/Node.h"
#include "puzzle/PuzzleTypes.h"
#include "puzzle/StateMachine.h"

namespace engine {
class Touch;
class Event;
class Label;
class Sprite;
}  // namespace engine

class Board;
class Gauge;
class GameScene;
class GameStage;
class Mission;
class SpineClear;
class TextSprite;

class GameManager : public engine::Node {
public:
    // Fills a new, empty stage of a level (level number, stage index 0..3): its settings and cells,
    // as the level reader does, and then ends its set-up by calling controller->EndLoadLevel(stage),
    // at once or later.
    using StageLoader = std::function<void(GameManager* controller, GameStage* stage, int level, int index)>;

    // Reads the level's stages with the scene's loader (the level files when the scene has none).
    // The scene may be none (tools and tests): every scene step is then skipped.
    explicit GameManager(GameScene* scene);
    GameManager(GameScene* scene, StageLoader loader);
    ~GameManager() override;

    void update(float dt) override;

    // ---- Play phase (ePLAY_PHASE) ----
    void SetPlayState(int phase) { playPhase = phase; }
    int GetPlayState() const { return playPhase; }
    // Pause and the back key are allowed only while play runs.
    bool IsReset() const { return playPhase == PHASE_PLAYING; }
    // A pause ends; any other phase is left as it is.
    void SetResume();

    // ---- Stages ----
    // Makes stage `index` after `previous` (none for the first) and has it loaded; nothing once four
    // stages exist.
    void LoadLevel(int index, GameStage* previous);
    // A stage's set-up has ended: its moves and thresholds count, then the next stage loads, or
    // (after the last) play gets ready and the machine enters START_MATCH.
    void EndLoadLevel(GameStage* stage);
    void StartDivdeMove(float delay);
    void EndDivdeMove();
    // The mission banner closed: play starts on stage 0.
    void StartGame();

    // ---- Moves ----
    void OnPlayerMove();
    void OnChangeRemainMove(int left, bool warn);
    void ShowMoveWarnning();

    // ---- Score and stars ----
    void IncreaseScore(int n);
    // Stars reached, 0..3.
    int GetStarCount() const;
    // A goal the current stage counted: the goal panel takes it. REQUIRES: stage counted the collect
    // (its mission waits for it).
    void CollectType(GameStage* stage, PT* cell, int kind, int index);

    // ---- Tutorial ----
    void SetCurTutorial(int id);
    void GetUITutorialPostion(int target, engine::Vec2& pos, int& radius);

    // Flashes banner 0 (shuffling) or 1 (frog).
    void ShowTextSprite(int i);

    // ---- Stage and level end ----
    void ClearGameStage();
    void ExecuteClearGameStage();
    void StartMoveGameStage();
    void EndMoveGameStage();
    void ExecuteClear();
    void ClearEvent();
    // The current stage's water clear motion, then `then` (at once without a water view).
    void AfterWaterClear(const std::function<void()>& then);
    void ExcuteFail();
    // A continue was bought.
    void ContinueGame();

    // ---- The turn machine ----
    void ChangeState(State<GameManager>* next);
    void SetGameState(int type);
    State<GameManager>* GetCurrentState() const { return machine->current; }
    void ExecuteStartMatch();
    void ExecuteShuffle();
    void ExecuteIdle();
    void ExecuteDrop(float elapsed);
    void ExecuteMatch();
    void ExecuteHidden();
    void ExecuteCake();
    void ExecuteSkull();
    void ExecuteConveyor(float elapsed);
    void ExecuteChameleon();
    void ExecuteMonkeyJump();
    void ExecuteMonkeySpawn();
    void OnPlayerMoveTimeBomb();
    void ExecuteTimeBomb();
    void ExecuteBottle();
    void ExecuteWaitMissionEnd();
    void ExecuteDetectSwap();
    void SetVisibleStencilPortalPortal(bool visible);

    static GameManager* s_pGM;
    static int s_iDropCount;
    static int s_iContinueCount;
    static bool s_bReadyItem[3];

    GameScene* scene;
    GameStage* curStage = nullptr;
    GameStage* stages[4] = {nullptr, nullptr, nullptr, nullptr};
    TextSprite* banners[2] = {nullptr, nullptr};
    engine::Label* movesLabel = nullptr;  // character map "fonts/number.png"
    Gauge* gauge = nullptr;
    Mission* missionPanel = nullptr;
    engine::Node* stageContainer = nullptr;
    StateMachine<GameManager>* machine = nullptr;
    SpineClear* spineClear = nullptr;  // the HUD mascot, in its window
    engine::Sprite* tapSprite = nullptr;
    bool celebrated = false;
    bool bonusStarted = false;
    float savedEffectTime;
    int playPhase = PHASE_LOADING;
    int turnStateType = 0;
    int failKind = FAIL_NONE;  // eFAIL_KIND
    int failCount = 0;
    int totalMove = 0;
    int usedMove = 0;
    int remainAtClear = 0;
    int levelScore = 0;
    int starScore[3] = {0, 0, 0};
    int stageCount = 0;
    int shownStage = 0;
    int targetStage = 0;
    int lastTutorial = 0;
    int tutorialHint = 0;
    stTutorial tutorialData;  // null view: the level has no tutorial step
    int difficulty = 0;

    // ==== Goal collection =======================================================================
    // Flying goal icons. Each counts one collect on the goal panel and, when the icon lands (at
    // once for gold), ends one of the stage's mission waits. A collect the panel refuses ends the
    // wait at once, without an icon.
    void Collect(GameStage* stage, const char* image, PT* cell, int goal);
    void CollectBottle(GameStage* stage, const char* image, PT* cell, int goal);
    void CollectHidden(GameStage* stage, Board* anchor);
    void FireOnCollectForDisplay(GameStage* stage, engine::Node* icon, int goal);
    void ShowBubble(engine::Vec2& at);
    // Raises the goal panel's target of kind while that goal is not complete.
    void AddMissionCount(int kind, int n);
    // ==== end of goal collection ================================================================

    StageLoader stageLoader;
    // Hears every state entry (its type) as it happens; for tests and tools.
    std::function<void(int type)> stateObserver;

private:
    void InitUI();
    void AddTouchListener();
    bool TouchBegan(engine::Touch* touch, engine::Event* event);
    void TouchMoved(engine::Touch* touch, engine::Event* event);
    void TouchEnded(engine::Touch* touch, engine::Event* event);
    void TouchCancelled(engine::Touch* touch, engine::Event* event);
    bool IsBottleGoal() const;
};
