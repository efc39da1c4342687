#include "puzzle/Mission.h"

#include <algorithm>

namespace {
constexpr int kLastGoalKind = 14;
}

void Mission::AddMission(int goalKind, int goalImage, int goalTarget) {
    if (goalKind > kLastGoalKind) return;
    int shown = GetCollectIndex(goalKind, goalImage);
    if (shown >= 0) {
        target[shown] += goalTarget;
        remain[shown] += goalTarget;
        return;
    }
    if (count >= kMaxGoals) return;
    kind[count] = goalKind;
    image[count] = goalImage;
    target[count] = goalTarget;
    remain[count] = goalTarget;
    current[count] = 0;
    count += 1;
}

int Mission::GetCollectIndex(int goalKind, int goalImage) const {
    for (int i = 0; i < count; ++i) {
        if (kind[i] == goalKind && image[i] == goalImage) return i;
    }
    return -1;
}

int Mission::GetCollectIndexAndSetCurrentCount(int goalKind, int goalImage) {
    int i = GetCollectIndex(goalKind, goalImage);
    if (i < 0 || current[i] >= target[i]) return -1;
    current[i] += 1;
    return i;
}

engine::Vec2 Mission::GetTargetPosition(int index) {
    static const engine::Vec2 kLayout[4][4] = {{{0, 0}},
                                               {{-15, 0}, {15, 0}},
                                               {{-15, 15}, {15, 15}, {0, -10}},
                                               {{-15, 15}, {15, 15}, {-15, -10}, {15, -10}}};
    engine::Vec2 local;
    if (count >= 1 && index >= 0 && index < count) local = kLayout[count - 1][index];
    targetPos = convertToWorldSpace(local);
    return targetPos;
}

void Mission::Collect(int index) {
    if (index < 0 || index >= count) return;
    remain[index] = std::max(remain[index] - 1, 0);
}

void Mission::AddCollect(int index, int n) {
    if (index < 0 || index >= count) return;
    target[index] += n;
    remain[index] = std::max(remain[index] + n, 0);
}

void Mission::UpdateMission() {}
