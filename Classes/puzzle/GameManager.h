#pragma once
// The play controller of one level. Only the part the board needs so far: the live controller,
// its play phase, score, current stage and tutorial record, and the kind tables it owns.
//
// Ownership: creating a controller fills GameStage's kind tables; destroying the live controller
// empties them. Thread rules: main thread only.
#include "engine/core/Node.h"

class Board;
class GameScene;
class GameStage;
class Mission;
struct PT;
struct stTutorial;

class GameManager : public engine::Node {
public:
    explicit GameManager(GameScene* scene);
    ~GameManager() override;

    void SetPlayState(int phase) { playPhase = phase; }
    int GetPlayState() const { return playPhase; }
    void IncreaseScore(int n);

    static GameManager* s_pGM;
    static int s_iDropCount;

    GameScene* scene;
    GameStage* curStage = nullptr;
    int playPhase = 0;
    int levelScore = 0;
    stTutorial* tutorialData = nullptr;

    // ==== Goal collection and level loading =====================================================
    // Flying goal icons. Each counts one collect on the goal panel and, when the icon lands (at
    // once for gold), ends one of the stage's mission waits. A collect the panel refuses ends the
    // wait at once, without an icon.
    void CollectType(GameStage* stage, PT* cell, int kind, int index);
    void Collect(GameStage* stage, const char* image, PT* cell, int goal);
    void CollectBottle(GameStage* stage, const char* image, PT* cell, int goal);
    void CollectHidden(GameStage* stage, Board* anchor);
    void FireOnCollectForDisplay(GameStage* stage, engine::Node* icon, int goal);
    void ShowBubble(engine::Vec2& at);
    // Raises the goal panel's target of kind while that goal is not complete.
    void AddMissionCount(int kind, int n);

    // Stage loading: stage `index` after `previous` (none for the first) is made and read from its
    // level file; nothing once four stages exist. EndLoadLevel counts a finished stage's moves and
    // thresholds and loads the next stage the stage names.
    void LoadLevel(int index, GameStage* previous);
    void EndLoadLevel(GameStage* stage);

    static bool s_bReadyItem[3];      // ready items chosen for the next start of a level

    Mission* missionPanel = nullptr;  // a child of the controller (the HUD's goal panel)
    GameStage* stages[4] = {nullptr, nullptr, nullptr, nullptr};
    int stageCount = 0;
    int totalMove = 0;
    int starScore[3] = {0, 0, 0};
    int failCount = 0;   // failures in a row on this level
    int difficulty = 0;  // 0 hard, 1 normal, 2 easy; set by the level reader
    // ==== end of goal collection and level loading ===============================================
};
