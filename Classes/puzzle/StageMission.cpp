#include "puzzle/StageMission.h"

#include "puzzle/PuzzleTypes.h"

bool StageMission::AddMission(int goalKind, int goalImage, int goalTarget) {
    if (count >= kMaxGoals) return false;
    kind[count] = goalKind;
    image[count] = goalImage;
    target[count] = goalTarget;
    current[count] = 0;
    count += 1;
    return true;
}

int StageMission::GetCollectIndex(int goalKind, int goalImage) const {
    for (int i = 0; i < count; ++i) {
        if (kind[i] == goalKind && image[i] == goalImage) return i;
    }
    return -1;
}

int StageMission::GetCollectIndexAndSetCurrentCount(int goalKind, int goalImage) {
    int i = GetCollectIndex(goalKind, goalImage);
    if (i < 0 || current[i] >= target[i]) return -1;
    current[i] += 1;
    missionWaitCount += 1;
    return i;
}

void StageMission::AddCollect(int index, int n) {
    if (index >= 0 && index < count) target[index] += n;
}

// A wait that was never counted must not make the count negative: the stage would never end.
void StageMission::EndMissionWait() {
    if (missionWaitCount > 0) missionWaitCount -= 1;
}

int StageMission::GetCollectMonkey() const { return monkeyGoalIndex >= 0 ? target[monkeyGoalIndex] : 0; }
int StageMission::GetCurrentMonkey() const { return monkeyGoalIndex >= 0 ? current[monkeyGoalIndex] : 0; }

int StageMission::GetCollectTreasure(int t) const {
    if (t < 0 || t > 3 || treasureGoalIndex[t] < 0) return 0;
    return target[treasureGoalIndex[t]];
}

int StageMission::GetCurrentTreasure(int t) const {
    if (t < 0 || t > 3 || treasureGoalIndex[t] < 0) return 0;
    return current[treasureGoalIndex[t]];
}

void StageMission::UpdateMission() {
    treasureMission = false;
    for (int index : treasureGoalIndex) treasureMission = treasureMission || index >= 0;
}

bool StageMission::IsBottleMission() const {
    for (int i = 0; i < count; ++i) {
        if (kind[i] == MISSION_BOTTLE) return true;
    }
    return false;
}

bool StageMission::IsMissionClear() const {
    for (int i = 0; i < count; ++i) {
        if (current[i] < target[i]) return false;
    }
    return true;
}
