/*
 * Keeps the goals in parallel arrays: slot n of kind, image, target and current describes one
 * goal, and only slots below count are in use. Progress is made through
 * GetCollectIndexAndSetCurrentCount, which stops at the target. The monkey and treasure getters go
 * through separate index fields, where -1 means no such goal.
 */
#include "puzzle/StageMission.h"

#include "puzzle/PuzzleTypes.h"

bool StageMission::AddMission(int k, int i, int t) {
    if (count >= kMaxGoals) return false;
    kind[count] = k;
    image[count] = i;
    target[count] = t;
    current[count] = 0;
    ++count;
    return true;
}

int StageMission::GetCollectIndex(int k, int i) const {
    for (int n = 0; n < count; ++n) {
        if (kind[n] == k && image[n] == i) return n;
    }
    return -1;
}

// With target 3 and current 2, a call makes current 3 and returns the slot; the next call returns
// -1. Each success also raises missionWaitCount, which EndMissionWait lowers again.
int StageMission::GetCollectIndexAndSetCurrentCount(int k, int i) {
    int n = GetCollectIndex(k, i);
    if (n < 0 || current[n] >= target[n]) return -1;
    current[n] += 1;
    missionWaitCount += 1;
    return n;
}

// Raising a target reopens a finished goal: 3 of 3 becomes 3 of 5 with n = 2, and IsMissionClear
// turns false.
void StageMission::AddCollect(int index, int n) {
    if (IsGoal(index)) target[index] += n;
}

int StageMission::GetCollectMonkey() const { return IsGoal(monkeyGoalIndex) ? target[monkeyGoalIndex] : 0; }
int StageMission::GetCurrentMonkey() const { return IsGoal(monkeyGoalIndex) ? current[monkeyGoalIndex] : 0; }

int StageMission::GetCollectTreasure(int t) const {
    if (t < 0 || t > 3 || !IsGoal(treasureGoalIndex[t])) return 0;
    return target[treasureGoalIndex[t]];
}

int StageMission::GetCurrentTreasure(int t) const {
    if (t < 0 || t > 3 || !IsGoal(treasureGoalIndex[t])) return 0;
    return current[treasureGoalIndex[t]];
}

void StageMission::UpdateMission() {
    for (int index : treasureGoalIndex) {
        if (index >= 0) treasureMission = true;
    }
}

bool StageMission::IsBottleMission() const {
    for (int n = 0; n < count; ++n) {
        if (kind[n] == MISSION_BOTTLE) return true;
    }
    return false;
}

bool StageMission::IsMissionClear() const {
    for (int n = 0; n < count; ++n) {
        if (current[n] < target[n]) return false;
    }
    return true;
}
