#pragma once
// The level reader: one level file ("level/%d.lv" for stage 0, "level/%d_%d.lv" for stages 1 to
// 3) read into a freshly built GameStage. It fills the stage's settings (moves, star thresholds,
// colour weights, spawn settings, goals), sets up the 81 cells and finishes with the stage's
// set-up (GameStage::EndLoadLevel), which reports the stage to the play controller.
//
// Outside input: every value is range-checked. Values out of range are clamped or ignored
// silently, so a valid file loads unchanged and a damaged one never builds a board the engine
// cannot play. A file that cannot be read, does not parse to a JSON object, whose colour weights
// for the difficulty give one or two colours (puzzle::IsPlayableColourCount), or that gives no
// cell that can hold a piece is a failed load: the stage is finished almost empty (thresholds
// 1000, 2000, 3000) and the failed-load handler runs (the game returns to the world map).
//
// Ownership: the stage is not owned. The 81 records are; the panel infos and hidden-object records
// they carry are handed on to the cells by SetBoard (records not handed on are freed here).
// Thread rules: main thread only.
#include <functional>
#include <string>

#include "puzzle/PuzzleTypes.h"

class GameStage;
struct CONVEYOR_PANEL_INFO;
namespace json98 {
class Json;
}

// One cell as the file describes it, before the board is set up.
struct LevelCell {
    LevelCell() = default;
    ~LevelCell();
    LevelCell(const LevelCell&) = delete;
    LevelCell& operator=(const LevelCell&) = delete;

    bool startPiece = true;
    int panelKind = -1;
    int strength = 0;
    int pieceKind = -1;
    int colour = 0;
    int dropDir = 0;
    int shade = 0;
    int portalType = 0;
    int portalIndex = 0;
    CONVEYOR_PANEL_INFO* panelInfo = nullptr;
    bool treasureGoal = false;
    bool monkeySpawnCell = false;
    HiddenInfo* hiddenInfo = nullptr;
    bool gold = false;
};

class GameLevel {
public:
    // Limits of the values a file may give; beyond them a value is clamped.
    static constexpr int kMaxMoves = 999;
    static constexpr int kMaxStarScore = 100000000;
    static constexpr int kMaxColourWeight = 1000;
    static constexpr int kMaxGoalCount = 9999;
    static constexpr int kMaxStrength = 99;
    static constexpr int kMaxSpawnSetting = 999;

    // Reads level `level`, stage `stageIndex` (0..3) into stage: the whole load happens here.
    GameLevel(GameStage* stage, int level, int stageIndex);
    // Records with their defaults only; LoadLevel reads a file into the stage.
    explicit GameLevel(GameStage* stage);
    virtual ~GameLevel();
    GameLevel(const GameLevel&) = delete;
    GameLevel& operator=(const GameLevel&) = delete;

    // "level/%d.lv" or "level/%d_%d.lv".
    static std::string sLevelFileName(int level, int stageIndex);
    // Runs after a failed load, once the stage is finished and the change to the world map has
    // been asked for (tests observe failed loads with it). An empty function removes it.
    static void sSetLoadFailedHandler(std::function<void()> handler);

    // True when the file was read into the stage; false after a failed load (see above).
    bool LoadLevel(const char* path, bool scrambled);
    // The same from a parsed document (a failed load unless it is an object).
    bool LoadLevelDocument(const json98::Json& doc);

    void LoadMove(const json98::Json& doc, int difficulty);
    void LoadStarScore(const json98::Json& doc);
    void LoadMission(const json98::Json& doc);
    void LoadProbability(const json98::Json& doc, int difficulty);
    void LoadProbabilityByType(const json98::Json& weights);
    void LoadSpawn(const json98::Json& doc);
    void LoadMonkeySpawn(const json98::Json& refs);
    void LoadTreasureGoal(const json98::Json& refs);
    void LoadSpawnByType(const json98::Json& flags, int group);
    void LoadEnable(const json98::Json& doc);
    void LoadEnableByType(const json98::Json& settings, int kind);
    void LoadMonkey(const json98::Json& settings);
    void LoadBoard(const json98::Json& doc);
    void LoadPortal(const json98::Json& list);
    void LoadPanelInfo(const json98::Json& list);
    void LoadHiddenInfo(const json98::Json& list);
    void LoadGoldItem(const json98::Json& list);
    // Sets up the cells from the records and finishes the stage; false when no cell can hold a
    // piece (the stage is then finished as after a failed load).
    bool SetBoard();

    // The probability key of a difficulty for this file's version.
    const char* GetLevelModeProbability(int difficulty) const;
    // False exactly for Empty (1) and Creator (10).
    static bool IsFullPanel(int kind);
    // 0 hard (fewer than 3 failures), 1 normal (fewer than 5), 2 easy.
    static int sDifficultyForFailures(int failures);

    GameStage* stage;
    LevelCell* cells[puzzle::kCellCount];  // indexed x * 9 + y
    int version = 0;

private:
    // The record a cell reference names ({"i": id} from version 3, {"x", "y"} before); none off
    // the grid.
    LevelCell* CellAt(const json98::Json& ref);
    // Step 6 of a failed load.
    void FailLoad();
};
