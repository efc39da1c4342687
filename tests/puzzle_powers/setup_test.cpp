// Stage set-up after a level file: centring, border tiles, masks, water, refill cells, conveyor
// chains, ready items; and levels of several stages through the play controller.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "LevelFiles.h"
#include "play/GameScene.h"
#include "puzzle/Board.h"
#include "puzzle/BoardInvariant.h"
#include "puzzle/GamePiece.h"
#include "puzzle/Mission.h"
#include "puzzle/StageMission.h"
#include "support/PlayDriver.h"

namespace {

using powertest::Fill;
using powertest::FillWith;
using powertest::LevelTest;

// Panels: Empty everywhere but columns lo..hi.
std::string Columns(int lo, int hi) {
    std::string s = "[";
    for (int id = 0; id < 81; ++id) {
        // Cells are numbered row by row from the bottom left, nine to a row, so id 40 is (4, 4).
        // Every row gets the same pattern: for columns 2 to 8 it is 1, 1 and then seven zeros.
        int x = id % 9;
        s += (id ? "," : "") + std::string(x >= lo && x <= hi ? "0" : "1");
    }
    return s + "]";
}

std::string WithPanels(const std::string& panels, const std::string& more = "") {
    // The extra text goes inside the board object right behind the panels array, so it has to
    // begin with a comma of its own.
    return R"({"version": 3, "prob": {"hard": [1, 1, 1, 1, 0, 0]}, "board": {"panels": )" + panels + more +
           "}}";
}

std::map<std::string, int> TileNames(GameStage* stage) {
    std::map<std::string, int> names;
    for (engine::Node* child : stage->tileLayer->getChildren()) names[child->getName()] += 1;
    return names;
}

TEST_F(LevelTest, TheUsedAreaIsCentred) {
    struct Row {
        int lo, hi, offX;
    } rows[] = {{0, 8, 0}, {0, 7, 17}, {1, 7, 0}, {2, 8, -35}, {4, 4, 0}, {0, 0, 140}};
    // The shift is half the difference between the empty columns on the right and those on the
    // left, in cells of 35. Columns 2 to 8 leave two on the left: (0 - 2) * 35 / 2 = -35. Columns
    // 0 to 7 leave one on the right, and 35 / 2 is cut to 17.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.lo) + ".." + std::to_string(r.hi));
        ReadText(WithPanels(Columns(r.lo, r.hi)));
        ASSERT_TRUE(loaded);
        EXPECT_FLOAT_EQ(stage->tileLayer->getPosition().x, stage->boardOrigin.x + r.offX);
        EXPECT_FLOAT_EQ(stage->boardLayer->getPosition().x, stage->boardOrigin.x + r.offX);
        EXPECT_EQ(stage->usedRect.width, (r.hi - r.lo + 1) * 35);
        EXPECT_EQ(stage->usedRect.height, 9 * 35);
        EXPECT_EQ(stage->usedRect.x, static_cast<int>(stage->boardOrigin.x + r.offX + 35 * r.lo));
    }
}

TEST_F(LevelTest, BorderTilesSitWhereFullAndOtherCellsMeet) {
    ReadText(WithPanels(FillWith(1, 40, 0)));  // only (4, 4)
    ASSERT_TRUE(loaded);
    // Tiles belong to the corner points between cells, not to the cells. The lone full cell
    // touches four such points and each sees it from another side, so four different tiles appear
    // once each.
    EXPECT_EQ(
        TileNames(stage),
        (std::map<std::string, int>{
            {"tile/tile_1.png", 1}, {"tile/tile_2.png", 1}, {"tile/tile_4.png", 1}, {"tile/tile_8.png", 1}}));
    for (engine::Node* tile : stage->tileLayer->getChildren()) {
        if (tile->getName() == "tile/tile_8.png") {
            EXPECT_FLOAT_EQ(tile->getPosition().x, 140.0f);
            EXPECT_FLOAT_EQ(tile->getPosition().y, 175.0f);
        }
    }
    // A full board has tiles only along its edge: the inner corners see four full cells.
    ReadText(WithPanels(Fill(0)));
    int tiles = 0;
    for (const auto& [name, n] : TileNames(stage)) tiles += n;
    // The board has 10 by 10 corner points. The 8 by 8 inner ones get no tile, which leaves 100 -
    // 64 = 36.
    EXPECT_EQ(tiles, 36);
    // Holes and spawners are masked.
    ReadText(WithPanels(FillWith(0, 0, 10)));
    EXPECT_EQ(stage->boardStencil->getChildrenCount(), 4u + 1u);
}

TEST_F(LevelTest, StartWaterPutsRowsUnderWaterUpToTheTop) {
    // The level is the index of the highest row under water, so it is one less than the number of
    // rows: 3 rows give 2, none gives -1, and 50 is held at 8, the top row.
    struct Row {
        int rows, level;
    } rows[] = {{0, -1}, {3, 2}, {9, 8}, {50, 8}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rows);
        ReadText(R"({"version": 3, "oceanWaterCount": )" + std::to_string(r.rows) + "}");
        EXPECT_EQ(stage->waterLevel, r.level);
        for (int y = 0; y < 9; ++y)
            EXPECT_EQ(stage->GetBoard(3, y)->dropDir, y <= r.level ? DROP_UP : DROP_DOWN);
        // Refill starts at the cells the flow ends in.
        for (Board* cell : stage->spawnBottoms) EXPECT_FALSE(cell->IsMoveDropableForDirection());
        // The loop above would pass on an empty list without checking a cell, so the list is
        // tested on its own.
        EXPECT_FALSE(stage->spawnBottoms.empty());
        ExpectConsistent();
    }
}

TEST_F(LevelTest, RefillStartsAtTheBottomOfEachColumn) {
    ReadText(WithPanels(Fill(0)));
    ASSERT_EQ(stage->spawnBottoms.size(), 9u);
    for (Board* cell : stage->spawnBottoms) EXPECT_EQ(cell->pt.y, 0);
}

TEST_F(LevelTest, AConveyorRingWithoutAnEndIsFollowedOnce) {
    // (0, 0) right -> (1, 0) up -> (1, 1) left -> (0, 1) down -> (0, 0) again.
    const std::string belts = R"(, "panelinfos": [
        {"i": 0, "ptype": 9, "type": 3, "in": 1, "out": 2}, {"i": 1, "ptype": 9, "type": 1, "in": 0, "out": 3},
        {"i": 10, "ptype": 9, "type": 1, "in": 1, "out": 0}, {"i": 9, "ptype": 9, "type": 1, "in": 2, "out": 1}])";
    std::string panels = "[9,9" + std::string(",0,0,0,0,0,0,0") + ",9,9";
    for (int i = 11; i < 81; ++i) panels += ",0";
    panels += "]";
    ReadText(WithPanels(panels, belts));
    ASSERT_TRUE(loaded);
    // A ring has no first cell to start from, so the walk must begin somewhere inside it and stop
    // when it comes back. One line of four cells shows that no cell was taken twice and that the
    // other three did not start lines of their own.
    ASSERT_EQ(stage->conveyorLines.size(), 1u);
    EXPECT_EQ(stage->conveyorLines[0].size(), 4u);
}

// ---- Ready items -----------------------------------------------------------------------------------

class ReadyItemTest : public LevelTest {
protected:
    void TearDown() override {
        // The choices are static and outlive the test, so one left set could put items into the
        // next level that is read.
        for (bool& chosen : GameManager::s_bReadyItem) chosen = false;
        LevelTest::TearDown();
    }
};

TEST_F(ReadyItemTest, ChosenItemsReplaceNormalPiecesOfTheFirstStage) {
    // Two Normal pieces of unfixed colour, one of fixed colour; the rest blocked.
    std::string panels = "[0,0,0";
    for (int i = 3; i < 81; ++i) panels += ",2";
    panels += "]";
    // Colour 0 leaves a cell open and cell 2 gets the fixed colour 3, so only cells 0 and 1 may
    // take an item.
    PutLevel("900", WithPanels(panels, R"(, "colors": )" + FillWith(0, 2, 3)));
    GameManager::s_bReadyItem[0] = true;
    GameManager::s_bReadyItem[2] = true;
    Read(900);
    std::map<int, int> kinds;
    for (int x = 0; x < 3; ++x) kinds[stage->GetBoard(x, 0)->GetPDType()] += 1;
    EXPECT_EQ(kinds, (std::map<int, int>{{PIECE_BOMB, 1}, {PIECE_RAINBOW, 1}, {PIECE_NORMAL, 1}}));
    EXPECT_EQ(stage->GetBoard(2, 0)->GetPDType(), PIECE_NORMAL);  // its colour is fixed
    for (int x = 0; x < 2; ++x) {
        Board* cell = stage->GetBoard(x, 0);
        if (cell->GetPDType() == PIECE_RAINBOW) {
            EXPECT_EQ(cell->GetColorIndex(), 0);
        } else {
            EXPECT_GE(cell->GetColorIndex(), 1);
        }
    }
    EXPECT_TRUE(stage->readyItemsPlaced);
    for (bool chosen : GameManager::s_bReadyItem) EXPECT_FALSE(chosen);
    ExpectConsistent();
}

TEST_F(ReadyItemTest, WithoutNormalPiecesNothingIsPlacedAndTheChoiceIsCleared) {
    GameManager::s_bReadyItem[1] = true;
    // Only cell 0 is not blocked, and it holds no normal piece to replace. The choice is cleared
    // all the same, so it is not carried into a later level.
    PutLevel("900", WithPanels(FillWith(2, 0, 0), R"(, "pieces": )" + Fill(9)));
    Read(900);
    EXPECT_FALSE(stage->readyItemsPlaced);
    EXPECT_FALSE(GameManager::s_bReadyItem[1]);
}

// ---- Levels of several stages ----------------------------------------------------------------------

class MultiStageTest : public ptest::EngineTest {
protected:
    void TearDown() override {
        driver.reset();
        ptest::EngineTest::TearDown();
    }
    GameManager* Open(int level) {
        driver = powertest::OpenLevelFile(scene(), level);
        return driver->controller();
    }
    void Put(const std::string& name, const std::string& json) {
        env().putFile("/assets/level/" + name + ".lv", powertest::ScrambledLevel(json));
    }
    std::string Stage(int next, int moves, int star, const std::string& goal) {
        // A nextDir of 0 ends the level; another value says on which side the next stage lies,
        // such as 1 for above and 4 for the right. The three star thresholds are 1, 2 and 3 times
        // star.
        return R"({"version": 3, "nextDir": )" + std::to_string(next) + R"(, "moves": [)" +
               std::to_string(moves) + R"(], "starscore": [)" + std::to_string(star) + "," +
               std::to_string(2 * star) + "," + std::to_string(3 * star) + R"(], "mission": [)" + goal + R"(],
               "prob": {"hard": [1, 1, 1, 1, 1, 0]}, "spawn": {"default": [1,1,1,1,1,1,1,1,1]}})";
    }

    std::unique_ptr<ptest::PlayDriver> driver;
    powertest::FailedLoadCounter failed;
};

TEST_F(MultiStageTest, StagesAddTheirMovesThresholdsAndGoals) {
    Put("901", Stage(1, 10, 100, R"({"type": 0, "image": 1, "count": 10})"));
    Put("901_1", Stage(4, 12, 200, R"({"type": 0, "image": 1, "count": 10})"));
    Put("901_2", Stage(0, 14, 300, R"({"type": 8, "image": 1, "count": 3})"));
    GameManager* gm = Open(901);
    EXPECT_EQ(failed.count, 0);
    ASSERT_EQ(gm->stageCount, 3);
    // Moves add up as 10 + 12 + 14. Thresholds are summed star by star: 100 + 200 + 300 for the
    // first and 300 + 600 + 900 for the third.
    EXPECT_EQ(gm->totalMove, 36);
    EXPECT_EQ(gm->starScore[0], 600);
    EXPECT_EQ(gm->starScore[2], 1800);
    // The panel merges the two stages' equal goals into one icon.
    EXPECT_EQ(gm->missionPanel->count, 2);
    EXPECT_EQ(gm->missionPanel->target[0], 20);
    EXPECT_EQ(gm->stages[0]->mission->target[0], 10);
    // Stage 1 sits above stage 0, stage 2 to the right of stage 1.
    EXPECT_FLOAT_EQ(gm->stages[1]->getPosition().y, gm->stages[0]->getPosition().y + 315.0f);
    EXPECT_FLOAT_EQ(gm->stages[2]->getPosition().x, gm->stages[1]->getPosition().x + 320.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gm->stages[i]->stageIndex, i);
        EXPECT_TRUE(BoardInvariant::Check(gm->stages[i], BoardCheck::Consistent).empty());
    }
}

TEST_F(MultiStageTest, AHugeRepeatedGoalAddsUpWithoutWrapping) {
    // Many copies of one goal in each of four stages.
    std::string goals;
    const int copies = 10000;
    // The goals name no image, which reads as 0; the later AddMission with image 0 therefore lands
    // on the same goal.
    for (int i = 0; i < copies; ++i) goals += std::string(i ? "," : "") + R"({"type":0,"count":9999})";
    Put("905", Stage(1, 10, 100, goals));
    Put("905_1", Stage(4, 10, 100, goals));
    Put("905_2", Stage(1, 10, 100, goals));
    Put("905_3", Stage(0, 10, 100, goals));
    GameManager* gm = Open(905);
    ASSERT_EQ(gm->stageCount, 4);
    ASSERT_EQ(gm->missionPanel->count, 1);
    // The sum is 399,960,000, which still fits an int. It is worked out in 64 bits so that the
    // expected value cannot wrap by itself.
    const int64_t sum = int64_t{4} * copies * 9999;
    EXPECT_EQ(gm->missionPanel->target[0], sum);
    EXPECT_EQ(gm->missionPanel->remain[0], sum);
    // Past the int range the goal stays at its top instead of turning negative.
    gm->missionPanel->AddMission(0, 0, 2147483647);
    EXPECT_EQ(gm->missionPanel->target[0], 2147483647);
    EXPECT_EQ(gm->missionPanel->remain[0], 2147483647);
}

TEST_F(MultiStageTest, AFourthStageThatNamesAnotherIsTheLast) {
    // All four files ask for a following stage, and there is no 902_4. No load fails, because the
    // level stops at four stages before looking for it.
    for (const char* name : {"902", "902_1", "902_2", "902_3"}) Put(name, Stage(2, 5, 100, ""));
    GameManager* gm = Open(902);
    EXPECT_EQ(gm->stageCount, 4);
    EXPECT_EQ(gm->totalMove, 20);
    EXPECT_EQ(failed.count, 0);
}

TEST_F(MultiStageTest, AMissingLaterStageFailsTheLoad) {
    Put("903", Stage(2, 5, 100, ""));
    GameManager* gm = Open(903);
    // The stage that the first file asks for is included in the count even though its file fails
    // to load, so the count is 2 with only one file present.
    EXPECT_EQ(gm->stageCount, 2);
    EXPECT_EQ(failed.count, 1);
}

TEST_F(MultiStageTest, ReadyItemsGoToTheFirstStageOnly) {
    Put("904", Stage(1, 5, 100, ""));
    Put("904_1", Stage(0, 5, 100, ""));
    GameManager::s_bReadyItem[0] = true;
    GameManager* gm = Open(904);
    // This fixture does not clear the static choices in its TearDown, so the test does it by hand.
    GameManager::s_bReadyItem[0] = false;
    auto bombs = [](GameStage* s) {
        int n = 0;
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) n += s->GetBoard(x, y)->GetPDType() == PIECE_BOMB ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(bombs(gm->stages[0]), 1);
    EXPECT_EQ(bombs(gm->stages[1]), 0);
}

}  // namespace
