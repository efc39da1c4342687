#pragma once
// A stage's goals and their progress: up to four goals, each a kind (MissionKind) with an image
// (the colour for kind 0, the special-piece code + 1 for kind 1, the treasure kind 16..19 for
// kind 4), a target and a current count, plus the number of collect animations still flying to
// the goal panel. Filled by the level reader; counted by the stage.
//
// Ownership: one per stage, owned by the stage. Thread rules: main thread only.
class StageMission {
public:
    static constexpr int kMaxGoals = 4;

    StageMission() = default;
    virtual ~StageMission() = default;

    // Appends a goal with current 0 and returns true; a fifth goal is ignored (false).
    bool AddMission(int kind, int image, int target);
    // The index of the goal with that kind and image; -1 for none.
    int GetCollectIndex(int kind, int image) const;
    // For the first goal with that kind and image that is not complete: counts one collect and one
    // flying animation and returns its index. -1 (nothing changed) when complete or absent.
    int GetCollectIndexAndSetCurrentCount(int kind, int image);
    // Raises the target of goal `index` (nothing for an index without a goal).
    void AddCollect(int index, int n);
    void AddMissionWaitCount() { ++missionWaitCount; }
    void EndMissionWait() {
        if (missionWaitCount > 0) --missionWaitCount;
    }
    int GetMissionWaitCount() const { return missionWaitCount; }

    int GetCollectMonkey() const;
    int GetCurrentMonkey() const;
    // Target and current of the goal of treasure kind 16 + t; 0 without one.
    int GetCollectTreasure(int t) const;
    int GetCurrentTreasure(int t) const;
    // Once every goal is read: whether the stage has a treasure goal.
    void UpdateMission();
    bool IsTreasureMission() const { return treasureMission; }
    bool IsBottleMission() const;
    // Every goal's current count has reached its target (true without goals).
    bool IsMissionClear() const;

    int missionWaitCount = 0;
    int count = 0;
    int kind[kMaxGoals] = {-1, -1, -1, -1};
    int target[kMaxGoals] = {0, 0, 0, 0};
    int current[kMaxGoals] = {0, 0, 0, 0};
    int image[kMaxGoals] = {0, 0, 0, 0};
    int monkeyGoalIndex = -1;
    int treasureGoalIndex[4] = {-1, -1, -1, -1};
    int maxTreasureOnScreen = 0;
    int movePerTreasure = 0;
    int spawnTreasure = 0;
    bool treasureMission = false;

private:
    bool IsGoal(int index) const { return index >= 0 && index < count; }
};
