// Goals: the stage's record and the goal panel, every goal kind counted from its board event, the
// flying icons and the waits they hold, points with their labels, stars, and combo points.
#include "puzzle/Mission.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "play/CollectSpr.h"
#include "puzzle/Board.h"
#include "puzzle/GameManager.h"
#include "puzzle/GamePiece.h"
#include "puzzle/GameStage.h"
#include "puzzle/Gauge.h"
#include "puzzle/PieceDef.h"
#include "puzzle/StageMission.h"
#include "support/BoardFixtureStage.h"

namespace {

// ---- The stage's record --------------------------------------------------------------------------

TEST(StageMissionTest, KeepsFourGoalsAndCountsEachUpToItsTarget) {
    StageMission m;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(m.AddMission(MISSION_COLOR, i + 1, 2));
    EXPECT_FALSE(m.AddMission(MISSION_ROCK, 1, 2));
    EXPECT_EQ(m.count, 4);
    EXPECT_EQ(m.GetCollectIndex(MISSION_ROCK, 1), -1);
    EXPECT_EQ(m.GetCollectIndex(MISSION_COLOR, 3), 2);

    // A counting call returns the goal's index, raises its current count by one and opens one
    // wait. With a target of 2, two calls bring both the count and the waits to 2.
    EXPECT_EQ(m.GetCollectIndexAndSetCurrentCount(MISSION_COLOR, 3), 2);
    EXPECT_EQ(m.GetCollectIndexAndSetCurrentCount(MISSION_COLOR, 3), 2);
    EXPECT_EQ(m.GetMissionWaitCount(), 2);
    // Complete: nothing changes.
    EXPECT_EQ(m.GetCollectIndexAndSetCurrentCount(MISSION_COLOR, 3), -1);
    EXPECT_EQ(m.current[2], 2);
    EXPECT_EQ(m.GetMissionWaitCount(), 2);
    EXPECT_EQ(m.GetCollectIndexAndSetCurrentCount(MISSION_SHADE, 1), -1);

    m.AddCollect(2, 3);
    EXPECT_EQ(m.target[2], 5);
    m.AddCollect(7, 3);  // no such goal: nothing
    // Two waits are open but three are ended, so the last call shows that the count stops at 0
    // instead of going to -1.
    m.EndMissionWait();
    m.EndMissionWait();
    m.EndMissionWait();
    EXPECT_EQ(m.GetMissionWaitCount(), 0);
    EXPECT_FALSE(m.IsMissionClear());
}

TEST(StageMissionTest, MonkeyAndTreasureQueriesAnswerZeroWithoutTheirGoal) {
    StageMission m;
    EXPECT_EQ(m.GetCollectMonkey(), 0);
    EXPECT_EQ(m.GetCurrentMonkey(), 0);
    EXPECT_EQ(m.GetCollectTreasure(1), 0);
    EXPECT_EQ(m.GetCollectTreasure(9), 0);
    m.UpdateMission();
    EXPECT_FALSE(m.IsTreasureMission());
    m.AddMission(MISSION_TREASURE, PIECE_TREASURE_2, 3);
    // Treasure numbers count from 0, so 1 means PIECE_TREASURE_2. The entry holds the slot of its
    // goal, and GetCollectTreasure(1) follows it to slot 0 and returns the target of 3.
    m.treasureGoalIndex[1] = 0;
    m.AddMission(MISSION_BOTTLE, 1, 2);
    m.UpdateMission();
    EXPECT_TRUE(m.IsTreasureMission());
    EXPECT_TRUE(m.IsBottleMission());
    EXPECT_EQ(m.GetCollectTreasure(1), 3);
}

// ---- The goal panel ------------------------------------------------------------------------------

class MissionPanelTest : public ptest::EngineTest {
protected:
    void SetUp() override {
        ptest::EngineTest::SetUp();
        panel = new Mission();
        scene()->addChild(panel);
        // The scene takes its own reference in addChild, so this drops the one from new and leaves
        // the scene as owner. The member is then a plain pointer that must not be released again.
        panel->release();
    }
    Mission* panel = nullptr;
};

TEST_F(MissionPanelTest, EqualGoalsOfTwoStagesShareOneIcon) {
    panel->AddMission(MISSION_COLOR, 1, 10);
    panel->AddMission(MISSION_COLOR, 1, 10);
    EXPECT_EQ(panel->count, 1);
    EXPECT_EQ(panel->target[0], 20);
    EXPECT_EQ(panel->remain[0], 20);
    panel->AddMission(15, 1, 3);  // not a goal kind
    EXPECT_EQ(panel->count, 1);
    for (int i = 2; i <= 5; ++i) panel->AddMission(MISSION_COLOR, i, 1);
    EXPECT_EQ(panel->count, 4);
}

TEST_F(MissionPanelTest, CollectNeverShowsLessThanZero) {
    panel->AddMission(MISSION_ROCK, 1, 1);
    panel->Collect(0);
    panel->Collect(0);
    EXPECT_EQ(panel->remain[0], 0);
    // Raising the goal by 2 moves both numbers: the target goes from 1 to 3 and the remainder from
    // 0 to 2. The surplus collect before it left no debt behind, or the remainder would be 1.
    panel->AddCollect(0, 2);
    EXPECT_EQ(panel->target[0], 3);
    EXPECT_EQ(panel->remain[0], 2);
    EXPECT_EQ(panel->GetCollectIndexAndSetCurrentCount(MISSION_ROCK, 1), 0);
    panel->Collect(3);  // no such goal
}

TEST_F(MissionPanelTest, IconsAreLaidOutByTheirNumber) {
    // Positions are relative to the panel and depend on the final number of goals, not only on the
    // slot: the third icon is centred below the others when there are three and moves left when
    // there are four. Icons already placed must therefore move when another goal is added.
    struct Row {
        int goals;
        float at[4][2];
    } rows[] = {{1, {{0, 0}}},
                {2, {{-15, 0}, {15, 0}}},
                {3, {{-15, 15}, {15, 15}, {0, -10}}},
                {4, {{-15, 15}, {15, 15}, {-15, -10}, {15, -10}}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.goals);
        // The scene holds the only reference, so taking the panel off it destroys the panel, and
        // the pointer has to be replaced before its next use.
        panel->removeFromParentAndCleanup(true);
        panel = new Mission();
        scene()->addChild(panel);
        panel->release();
        for (int i = 0; i < r.goals; ++i) panel->AddMission(MISSION_COLOR, i + 1, 5);
        for (int i = 0; i < r.goals; ++i) {
            EXPECT_FLOAT_EQ(panel->icons[i]->getPosition().x, r.at[i][0]);
            EXPECT_FLOAT_EQ(panel->icons[i]->getPosition().y, r.at[i][1]);
            EXPECT_EQ(panel->icons[i]->getLocalZOrder(), 4 - i);
        }
    }
}

// ---- Goal counting on the board ------------------------------------------------------------------

class GoalTest : public ptest::StageTest {
protected:
    // A board with an empty goal panel (the controller's own level left its goals on it).
    void Fresh(const std::string& text) {
        Load(text);
        // Counted goals reach the panel through manager->missionPanel, so the new panel has to be
        // stored there as well as added as a child.
        manager->missionPanel->removeFromParentAndCleanup(true);
        manager->missionPanel = new Mission();
        manager->addChild(manager->missionPanel);
        manager->missionPanel->release();
    }
    // The goal on the stage and the panel.
    void Goal(int kind, int image, int target) {
        // The two records run in opposite directions: the stage counts up in current, the panel
        // counts down in remain. Both need the goal, because a collect that the panel does not
        // know ends its wait without an icon.
        stage->mission->AddMission(kind, image, target);
        manager->missionPanel->AddMission(kind, image, target);
    }
    int Current(int kind, int image) {
        // GetCollectIndex only looks the goal up, while GetCollectIndexAndSetCurrentCount also
        // counts, so this helper can be polled every frame without changing the result. A missing
        // goal gives -1, which cannot be mistaken for a count of 0.
        int goal = stage->mission->GetCollectIndex(kind, image);
        return goal < 0 ? -1 : stage->mission->current[goal];
    }
    int Remain(int kind, int image) {
        int goal = manager->missionPanel->GetCollectIndex(kind, image);
        return goal < 0 ? -1 : manager->missionPanel->remain[goal];
    }
};

struct GoalCase {
    const char* name;
    const char* token;  // at (4, 4), Blocked around it
    int kind;
    int image;
    std::function<void(GameStage*, Board*)> event;
};

TEST_F(GoalTest, EachGoalKindCountsItsBoardEvent) {
    auto hit = [](GameStage*, Board* cell) { cell->Hit(false); };
    const GoalCase cases[] = {
        {"a coloured piece", "3", MISSION_COLOR, 3, hit},
        {"a chameleon in its colour", "c5", MISSION_COLOR, 5, hit},
        {"a line piece used", "h2", MISSION_SPECIAL, 1, hit},
        {"a bomb used", "b2", MISSION_SPECIAL, 6, hit},
        {"a cross used", "x2", MISSION_SPECIAL, 10, hit},
        {"shade under a piece", "3*1", MISSION_SHADE, 1, hit},
        {"shade of an empty cell", ".*2", MISSION_SHADE, 1, hit},
        {"frost", "F13", MISSION_FROST, 1, hit},
        {"a cage", "C13", MISSION_CAGE, 1, hit},
        {"a rock", "R1", MISSION_ROCK, 1, hit},
        {"a skull", "S1", MISSION_SKULL, 1, hit},
        {"a cookie", "k", MISSION_COOKIE, 1, hit},
        {"a spiral", "s", MISSION_SPIRAL, 1, hit},
        {"a monkey", "m2", MISSION_MONKEY, 1, hit},
        {"a bottle", "w2", MISSION_BOTTLE, 1, hit},
        {"gold laid", "3", MISSION_GOLD, 1, [](GameStage*, Board* cell) { cell->CreateGoldItem(0.0f); }},
        {"a treasure on its goal cell", "u3", MISSION_TREASURE, PIECE_TREASURE_3,
         [](GameStage* s, Board* cell) {
             cell->SetTreasureGoal(true);
             s->treasureGoalBoards.push_back(cell);
             EXPECT_TRUE(s->IsCollectTreasure());
         }},
        {"a hidden object", ".", MISSION_HIDDEN, 1,
         [](GameStage* s, Board* cell) { s->CollectHidden(cell); }},
    };
    for (const GoalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(ptest::SingleCellBoard(c.token));
        Goal(c.kind, c.image, 5);
        c.event(stage, At(4, 4));
        // This check comes before the one on the waits because the wait count is also 0 before
        // anything is counted; asked first, the later check would pass at once. The remainder is
        // read last, when 5 - 1 = 4 has reached the panel.
        EXPECT_TRUE(FramesUntil([&] { return Current(c.kind, c.image) == 1; }, 60));
        // The icon lands on the panel within its flight, and the stage stops waiting for it.
        EXPECT_TRUE(FramesUntil([&] { return stage->mission->GetMissionWaitCount() == 0; }, 240));
        EXPECT_EQ(Remain(c.kind, c.image), 4);
    }
}

TEST_F(GoalTest, GoldCountsAtOnceWithoutAnIcon) {
    Fresh(ptest::SingleCellBoard("3"));
    Goal(MISSION_GOLD, 1, 3);
    size_t children = manager->getChildrenCount();
    // No frame is run after this call, so the checks below see what it does on the spot: the stage
    // goes to 1, the panel from 3 to 2, and no wait is left open.
    At(4, 4)->StartCreateGoldItem();
    EXPECT_EQ(Current(MISSION_GOLD, 1), 1);
    EXPECT_EQ(stage->mission->GetMissionWaitCount(), 0);
    EXPECT_EQ(Remain(MISSION_GOLD, 1), 2);
    EXPECT_GE(manager->getChildrenCount(), children);  // only the floating gold figure
}

TEST_F(GoalTest, ACollectThePanelRefusesEndsTheWaitAtOnce) {
    Fresh(ptest::SingleCellBoard("3"));
    stage->mission->AddMission(MISSION_COLOR, 3, 5);  // on the stage only
    // The stage counts the piece, but the panel has no icon for it to fly to. The wait has to end
    // here, since no landing icon would end it later.
    At(4, 4)->Hit(false);
    Frames(20);
    EXPECT_EQ(Current(MISSION_COLOR, 3), 1);
    EXPECT_EQ(stage->mission->GetMissionWaitCount(), 0);
}

TEST_F(GoalTest, ACompleteGoalCountsNothingMore) {
    Fresh(ptest::UniformBoard("#"));
    Goal(MISSION_SHADE, 1, 1);
    // CollectType is called directly, so the blocked board needs no shade. The first call
    // completes the goal and opens one wait; the second finds it complete and opens none.
    stage->CollectType(At(0, 0), MISSION_SHADE, 1);
    stage->CollectType(At(1, 0), MISSION_SHADE, 1);
    EXPECT_EQ(Current(MISSION_SHADE, 1), 1);
    EXPECT_EQ(stage->mission->GetMissionWaitCount(), 1);
    EXPECT_TRUE(FramesUntil([&] { return stage->mission->GetMissionWaitCount() == 0; }, 240));
    EXPECT_TRUE(stage->mission->IsMissionClear());
}

TEST_F(GoalTest, NewObstaclesRaiseOnlyAnUnfinishedGoal) {
    Fresh(ptest::UniformBoard("#"));
    Goal(MISSION_SPIRAL, 1, 2);
    stage->AddMissionCount(MISSION_SPIRAL, 3);
    EXPECT_EQ(stage->mission->target[0], 5);
    EXPECT_EQ(manager->missionPanel->target[0], 5);
    // Setting the count to the target completes the goal, and the same call then leaves the target
    // at 5 instead of 8.
    stage->mission->current[0] = 5;
    stage->AddMissionCount(MISSION_SPIRAL, 3);
    EXPECT_EQ(stage->mission->target[0], 5);
    stage->AddMissionCount(MISSION_COOKIE, 3);  // no such goal
}

TEST_F(GoalTest, ATreasureWithoutItsGoalIsRemovedWithoutAnIcon) {
    Fresh(ptest::SingleCellBoard("u1"));
    At(4, 4)->SetTreasureGoal(true);
    stage->treasureGoalBoards.push_back(At(4, 4));
    // True means that a treasure was taken from a goal cell. No goal counts it, so no wait opens,
    // yet the piece still leaves, and once the cell is empty the same question answers false.
    EXPECT_TRUE(stage->IsCollectTreasure());
    EXPECT_EQ(stage->mission->GetMissionWaitCount(), 0);
    Frames(5);
    EXPECT_FALSE(At(4, 4)->IsFilled());
    EXPECT_FALSE(stage->IsCollectTreasure());
}

TEST_F(GoalTest, TreasuresMaySpawnWhileTheGoalNeedsMore) {
    Fresh(ptest::SingleCellBoard("u2"));
    stage->mission->AddMission(MISSION_TREASURE, PIECE_TREASURE_2, 2);
    stage->mission->treasureGoalIndex[1] = 0;
    EXPECT_EQ(stage->GetTreasurePieceTotalCount(), 1);
    // The treasure on the board counts towards the goal: 0 collected + 1 on the board is less than
    // 2, so another may come. With one collected the sum is 2 and no more are needed. Treasure 0
    // has no goal and 7 no entry, so both answer false.
    EXPECT_TRUE(stage->IsSpawnTrusere(1));
    stage->mission->current[0] = 1;
    EXPECT_FALSE(stage->IsSpawnTrusere(1));
    EXPECT_FALSE(stage->IsSpawnTrusere(0));
    EXPECT_FALSE(stage->IsSpawnTrusere(7));
}

// ---- Score ---------------------------------------------------------------------------------------

class ScoreTest : public ptest::StageTest {};

TEST_F(ScoreTest, PointsCountOnlyOnTheCurrentStageAndOnlyAboveZero) {
    Load(ptest::UniformBoard("#"));
    manager->levelScore = 0;
    stage->IncreaseScoreStage(50, &At(0, 0)->pt, 1);
    stage->IncreaseScoreStage(0, &At(0, 0)->pt, 1);
    stage->IncreaseScoreStage(-20, &At(0, 0)->pt, 1);
    EXPECT_EQ(manager->levelScore, 50);
    // With no current stage the points of this stage are dropped. The pointer is put back for the
    // gold, which adds 100 and takes the score from 50 to 150.
    manager->curStage = nullptr;
    stage->IncreaseScoreStage(50, &At(0, 0)->pt, 1);
    EXPECT_EQ(manager->levelScore, 50);
    manager->curStage = stage;
    stage->IncreaseGoldScoreStage(&At(0, 0)->pt);
    EXPECT_EQ(manager->levelScore, 150);
}

TEST_F(ScoreTest, LabelColoursFollowThePieceColour) {
    struct Row {
        int colour;
        unsigned char r, g, b;
    } rows[] = {
        {4, 100, 200, 255}, {1, 240, 40, 40}, {0, 255, 255, 255}, {7, 255, 255, 255}, {-1, 255, 255, 255}};
    for (const Row& row : rows) {
        const stRGBA& c = GameStage::GetScoreColor(row.colour);
        EXPECT_EQ(c.r, row.r) << row.colour;
        EXPECT_EQ(c.g, row.g) << row.colour;
        EXPECT_EQ(c.b, row.b) << row.colour;
    }
}

TEST_F(ScoreTest, StarsAreAwardedOnceEachUpToTheScoreReached) {
    Load(ptest::UniformBoard("#"));
    manager->levelScore = 0;
    int thresholds[3] = {100, 200, 300};
    for (int i = 0; i < 3; ++i) manager->starScore[i] = thresholds[i];
    manager->gauge->InitGaugeScore(thresholds);
    manager->IncreaseScore(50);
    EXPECT_EQ(manager->GetStarCount(), 0);
    manager->IncreaseScore(150);  // exactly the second threshold: stars 1 and 2 together
    EXPECT_EQ(manager->GetStarCount(), 2);
    EXPECT_TRUE(manager->gauge->starShown[0]);
    EXPECT_TRUE(manager->gauge->starShown[1]);
    manager->IncreaseScore(500);
    EXPECT_EQ(manager->GetStarCount(), 3);
    EXPECT_EQ(manager->levelScore, 700);
}

TEST_F(ScoreTest, EachCascadeOfAMatchScoresThirtyMorePerCombo) {
    const char* board = R"(
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  1  1  1  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #
        #  #  #  #  #  #  #  #  #)";
    int scores[3] = {0, 0, 0};
    for (int combo = 1; combo <= 3; ++combo) {
        // The match uses up its pieces, so the board is loaded again for every combo. All other
        // cells are blocked, so no further match can add to the score.
        Load(board);
        manager->levelScore = 0;
        stage->combo = combo;
        GameStage::BoardList row, col;
        ASSERT_TRUE(stage->MatchCheck(GameStage::s_pPieceDef[PIECE_NORMAL], At(4, 4), &row, &col, false));
        Frames(30);
        scores[combo - 1] = manager->levelScore;
    }
    EXPECT_GT(scores[0], 0);
    EXPECT_EQ(scores[1] - scores[0], 30);
    EXPECT_EQ(scores[2] - scores[0], 60);
}

}  // namespace
