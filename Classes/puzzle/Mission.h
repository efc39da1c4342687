#pragma once
// The heads-up goal panel of a level: one icon with a remaining count per goal, across all stages
// of the level (a goal of the same kind and image in a later stage adds to the existing icon), at
// most four. Collects fly to an icon's position; the panel counts the started collects (current)
// and the landed ones (remain, as displayed).
//
// Ownership: an engine node, a child of the play controller's HUD; the icons are its children.
// Thread rules: main thread only.
#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

class CollectSpr;

class Mission : public engine::Node {
public:
    static constexpr int kMaxGoals = 4;

    Mission();
    ~Mission() override;

    // Kinds outside 0..14 are ignored; an existing kind and image grows by target; a fifth goal is
    // ignored. Lays the icons out again.
    void AddMission(int kind, int image, int target);
    int GetCollectIndex(int kind, int image) const;
    // Counts one started collect of the first such goal and returns its index; -1 (nothing
    // changed) when all its collects have started or there is none.
    int GetCollectIndexAndSetCurrentCount(int kind, int image);
    // The icon's world position; overwritten by the next call. The origin of the panel for an
    // index without a goal.
    engine::Vec2& GetTargetPosition(int index);
    // One collect landed: remain falls by one, never below 0; the icon pulses.
    void Collect(int index);
    // The goal's target grows by n (its remain too, never below 0); the icon pulses slowly.
    void AddCollect(int index, int n);
    // Every icon shows its remain against its target.
    void UpdateMission();

    engine::Vec2 targetPos;
    int count = 0;
    int kind[kMaxGoals] = {-1, -1, -1, -1};
    int target[kMaxGoals] = {0, 0, 0, 0};
    int current[kMaxGoals] = {0, 0, 0, 0};
    int remain[kMaxGoals] = {0, 0, 0, 0};
    int image[kMaxGoals] = {0, 0, 0, 0};
    CollectSpr* icons[kMaxGoals] = {nullptr, nullptr, nullptr, nullptr};

private:
    bool IsGoal(int index) const { return index >= 0 && index < count; }
    void LayoutIcons();
    // The icon shows remain against target.
    void ShowCount(int index);
};
