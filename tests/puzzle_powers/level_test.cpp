// The level reader: each key of a level file read into the stage, both cell-reference versions,
// the difficulty from the failure count, and damaged, truncated or hostile files that must load
// cleanly clamped or fail cleanly.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "LevelFiles.h"
#include "puzzle/Board.h"
#include "puzzle/BoardInvariant.h"
#include "puzzle/BoardPanel.h"
#include "puzzle/GamePiece.h"
#include "puzzle/PanelDef.h"
#include "puzzle/StageMission.h"

namespace {

using powertest::Fill;
using powertest::FillWith;
using powertest::LevelTest;

// A small valid level around extra members (a JSON fragment without the braces).
std::string Level(const std::string& members) {
    // The total weight is 5 and the sixth colour has none, so random colours lie between 1 and 5.
    // There is no board member, which a case adds when it needs one.
    std::string base = R"("version": 3, "moves": [20, 22, 25], "starscore": [100, 200, 300],
        "prob": {"hard": [1, 1, 1, 1, 1, 0], "normal": [1, 1, 1, 1, 1, 0], "easy": [1, 1, 1, 1, 1, 0]},
        "spawn": {"default": [1, 1, 1, 1, 1, 1, 1, 1, 1]})";
    // The extra members come last and may repeat a base key. The spawn cases do so, and their
    // expectations hold only if the later member is the one read. Without extras no comma is
    // added, which keeps the JSON valid.
    return "{" + base + (members.empty() ? "" : ", " + members) + "}";
}

struct KeyCase {
    const char* name;
    std::string json;
    // Run on the stage right after its file was read, before any frame passes.
    std::function<void(GameStage*)> check;
};

TEST_F(LevelTest, EachKeyIsReadIntoTheStage) {
    const KeyCase cases[] = {
        {"moves and thresholds", Level(R"("frogCount": 7, "oceanWaterCount": 2)"),
         [](GameStage* s) {
             // The first of the three move counts, since the manager has no failures recorded at
             // this point.
             EXPECT_EQ(s->moves, 20);
             EXPECT_EQ(s->starScore[0], 100);
             EXPECT_EQ(s->starScore[2], 300);
             EXPECT_EQ(s->frogCount, 7);
             EXPECT_EQ(s->oceanWaterCount, 2);
             // The water level is not a key of its own; the reader sets it while handling a water
             // count of 2.
             EXPECT_EQ(s->waterLevel, 1);
         }},
        {"weights skip colours of weight 0",
         R"({"version": 3, "prob": {"hard": [0, 5, 5, 0, 5, 0]}, "board": {}})",
         [](GameStage* s) {
             // The bag holds the sum of the weights, 5 + 5 + 5.
             EXPECT_EQ(s->bagSize, 15);
             // These ids are zero-based, while the colours drawn below are one-based: ids 1, 2 and
             // 4 are colours 2, 3 and 5.
             EXPECT_EQ(s->colourIds[0], 1);
             EXPECT_EQ(s->colourIds[1], 2);
             EXPECT_EQ(s->colourIds[2], 4);
             std::set<int> drawn;
             // Sixty draws are four times the bag of 15, enough for each weighted colour to turn
             // up, and a colour of weight 0 would show as an extra member of the set.
             for (int i = 0; i < 60; ++i) drawn.insert(s->GetRandomColorIndex(-1));
             EXPECT_EQ(drawn, (std::set<int>{2, 3, 5}));
         }},
        {"version 2 weights", R"({"version": 2, "hardProbability": [0, 0, 3, 3, 3, 0]})",
         [](GameStage* s) { EXPECT_EQ(s->bagSize, 9); }},
        {"spawn flags by key",
         Level(R"("spawn": {"default": [0, 1], "bottle": [0, 0, 0, 0, 0, 0, 0, 0, 1], "spiral": [1]})"),
         [](GameStage* s) {
             // The base level allows this flag, so a false here also shows that the later spawn
             // member replaced it.
             EXPECT_FALSE(s->spawnFlags[SPAWN_DEFAULT][0]);
             EXPECT_TRUE(s->spawnFlags[SPAWN_DEFAULT][1]);
             EXPECT_TRUE(s->spawnFlags[SPAWN_BOTTLE][8]);
             EXPECT_TRUE(s->spawnFlags[SPAWN_SPIRAL][0]);
             // The array has one entry; flags past its end stay off.
             EXPECT_FALSE(s->spawnFlags[SPAWN_SPIRAL][1]);
         }},
        {"version 3 cell references",
         Level(R"("spawn": {"monkey": [{"i": 10}], "treasureGoal": [{"i": 4}]})"),
         [](GameStage* s) {
             // A size assertion stops the case here, because the next line indexes the list.
             ASSERT_EQ(s->monkeySpawnBoards.size(), 1u);
             // A cell id is x + 9 * y, so 10 is (1, 1) and the goal's 4 is (4, 0).
             EXPECT_EQ(s->monkeySpawnBoards[0], s->GetBoard(1, 1));
             ASSERT_EQ(s->treasureGoalBoards.size(), 1u);
             EXPECT_TRUE(s->GetBoard(4, 0)->treasureGoal);
         }},
        {"version 2 cell references",
         R"({"version": 2, "spawn": {"monkey": [{"x": 1, "y": 1}, {"x": 9, "y": 0}, {"i": 3}]}})",
         [](GameStage* s) {
             // Of three entries, x = 9 is off the board and dropped, which leaves two.
             ASSERT_EQ(s->monkeySpawnBoards.size(), 2u);  // {"i"} reads as (0, 0) before version 3
             // (1, 1) is listed first in the file but comes second here, after (0, 0), so the list
             // does not keep the file's order.
             EXPECT_EQ(s->monkeySpawnBoards[1], s->GetBoard(1, 1));
         }},
        {"spawn settings",
         Level(R"("enable": {"spiral": {"enable": true, "max": 5, "min": 2, "per": 3, "spawn": 1},
                              "mystery": {"enable": true, "prob": 4}, "timebomb": {"enable": true, "time": 12},
                              "cameleon": {"max": 2}, "cookie": {"per": 9}, "bottle": {"spawn": 2},
                              "monkey": {"max": 3, "per": 6}})"),
         [](GameStage* s) {
             // Each record gives just some of the keys, and each key is checked in at least one
             // record. The monkey's values go to plain stage fields instead of a record.
             EXPECT_TRUE(s->spiralEnable.enable);
             EXPECT_EQ(s->spiralEnable.max, 5);
             EXPECT_EQ(s->spiralEnable.min, 2);
             EXPECT_EQ(s->spiralEnable.per, 3);
             EXPECT_EQ(s->spiralEnable.spawn, 1);
             EXPECT_EQ(s->mysteryEnable.prob, 4);
             EXPECT_EQ(s->timebombEnable.time, 12);
             EXPECT_EQ(s->cameleonEnable.max, 2);
             EXPECT_EQ(s->cookieEnable.per, 9);
             EXPECT_EQ(s->bottleEnable.spawn, 2);
             EXPECT_EQ(s->monkeyMax, 3);
             EXPECT_EQ(s->monkeyPer, 6);
         }},
        {"a missing time bomb record leaves its time 0", Level(""),
         [](GameStage* s) {
             EXPECT_EQ(s->timebombEnable.time, 0);
             EXPECT_FALSE(s->timebombEnable.enable);
         }},
        {"goals and their indexes",
         Level(
             R"("mission": [{"type": 4, "image": 16, "count": 2, "maxTreasureOnScreen": 2, "movePerTreasure": 5,
                                 "spawnTreasure": 1},
                                {"type": 2, "image": 1, "count": 3},
                                {"type": 4, "image": 18, "count": 1, "maxTreasureOnScreen": 9},
                                {"type": 12, "image": 1, "count": 1}])"),
         [](GameStage* s) {
             StageMission* m = s->mission;
             EXPECT_EQ(m->count, 4);
             // A treasure goal's slot is its image minus 16, and the slot holds the goal's place
             // in the list: image 18 is the third goal, so slot 2 holds 2.
             EXPECT_EQ(m->treasureGoalIndex[0], 0);
             EXPECT_EQ(m->treasureGoalIndex[2], 2);
             EXPECT_EQ(m->monkeyGoalIndex, 1);
             // The first treasure goal sets the limit; the 9 of the later one must not overwrite
             // it.
             EXPECT_EQ(m->maxTreasureOnScreen, 2);
             EXPECT_EQ(m->movePerTreasure, 5);
             EXPECT_EQ(m->spawnTreasure, 1);
             EXPECT_TRUE(m->IsTreasureMission());
             // Set by the goal of type 12, the last in the list.
             EXPECT_TRUE(s->hiddenGoal);
             EXPECT_EQ(m->GetCollectMonkey(), 3);
         }},
        {"a fifth goal points nowhere",
         Level(R"("mission": [{"type": 0, "image": 1, "count": 5}, {"type": 0, "image": 2, "count": 5},
                                {"type": 0, "image": 3, "count": 5}, {"type": 0, "image": 4, "count": 5},
                                {"type": 2, "image": 1, "count": 5}, {"type": 4, "image": 17, "count": 5}])"),
         [](GameStage* s) {
             // Six goals are given and four are kept.
             EXPECT_EQ(s->mission->count, 4);
             // The monkey goal is fifth and the treasure goal sixth. Storing their places, 4 and
             // 5, would point past the goals that were kept, so both indexes must stay at -1, and
             // the monkey count then reads as 0.
             EXPECT_EQ(s->mission->monkeyGoalIndex, -1);
             EXPECT_EQ(s->mission->treasureGoalIndex[1], -1);
             EXPECT_EQ(s->mission->GetCollectMonkey(), 0);
         }},
        {"board arrays",
         Level(R"("board": {"panels": )" + FillWith(0, 13, 3) + R"(, "strengths": )" + FillWith(0, 13, 2) +
               R"(, "pieces": )" + FillWith(2, 20, 9) + R"(, "colors": )" + FillWith(0, 0, 4) +
               R"(, "shaded": )" + FillWith(0, 80, 2) + R"(, "dropDirections": )" + FillWith(0, 40, 3) + "}"),
         [](GameStage* s) {
             // Id 13 is 9 + 4, so (4, 1). The other ids work the same way: 20 is (2, 2), 40 is (4,
             // 4) and 80 is (8, 8).
             EXPECT_EQ(s->GetBoard(4, 1)->GetPndType(), PANEL_FROST);
             EXPECT_EQ(s->GetBoard(4, 1)->panel->strength, 2);
             EXPECT_EQ(s->GetBoard(2, 2)->GetPDType(), PIECE_SPIRAL);
             // A spiral has no colour, yet its cell still counts as a fixed start because the file
             // names the piece.
             EXPECT_EQ(s->GetBoard(2, 2)->GetColorIndex(), 0);
             EXPECT_TRUE(s->fixedStart[2][2]);
             EXPECT_EQ(s->GetBoard(0, 0)->GetColorIndex(), 4);
             EXPECT_TRUE(s->fixedStart[0][0]);
             // Colour 0 in the file leaves the choice to the reader, so an ordinary piece here is
             // not a fixed start.
             EXPECT_FALSE(s->fixedStart[1][0]);
             EXPECT_EQ(s->GetBoard(8, 8)->GetShade(), 2);
             EXPECT_EQ(s->GetBoard(4, 4)->dropDir, DROP_LEFT);
         }},
        {"start pieces and unfillable panels",
         Level(R"("board": {"startPieces": )" + FillWith(1, 0, 0) + R"(, "panels": )" + FillWith(0, 1, 2) +
               "}"),
         [](GameStage* s) {
             // A start piece of 0 leaves the cell empty but asks for a drop check, so that a piece
             // can fall in.
             EXPECT_FALSE(s->GetBoard(0, 0)->IsFilled());
             EXPECT_TRUE(s->GetBoard(0, 0)->GetNeedDropCheck());
             EXPECT_FALSE(s->GetBoard(1, 0)->IsFilled());
             // The panel here cannot hold a piece, so the cell must not wait for one. The next
             // cell is the ordinary case for comparison.
             EXPECT_FALSE(s->GetBoard(1, 0)->GetNeedDropCheck());
             EXPECT_TRUE(s->GetBoard(2, 0)->IsFilled());
         }},
        {"portals, belts, hidden objects and gold", Level(R"("board": {"panels": )" + FillWith(0, 9, 9) + R"(,
                  "portal": [{"i": 40, "type": 1, "index": 3}, {"i": 22, "type": 2, "index": 3}, {"i": 41, "type": 7}],
                  "panelinfos": [{"i": 9, "ptype": 9, "type": 0, "in": 0, "out": 2}, {"i": 10, "ptype": 5}],
                  "hiddenInfo": [{"i": 60, "type": 2, "rot": 1}, {"i": 61, "type": 5, "rot": 0}],
                  "gold": [0, 80, 81, -1]})"),
         [](GameStage* s) {
             EXPECT_EQ(s->GetBoard(4, 4)->portalType, PORTAL_ENTRANCE);
             // The two ends are matched by their shared index 3, and the exit's id 22 is (4, 2).
             EXPECT_EQ(s->GetPortalOfTheOtherSide(PORTAL_ENTRANCE, 3), s->GetBoard(4, 2));
             // Type 7 is neither entrance nor exit, so the cell gets no portal and the count below
             // stays at one for the pair.
             EXPECT_EQ(s->GetBoard(5, 4)->portalType, PORTAL_NONE);
             EXPECT_EQ(s->portalCount, 1);
             auto* info = dynamic_cast<CONVEYOR_PANEL_INFO*>(s->GetBoard(0, 1)->panel->info);
             // The cast gives null for a missing record or one of another kind, and the lines
             // below dereference it.
             ASSERT_NE(info, nullptr);
             EXPECT_EQ(info->type, 0);
             EXPECT_EQ(info->out, 2);
             // The record says panel kind 5, but the board has kind 0 at that cell, so it is not
             // attached.
             EXPECT_EQ(s->GetBoard(1, 1)->panel->info, nullptr);
             ASSERT_NE(s->GetBoard(6, 6)->hiddenInfo, nullptr);
             EXPECT_EQ(s->GetBoard(6, 6)->hiddenInfo->rot, 1);
             // Type 5 is refused, which also keeps this cell out of the list of hidden boards.
             EXPECT_EQ(s->GetBoard(7, 6)->hiddenInfo, nullptr);
             EXPECT_EQ(s->hiddenBoards.size(), 1u);
             // Ids 0 and 80 are the first and last cells; 81 and -1 lie just outside and must be
             // skipped without harm to the load.
             EXPECT_TRUE(s->GetBoard(0, 0)->gold);
             EXPECT_TRUE(s->GetBoard(8, 8)->gold);
         }},
        {"kinds the engine does not have",
         Level(R"("board": {"panels": )" + FillWith(0, 5, 25) + R"(, "strengths": )" + FillWith(0, 5, 4) +
               R"(, "pieces": )" + FillWith(2, 6, 40) + R"(, "colors": )" + FillWith(0, 7, 9) + "}"),
         [](GameStage* s) {
             EXPECT_EQ(s->GetBoard(5, 0)->GetPndType(), PANEL_BASIC);
             // The strength of 4 belonged to the refused panel and must not pass to the basic one.
             EXPECT_EQ(s->GetBoard(5, 0)->panel->strength, 0);
             EXPECT_EQ(s->GetBoard(6, 0)->GetPDType(), PIECE_NORMAL);
             int colour = s->GetBoard(7, 0)->GetColorIndex();
             // Colour 9 does not exist, so one is drawn from the weights instead; the sixth has
             // weight 0 and cannot come up.
             EXPECT_TRUE(colour >= 1 && colour <= 5) << colour;
             // A drawn colour is not the file's choice, so the cell is not fixed.
             EXPECT_FALSE(s->fixedStart[7][0]);
         }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes the same level name again and reads it into a new stage, so nothing of
        // the previous stage carries over.
        ReadText(c.json);
        EXPECT_TRUE(loaded);
        c.check(stage);
        ExpectConsistent();
    }
}

TEST_F(LevelTest, TheFailureCountChoosesMovesAndWeights) {
    // Each difficulty's list has its own first colour and its own total weight.
    const std::string json = R"({"version": 3, "moves": [11, 12, 13],
        "prob": {"hard": [1, 0, 0, 1, 1, 0], "normal": [0, 2, 0, 2, 2, 0], "easy": [0, 0, 3, 3, 3, 0]}})";
    // The steps lie at 3 and 5 failures, with rows on both sides of each. The bag sizes 3, 6 and 9
    // are the sums of the three weight lists and show which one was used.
    struct Row {
        int failures, moves, firstColour, bagSize, difficulty;
    } rows[] = {{0, 11, 1, 3, 0}, {2, 11, 1, 3, 0}, {3, 12, 2, 6, 1},
                {4, 12, 2, 6, 1}, {5, 13, 3, 9, 2}, {9, 13, 3, 9, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.failures);
        // Set before the read, because the reader picks moves and weights while loading.
        manager->failCount = r.failures;
        ReadText(json);
        EXPECT_EQ(stage->moves, r.moves);
        EXPECT_EQ(stage->colourIds[0] + 1, r.firstColour);
        EXPECT_EQ(stage->bagSize, r.bagSize);
        EXPECT_EQ(manager->difficulty, r.difficulty);
    }
    manager->failCount = 5;
    ReadText(R"({"version": 3, "moves": [11]})");
    // Five failures ask for the third move count, and a list of one has none, so the stage gets 0
    // and not the first entry.
    EXPECT_EQ(stage->moves, 0);
}

// ---- Damaged files -------------------------------------------------------------------------------

std::string LongArray(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += i ? ",0" : "0";
    return s + "]";
}

struct DamageCase {
    const char* name;
    // The JSON before scrambling. ReadText scrambles it like any level, so the damage is in the
    // text itself and not in the scrambled bytes.
    std::string text;
    bool loads;
};

TEST_F(LevelTest, DamagedFilesFailCleanlyOrLoadClamped) {
    // A level that would load, used as the base for the cut and the trailing byte, so that nothing
    // else can be the reason for their failure.
    std::string good = Level(R"("board": {"panels": )" + Fill(0) + "}");
    // A text that is not one whole JSON object fails, and so does a valid one whose board leaves
    // no cell to play on. Wrong member types and values out of range are skipped or clamped and
    // still load, down to the empty object.
    const DamageCase cases[] = {
        {"empty", "", false},
        {"not JSON", "level of doom", false},
        {"truncated", good.substr(0, good.size() / 2), false},
        {"an array", "[1, 2, 3]", false},
        {"a number", "42", false},
        {"trailing bytes", good + "}", false},
        {"nothing but holes", Level(R"("board": {"panels": )" + Fill(1) + "}"), false},
        {"nothing but blocked cells and spawners",
         Level(R"("board": {"panels": )" + FillWith(2, 4, 10) + "}"), false},
        {"an empty object", "{}", true},
        {"members of the wrong type",
         R"({"version": "x", "moves": 5, "starscore": {"a": 1}, "mission": "m", "prob": [1], "spawn": 3,
             "board": {"panels": "p", "portal": {"i": 1}, "gold": [[1]]}})",
         true},
        {"huge and negative values",
         R"({"version": 3, "moves": [2147483647], "starscore": [-5, 1e300, 3e9], "oceanWaterCount": 2000000000,
             "frogCount": -3, "nextDir": 99, "prob": {"hard": [1e12, 1e12, 1e12, 1e12, 1e12, 1e12, 7, 7]},
             "mission": [{"type": 99, "image": 1, "count": 5}, {"type": 0, "image": 1, "count": -40},
                         {"type": 4, "image": 99, "count": 2000000000}],
             "enable": {"mystery": {"prob": 77}, "timebomb": {"time": -9, "per": -1}},
             "board": {"panels": )" +
             FillWith(-7, 40, 3) + R"(, "strengths": )" + Fill(-2147483647) + R"(, "pieces": )" + Fill(99) +
             R"(, "colors": )" + Fill(-1) + R"(, "shaded": )" + Fill(50) + R"(, "dropDirections": )" +
             Fill(-8) +
             R"(, "portal": [{"i": 900, "type": 1}, {"i": -3, "type": 2}, {"i": 5, "type": 99, "index": -2147483648}],
             "hiddenInfo": [{"i": 80, "type": 3, "rot": 3}, {"i": 80, "type": 3, "rot": 2}],
             "panelinfos": [{"i": 0, "ptype": 9, "type": 77, "in": 9, "out": -4}, {"i": 0, "ptype": 9}]}})",
         true},
        {"longer arrays than the board",
         Level(R"("starscore": [1, 2, 3, 4, 5], "spawn": {"default": [1,1,1,1,1,1,1,1,1,1,1,1]},
                  "board": {"panels": )" +
               LongArray(120) + "}"),
         true},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReadText(c.text);
        EXPECT_EQ(loaded, c.loads);
        // Either way the stage is finished and consistent, and no kind lies outside the tables.
        ExpectConsistent();
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) {
                Board* cell = stage->GetBoard(x, y);
                // A cell may have no panel, so its kind and strength are checked just when there
                // is one. The damaged values include strengths near the lowest int.
                if (cell->panel) {
                    EXPECT_GE(cell->GetPndType(), 0);
                    EXPECT_GE(cell->panel->strength, 0);
                }
                EXPECT_TRUE(cell->dropDir >= DROP_DOWN && cell->dropDir <= DROP_LEFT);
                EXPECT_TRUE(cell->GetShade() >= 0 && cell->GetShade() <= 3);
                // 0 stands for no colour, as on a spiral, and 6 is the highest colour there is.
                EXPECT_TRUE(cell->GetColorIndex() >= 0 && cell->GetColorIndex() <= 6);
            }
        }
        // The largest int given as the move count must come down to the limit.
        EXPECT_TRUE(stage->moves >= 0 && stage->moves <= GameLevel::kMaxMoves);
        EXPECT_TRUE(stage->waterLevel <= 8);
        // Six colours at the largest weight are the most a bag can hold. The weights of 1e12 press
        // against this bound, and the two entries after the sixth must not add to it.
        EXPECT_TRUE(stage->bagSize >= 0 && stage->bagSize <= 6 * GameLevel::kMaxColourWeight);
        EXPECT_TRUE(stage->nextStageDir >= 0 && stage->nextStageDir <= 4);
        // A goal with a count of -40 must not leave a negative target behind.
        for (int i = 0; i < stage->mission->count; ++i) EXPECT_GE(stage->mission->target[i], 0);
        if (!c.loads) {
            // A failed load leaves the default thresholds of 1000, 2000 and 3000.
            EXPECT_EQ(stage->starScore[0], 1000);
            EXPECT_EQ(stage->starScore[2], 3000);
        }
    }
}

// One or two colours cascade for ever, so such a stage is refused like a damaged file; none at all
// plays with every colour alike. Only the weights of the difficulty in use count.
TEST_F(LevelTest, AStageOfOneOrTwoColoursFailsToLoad) {
    struct ColourCase {
        const char* name;
        int version;
        std::string weights;
        // Chooses the weight list: 0 takes the hard one, 5 the easy one.
        int failures;
        bool loads;
    };
    // The count is of colours with a positive weight among the first six. For example [4, 0, -4,
    // 0, 0, 4] leaves colours 1 and 6 and is refused, while [0, 1, 0, 1, 1, 0] leaves three and
    // loads.
    const ColourCase cases[] = {
        {"two colours", 3, R"("prob": {"hard": [0, 5, 0, 0, 5, 0]})", 0, false},
        {"one colour", 3, R"("prob": {"hard": [0, 0, 0, 9, 0, 0]})", 0, false},
        {"two colours in a version 2 file", 2, R"("hardProbability": [4, 4])", 0, false},
        {"weights past the sixth do not count", 3, R"("prob": {"hard": [4, 4, 0, 0, 0, 0, 4, 4]})", 0, false},
        {"zero and negative weights do not count", 3, R"("prob": {"hard": [4, 0, -4, 0, 0, 4]})", 0, false},
        {"two colours at the difficulty in use", 3, R"("prob": {"hard": [1, 1, 1], "easy": [1, 1]})", 5,
         false},
        {"three colours", 3, R"("prob": {"hard": [0, 1, 0, 1, 1, 0]})", 0, true},
        {"two colours only at a difficulty not in use", 3, R"("prob": {"hard": [1, 1, 1], "easy": [1, 1]})",
         0, true},
        {"no weights at all", 3, R"("moves": [5])", 0, true},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        manager->failCount = c.failures;
        // The counter lives as long as the test and keeps rising over the cases, so each one
        // compares with its own starting value.
        const int before = failed.count;
        // The rest of the file is valid and its board is open, so the weights alone decide whether
        // it loads.
        ReadText(R"({"version": )" + std::to_string(c.version) + ", " + c.weights +
                 R"(, "starscore": [10, 20, 30], "board": {"panels": )" + Fill(0) + "}}");
        EXPECT_EQ(loaded, c.loads);
        // The handler must be called once for a refused stage, not once for each problem found.
        EXPECT_EQ(failed.count - before, c.loads ? 0 : 1);
        // The file says 30 here, so 3000 shows that a refused file's thresholds are replaced by
        // the defaults.
        EXPECT_EQ(stage->starScore[2], c.loads ? 30 : 3000);
        ExpectConsistent();
    }
}

TEST_F(LevelTest, AMissingFileFailsAndReturnsToTheMap) {
    // No test file is put under this number, so the read fails before there is any text to parse.
    Read(777);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(failed.count, 1);
    EXPECT_EQ(stage->starScore[1], 2000);
    ExpectConsistent();
}

TEST_F(LevelTest, FileNamesFollowTheStageIndex) {
    // Stage 0 has the plain level name; later stages append their index.
    EXPECT_EQ(GameLevel::sLevelFileName(12, 0), "level/12.lv");
    EXPECT_EQ(GameLevel::sLevelFileName(12, 2), "level/12_2.lv");
    EXPECT_FALSE(GameLevel::IsFullPanel(PANEL_EMPTY));
    EXPECT_FALSE(GameLevel::IsFullPanel(PANEL_CREATOR));
    // The kind right after the creator is full again, so the exception is the creator alone and
    // not a range that starts there.
    EXPECT_TRUE(GameLevel::IsFullPanel(PANEL_CREATOR + 1));
    EXPECT_TRUE(GameLevel::IsFullPanel(PANEL_BLOCKED));
}

}  // namespace
