/*
 * Reads a level document and builds a playable stage from it. LoadLevel decodes the file and
 * LoadLevelDocument refuses unusable documents, then runs the section loaders: settings go
 * straight to the stage and its mission, while cell data is first gathered in this object's
 * records. SetBoard then walks the grid once, applies each record to its board cell and hands over
 * the info objects. Numbers out of range are mostly clamped, replaced or skipped; a load that is
 * refused ends in FailLoad, which heads back to the map.
 */
#include "puzzle/GameLevel.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "data/FileCaps.h"
#include "data/ZoDataSaveLoadEncrypt.h"
#include "data/json98.h"
#include "engine/ui/AssetLog.h"
#include "frame/ZoScene.h"
#include "puzzle/Board.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/LevelColours.h"
#include "puzzle/Mission.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PieceDef.h"
#include "puzzle/StageMission.h"

namespace {

using json98::Json;

// Keys of "spawn" in the order of the stage's spawn groups.
constexpr const char* kSpawnKeys[8] = {"default", "treasure", "chameleon", "mystery",
                                       "cookie",  "spiral",   "timebomb",  "bottle"};

// LoadEnable uses these numbers as indexes into kEnableKeys, so both lists must keep the same
// order.
enum EnableKind { kSpiral, kMystery, kCameleon, kCookie, kTimebomb, kBottle };
constexpr const char* kEnableKeys[6] = {"spiral", "mystery", "cameleon", "cookie", "timebomb", "bottle"};

// Board arrays and gold lists count cells by id (y * 9 + x); the records are kept by x * 9 + y.
int RecordOf(int id) { return (id % puzzle::kGridSize) * puzzle::kGridSize + id / puzzle::kGridSize; }

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// The first n entries of an array (fewer when it is shorter; none for a non-array).
size_t Entries(const Json& list, size_t n) { return std::min(list.array_items().size(), n); }

// The handler lives in a function so that it is built on first use, whatever the order of static
// set-up. It starts empty, so it has to be tested before it is called.
std::function<void()>& LoadFailedHandler() {
    static std::function<void()> s_fnHandler;
    return s_fnHandler;
}

}  // namespace

// Frees only what SetBoard has not handed over; it clears both pointers as it passes them on.
LevelCell::~LevelCell() {
    delete panelInfo;
    delete hiddenInfo;
}

// The records all exist from here on, so the loaders write to them by index without a null test.
GameLevel::GameLevel(GameStage* s) : stage(s) {
    for (LevelCell*& cell : cells) cell = new LevelCell();
}

// The result of the load is dropped here, so a failure shows only through what FailLoad does.
GameLevel::GameLevel(GameStage* s, int level, int stageIndex) : GameLevel(s) {
    LoadLevel(sLevelFileName(level, stageIndex).c_str(), true);
}

GameLevel::~GameLevel() {
    for (LevelCell*& cell : cells) {
        delete cell;
        cell = nullptr;
    }
}

// Level 12 gives level/12.lv for a stage index of 0 or less and level/12_2.lv for index 2.
std::string GameLevel::sLevelFileName(int level, int stageIndex) {
    // Two ints of at most 11 characters, the fixed text and the end mark need 33 bytes, so 48
    // can't cut a name short.
    char name[48];
    if (stageIndex <= 0) {
        std::snprintf(name, sizeof name, "level/%d.lv", level);
    } else {
        std::snprintf(name, sizeof name, "level/%d_%d.lv", level, stageIndex);
    }
    return name;
}

// Replaces the handler set before; an empty function turns the call off.
void GameLevel::sSetLoadFailedHandler(std::function<void()> handler) {
    LoadFailedHandler() = std::move(handler);
}

// Up to 2 failures give 0, 3 or 4 give 1, and 5 or more give 2. The result picks the entry of
// "moves" and takes part in the choice of colour weights.
int GameLevel::sDifficultyForFailures(int failures) {
    if (failures < 3) return 0;
    if (failures < 5) return 1;
    return 2;
}

// Cells for which this is false are masked by SetBoard and don't widen the board's bounding box.
bool GameLevel::IsFullPanel(int kind) { return kind != PANEL_EMPTY && kind != PANEL_CREATOR; }

const char* GameLevel::GetLevelModeProbability(int difficulty) const {
    return puzzle::LevelProbabilityKey(version, difficulty);
}

// ---- The load ------------------------------------------------------------------------------------

bool GameLevel::LoadLevel(const char* path, bool scrambled) {
    ZoDataSaveLoadEncrypt file;
    // The null test comes first so that LoadJson gets a real path; a null path still ends in
    // FailLoad, but without a log entry.
    if (!path || !file.LoadJson(scrambled, path, filecaps::kLevelFile)) {
        // A missing level is a normal end of the map; one that is there but unusable is named.
        if (path && !file.m_loadStatus.isNotFound())
            engine::AssetLog::record(engine::AssetKind::LEVEL, path, file.m_loadStatus.message());
        FailLoad();
        return false;
    }
    return LoadLevelDocument(Json::parse(file.m_strText));
}

// Both refusals come before the section loaders, so a refused document writes none of its own
// settings to the stage.
bool GameLevel::LoadLevelDocument(const Json& doc) {
    // A damaged file decodes into text that parses to anything but an object.
    if (doc.type() != json98::JSON_OBJECT || !doc.valid()) {
        FailLoad();
        return false;
    }
    // Read before the rest because the colour weights and the way CellAt reads cell references
    // depend on it.
    version = doc["version"].int_value();
    GameManager* controller = GameManager::s_pGM;
    // Without a GameManager there is no failure count, and the level loads at difficulty 0.
    int difficulty = controller ? sDifficultyForFailures(controller->failCount) : 0;
    if (controller) controller->difficulty = difficulty;
    // One or two colours would cascade for ever: such a stage is refused like a damaged file.
    if (!puzzle::IsPlayableColourCount(
            puzzle::LevelColourCount(puzzle::LevelColourWeights(doc, version, difficulty)))) {
        FailLoad();
        return false;
    }

    int next = doc["nextDir"].int_value();
    // A direction out of range falls back to 0 instead of the nearest end: 7 becomes 0, not 4.
    stage->nextStageDir = next >= 0 && next <= 4 ? next : 0;
    stage->frogCount = std::max(doc["frogCount"].int_value(), 0);
    stage->oceanWaterCount = Clamp(doc["oceanWaterCount"].int_value(), 0, puzzle::kGridSize);

    // The order matters at the end: SetBoard draws colours from the bag that LoadProbability fills
    // and reads the cell records that LoadSpawn and LoadBoard fill, so it has to come last.
    LoadMove(doc, difficulty);
    LoadStarScore(doc);
    LoadMission(doc);
    LoadProbability(doc, difficulty);
    LoadSpawn(doc);
    LoadEnable(doc);
    LoadBoard(doc);
    return SetBoard();
}

// The common end of a refused load: it gives the stage star scores and closes the load before it
// asks for the map. The handler, if one is set, is called last.
void GameLevel::FailLoad() {
    stage->starScore[0] = 1000;
    stage->starScore[1] = 2000;
    stage->starScore[2] = 3000;
    // Grid indexes run from 0 to 8, so this box of nines covers no real cell.
    stage->EndLoadLevel(9, 9, 9, 9);
    // Back to the map: a broken level never reaches play.
    ZoScene::s_bChangeScene = false;
    if (ZoScene::s_pNowScene) ZoScene::s_pNowScene->ChangeShadowScene(SCENE_MAP, 0);
    if (LoadFailedHandler()) LoadFailedHandler()();
}

// ---- Settings ------------------------------------------------------------------------------------

void GameLevel::LoadMove(const Json& doc, int difficulty) {
    const Json& moves = doc["moves"];
    // A list too short for the difficulty leaves the stage's moves as they were: with two entries,
    // difficulty 2 changes nothing.
    if (difficulty < 0 || static_cast<size_t>(difficulty) >= moves.array_items().size()) return;
    stage->moves = Clamp(moves[static_cast<size_t>(difficulty)].int_value(), 0, kMaxMoves);
}

void GameLevel::LoadStarScore(const Json& doc) {
    const Json& scores = doc["starscore"];
    // A list with fewer than three scores leaves the remaining ones unchanged.
    for (size_t i = 0; i < Entries(scores, 3); ++i)
        stage->starScore[i] = Clamp(scores[i].int_value(), 0, kMaxStarScore);
}

void GameLevel::LoadMission(const Json& doc) {
    StageMission* mission = stage->mission;
    // The panel that shows the goals is optional; without it only the stage's mission receives
    // them.
    Mission* panel = GameManager::s_pGM ? GameManager::s_pGM->missionPanel : nullptr;
    bool treasureSettingsRead = false;
    for (const Json& entry : doc["mission"].array_items()) {
        int kind = entry["type"].int_value();
        // A goal of a kind the game does not count could never be met.
        if (kind < MISSION_COLOR || kind > MISSION_BOTTLE) continue;
        int image = entry["image"].int_value();
        int count = Clamp(entry["count"].int_value(), 0, kMaxGoalCount);
        // Taken before AddMission, while count is still the position that the new goal is to get.
        int index = mission->count;
        // The first treasure entry sets the limits for the whole stage; later ones only add their
        // own goal.
        if (kind == MISSION_TREASURE && !treasureSettingsRead) {
            treasureSettingsRead = true;
            mission->maxTreasureOnScreen =
                Clamp(entry["maxTreasureOnScreen"].int_value(), 0, puzzle::kCellCount);
            mission->movePerTreasure = Clamp(entry["movePerTreasure"].int_value(), 0, kMaxSpawnSetting);
            mission->spawnTreasure = Clamp(entry["spawnTreasure"].int_value(), 0, kMaxSpawnSetting);
        }
        if (kind == MISSION_HIDDEN) stage->hiddenGoal = true;
        bool added = mission->AddMission(kind, image, count);
        if (panel) panel->AddMission(kind, image, count);
        // Only a goal that was added may be pointed at.
        if (!added) continue;
        if (kind == MISSION_MONKEY) mission->monkeyGoalIndex = index;
        // Only the four treasure images have a slot, and the range test keeps the subtraction
        // below within 0 to 3, given consecutive piece numbers.
        if (kind == MISSION_TREASURE && image >= PIECE_TREASURE_1 && image <= PIECE_TREASURE_4) {
            mission->treasureGoalIndex[image - PIECE_TREASURE_1] = index;
        }
    }
    mission->UpdateMission();
}

void GameLevel::LoadProbability(const Json& doc, int difficulty) {
    // Uses the same weights that LoadLevelDocument has tested, so the bag holds the colours that
    // were found playable.
    LoadProbabilityByType(puzzle::LevelColourWeights(doc, version, difficulty));
}

// Packs the colours in use into the front slots. Weights 0, 30, 0, 20 give colourWeights 30 and
// 20, colourIds 1 and 3, and a bagSize of 50.
void GameLevel::LoadProbabilityByType(const Json& weights) {
    int slot = 0;
    stage->bagSize = 0;
    // The slots are cleared first because the loop below writes only as many as there are positive
    // weights.
    for (int k = 0; k < 6; ++k) {
        stage->colourWeights[k] = 0;
        stage->colourIds[k] = 0;
    }
    for (size_t k = 0; k < Entries(weights, puzzle::kColourWeightCount); ++k) {
        // Only the top is limited here; zero and negative weights are dropped by the next test.
        int weight = std::min(weights[k].int_value(), kMaxColourWeight);
        if (weight <= 0) continue;
        stage->colourWeights[slot] = weight;
        stage->colourIds[slot] = static_cast<int>(k);
        stage->bagSize += weight;
        ++slot;
    }
    // Must follow the loop, when the slots and bagSize are final.
    stage->GenRandColorIndex();
}

// Finds the record a list entry refers to, or null if it names no cell of the grid, in which case
// callers skip the entry. From version 3 on the cell is one number under "i"; earlier versions
// give x and y. For example, i 12 is x 3, y 1 and leads to record 3 * 9 + 1 = 28.
LevelCell* GameLevel::CellAt(const Json& ref) {
    int x = -1;
    int y = -1;
    if (version >= 3) {
        const Json& id = ref["i"];
        // The type is tested because a missing number reads as 0, which would silently mean the
        // cell at (0,0).
        if (id.type() != json98::JSON_INT && id.type() != json98::JSON_FLOAT) return nullptr;
        int n = id.int_value();
        if (n < 0 || n >= puzzle::kCellCount) return nullptr;
        x = n % puzzle::kGridSize;
        y = n / puzzle::kGridSize;
    } else {
        x = ref["x"].int_value();
        y = ref["y"].int_value();
    }
    if (!IsOnGrid(x, y)) return nullptr;
    return cells[x * puzzle::kGridSize + y];
}

void GameLevel::LoadSpawn(const Json& doc) {
    const Json& spawn = doc["spawn"];
    LoadMonkeySpawn(spawn["monkey"]);
    LoadTreasureGoal(spawn["treasureGoal"]);
    // The group number is both the index into kSpawnKeys and the index into the stage's
    // spawnFlags.
    for (int group = 0; group < 8; ++group) LoadSpawnByType(spawn[kSpawnKeys[group]], group);
}

void GameLevel::LoadMonkeySpawn(const Json& refs) {
    for (const Json& ref : refs.array_items()) {
        if (LevelCell* cell = CellAt(ref)) cell->monkeySpawnCell = true;
    }
}

void GameLevel::LoadTreasureGoal(const Json& refs) {
    for (const Json& ref : refs.array_items()) {
        if (LevelCell* cell = CellAt(ref)) cell->treasureGoal = true;
    }
}

void GameLevel::LoadSpawnByType(const Json& flags, int group) {
    // These flags belong to lines of the grid and not to cells; a short list leaves the remaining
    // flags untouched.
    for (size_t i = 0; i < Entries(flags, puzzle::kGridSize); ++i) {
        stage->spawnFlags[group][i] = flags[i].int_value() != 0;
    }
}

void GameLevel::LoadEnable(const Json& doc) {
    const Json& enable = doc["enable"];
    // The loop count must match the entries of kEnableKeys and the cases of the switch in
    // LoadEnableByType.
    for (int kind = 0; kind < 6; ++kind) LoadEnableByType(enable[kEnableKeys[kind]], kind);
    LoadMonkey(enable["monkey"]);
}

// Fills the stage's record for one kind of special piece. The kinds share the fields read first;
// "prob" is read for mystery alone and "time" for timebomb alone.
void GameLevel::LoadEnableByType(const Json& settings, int kind) {
    stEnablePiece* record = nullptr;
    switch (kind) {
        case kSpiral:
            record = &stage->spiralEnable;
            break;
        case kMystery:
            record = &stage->mysteryEnable;
            break;
        case kCameleon:
            record = &stage->cameleonEnable;
            break;
        case kCookie:
            record = &stage->cookieEnable;
            break;
        case kTimebomb:
            record = &stage->timebombEnable;
            break;
        case kBottle:
            record = &stage->bottleEnable;
            break;
        default:
            return;
    }
    // Reset before the fields are set, so that Init can't overwrite what the document says.
    record->Init();
    record->enable = settings["enable"].bool_value();
    record->max = Clamp(settings["max"].int_value(), 0, kMaxSpawnSetting);
    record->min = Clamp(settings["min"].int_value(), 0, kMaxSpawnSetting);
    record->per = Clamp(settings["per"].int_value(), 0, kMaxSpawnSetting);
    record->spawn = Clamp(settings["spawn"].int_value(), 0, kMaxSpawnSetting);
    if (kind == kMystery) {
        int prob = settings["prob"].int_value();
        // A value out of range becomes 0 and not the nearest end, so 9 gives 0 and not 8.
        stage->mysteryEnable.prob = prob >= 0 && prob <= 8 ? prob : 0;
    }
    // A missing "time" reads 0, like every other missing value.
    if (kind == kTimebomb)
        stage->timebombEnable.time = Clamp(settings["time"].int_value(), 0, kMaxSpawnSetting);
}

void GameLevel::LoadMonkey(const Json& settings) {
    // There can't be more monkeys than cells, hence the different upper limit from the other
    // settings.
    stage->monkeyMax = Clamp(settings["max"].int_value(), 0, puzzle::kCellCount);
    stage->monkeyPer = Clamp(settings["per"].int_value(), 0, kMaxSpawnSetting);
}

// ---- Cells ---------------------------------------------------------------------------------------

void GameLevel::LoadBoard(const Json& doc) {
    const Json& board = doc["board"];
    // Pairs a key with the record member it fills, so one loop serves the six number arrays. The
    // values are stored as they come; SetBoard checks them before it uses them.
    struct Field {
        const char* key;
        int LevelCell::*value;
    };
    static const Field kFields[] = {
        {"panels", &LevelCell::panelKind}, {"strengths", &LevelCell::strength},
        {"pieces", &LevelCell::pieceKind}, {"colors", &LevelCell::colour},
        {"shaded", &LevelCell::shade},     {"dropDirections", &LevelCell::dropDir}};
    // Read apart from the table because startPiece is set from a test against zero and not from
    // the number itself.
    const Json& starts = board["startPieces"];
    for (size_t n = 0; n < Entries(starts, puzzle::kCellCount); ++n) {
        // Turns the file's row order into the records' column order: entry 11 is x 2, y 1 and goes
        // to record 2 * 9 + 1 = 19.
        cells[RecordOf(static_cast<int>(n))]->startPiece = starts[n].int_value() != 0;
    }
    for (const Field& field : kFields) {
        const Json& values = board[field.key];
        for (size_t n = 0; n < Entries(values, puzzle::kCellCount); ++n) {
            cells[RecordOf(static_cast<int>(n))]->*field.value = values[n].int_value();
        }
    }
    LoadPortal(board["portal"]);
    LoadPanelInfo(board["panelinfos"]);
    LoadHiddenInfo(board["hiddenInfo"]);
    LoadGoldItem(board["gold"]);
}

void GameLevel::LoadPortal(const Json& list) {
    for (const Json& entry : list.array_items()) {
        LevelCell* cell = CellAt(entry);
        if (!cell) continue;
        int type = entry["type"].int_value();
        // An unknown type turns the entry into no portal at all.
        cell->portalType = type >= PORTAL_NONE && type <= PORTAL_EXIT ? type : PORTAL_NONE;
        cell->portalIndex = entry["index"].int_value();
    }
}

void GameLevel::LoadPanelInfo(const Json& list) {
    for (const Json& entry : list.array_items()) {
        LevelCell* cell = CellAt(entry);
        // Only conveyor entries carry an info object; those for other panel kinds are skipped.
        if (!cell || entry["ptype"].int_value() != PANEL_CONVEYOR) continue;
        auto* info = new CONVEYOR_PANEL_INFO();
        int type = entry["type"].int_value();
        // The fallback 1 is a type that SetBoard doesn't register as a portal conveyor, which it
        // does for 0 and 2.
        info->type = type >= 0 && type <= 4 ? type : 1;
        info->in = entry["in"].int_value();
        info->out = entry["out"].int_value();
        // A later entry for the same cell replaces the earlier one.
        delete cell->panelInfo;
        cell->panelInfo = info;
    }
}

void GameLevel::LoadHiddenInfo(const Json& list) {
    for (const Json& entry : list.array_items()) {
        LevelCell* cell = CellAt(entry);
        int type = entry["type"].int_value();
        int rot = entry["rot"].int_value();
        // An entry out of range is skipped whole, so a good earlier entry for the same cell stays.
        if (!cell || type < 1 || type > 3 || rot < 0 || rot > 3) continue;
        // The record owns its info until SetBoard passes it on, so a repeated entry has to free
        // the one before it.
        delete cell->hiddenInfo;
        cell->hiddenInfo = new HiddenInfo{type, rot};
    }
}

void GameLevel::LoadGoldItem(const Json& list) {
    for (const Json& entry : list.array_items()) {
        // Gold entries are bare ids in each version, so they are checked here and don't go through
        // CellAt.
        int id = entry.int_value();
        if (id < 0 || id >= puzzle::kCellCount) continue;
        cells[RecordOf(id)]->gold = true;
    }
}

// ---- Board set-up --------------------------------------------------------------------------------

bool GameLevel::SetBoard() {
    // The box starts inside out, so the first full cell sets all four sides. Full cells from x 2
    // to 6 end with minX 2 and maxX 6.
    int minX = 8;
    int minY = 8;
    int maxX = 0;
    int maxY = 0;
    bool anyFillable = false;
    for (int y = 0; y < puzzle::kGridSize; ++y) {
        for (int x = 0; x < puzzle::kGridSize; ++x) {
            LevelCell& r = *cells[x * puzzle::kGridSize + y];
            Board* c = stage->GetBoard(x, y);
            // Kinds the engine has no panel for are plain cells.
            if (r.panelKind < 0 || r.panelKind >= puzzle::kKindCount) {
                r.panelKind = PANEL_BASIC;
                r.strength = 0;
            }
            r.strength = Clamp(r.strength, 0, kMaxStrength);
            // Has to happen while the record still points at the info, which is cleared once the
            // panel has taken it.
            if (r.panelInfo && (r.panelInfo->type == 0 || r.panelInfo->type == 2)) {
                stage->AddPortalConveyor(c, r.panelInfo);
            }
            // Set before ResetPanel because the panel picks its picture by the cell's drop
            // direction. An unknown direction becomes DROP_DOWN.
            c->dropDir = r.dropDir >= DROP_DOWN && r.dropDir <= DROP_LEFT ? r.dropDir : DROP_DOWN;
            c->SetupPortal(r.portalType, r.portalIndex);
            c->ResetPanel(GameStage::s_pPanelDef[r.panelKind], r.strength, r.panelInfo, false);
            r.panelInfo = nullptr;  // the panel owns it now
            c->SetHidden(r.hiddenInfo);
            // Cleared because the cell has taken it; otherwise the record's destructor would
            // delete it as well.
            r.hiddenInfo = nullptr;
            c->SetShade(Clamp(r.shade, 0, 3), false);
            c->SetTreasureGoal(r.treasureGoal);
            if (r.gold) c->SetGoldItem();

            if (r.treasureGoal) stage->treasureGoalBoards.push_back(c);
            if (r.monkeySpawnCell) stage->monkeySpawnBoards.push_back(c);
            if (c->portalType == PORTAL_ENTRANCE) stage->portalIn[c->portalIndex] = c;
            if (c->portalType == PORTAL_EXIT) stage->portalOut[c->portalIndex] = c;

            // Stays false for a cell that takes no piece and for one whose colour is drawn from
            // the bag, unless the piece turns out to have no colour.
            bool fixed = false;
            if (c->panel->IsFillable()) {
                anyFillable = true;
                int colour = r.colour;
                fixed = true;
                // Colours the game does not have come from the bag, like an unset one.
                if (colour <= COLOR_NONE || colour > COLOR_ORANGE) {
                    colour = stage->GetRandomColorIndex(-1);
                    fixed = false;
                }
                if (r.startPiece) {
                    int kind =
                        r.pieceKind >= 0 && r.pieceKind < puzzle::kKindCount ? r.pieceKind : PIECE_NORMAL;
                    PieceDef* def = GameStage::s_pPieceDef[kind];
                    // A special piece that can't match carries no colour, so a drawn one is thrown
                    // away; with no chance left in it, the cell counts as fixed.
                    if (def->kind != PIECE_NORMAL && !def->matchable) {
                        colour = COLOR_NONE;
                        fixed = true;
                    }
                    c->ResetPiece(def, colour, true, true, false);
                } else {
                    // A fillable cell without a start piece begins empty and is marked for a drop
                    // check, so that a piece can fall into it.
                    c->ChangeGamePiece(nullptr, true);
                    c->SetNeedDropCheck(true);
                }
            } else {
                c->ChangeGamePiece(nullptr, true);
            }
            stage->fixedStart[x][y] = fixed;

            // Tests the corrected kind, so a cell whose kind was unknown counts as a full plain
            // cell here.
            if (!IsFullPanel(r.panelKind)) {
                stage->AddPanelMask(x, y);
            } else {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
        }
    }
    // A board without a single cell that can hold a piece has nothing to play.
    if (!anyFillable) {
        FailLoad();
        return false;
    }
    // Only now is the box final, since the last cell of the walk may still have widened it.
    stage->EndLoadLevel(minX, minY, maxX, maxY);
    return true;
}
