#pragma once
// A stage's goals (at most four) and their progress, and the number of collect animations still
// flying to the goal panel. A goal is its kind with its image (the colour for kind 0, the
// special-piece code + 1 for kind 1, the treasure kind for kind 4).
//
// Thread rules: main thread only.

class StageMission {
public:
    static constexpr int kMaxGoals = 4;

    StageMission() = default;
    virtual ~StageMission() = default;

    // Appends a goal with nothing collected; a fifth goal is ignored. Returns whether it was added.
    bool AddMission(int kind, int image, int target);
    // The index of the goal of that kind and image, -1 for none.
    int GetCollectIndex(int kind, int image) const;
    // Counts one collect of the first goal of that kind and image and one more flying animation;
    // returns its index, or -1 (nothing counted) when there is none or it is complete.
    int GetCollectIndexAndSetCurrentCount(int kind, int image);
    // Raises a goal's target by n. REQUIRES: 0 <= index < count.
    void AddCollect(int index, int n);
    void AddMissionWaitCount() { missionWaitCount += 1; }
    void EndMissionWait();
    int GetMissionWaitCount() const { return missionWaitCount; }
    int GetCollectMonkey() const;
    int GetCurrentMonkey() const;
    int GetCollectTreasure(int t) const;
    int GetCurrentTreasure(int t) const;
    void UpdateMission();
    bool IsTreasureMission() const { return treasureMission; }
    bool IsBottleMission() const;
    // Every goal has reached its target (also with no goal).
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
};
