#pragma once
// The goal panel of the heads-up display: one entry per goal of the level (equal goals of several
// stages share one entry) with its target, the collects started and the count still shown. The
// goal icons come with the board effects' collect views; until then the panel keeps the counts.
//
// Thread rules: main thread only.
#include "engine/core/Node.h"

class Mission : public engine::Node {
public:
    static constexpr int kMaxGoals = 4;

    // Kinds above 14 are ignored; an equal goal adds to the shown one; a fifth goal is ignored.
    void AddMission(int kind, int image, int target);
    int GetCollectIndex(int kind, int image) const;
    // Starts one collect of the first goal of that kind and image; -1 when none or complete.
    int GetCollectIndexAndSetCurrentCount(int kind, int image);
    // Where collected pieces fly to, in world space.
    engine::Vec2 GetTargetPosition(int index);
    // A collect has arrived: one fewer to show (never below 0).
    void Collect(int index);
    void AddCollect(int index, int n);
    void UpdateMission();

    engine::Vec2 targetPos;
    int count = 0;
    int kind[kMaxGoals] = {-1, -1, -1, -1};
    int target[kMaxGoals] = {0, 0, 0, 0};
    int current[kMaxGoals] = {0, 0, 0, 0};
    int remain[kMaxGoals] = {0, 0, 0, 0};
    int image[kMaxGoals] = {0, 0, 0, 0};
};
