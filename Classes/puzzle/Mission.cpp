/*
 * Keeps up to four goals in parallel arrays, where one index names a goal's kind, image, counts
 * and icon. A collect is counted twice: GetCollectIndexAndSetCurrentCount reserves it at the start
 * and gives the index, GetTargetPosition turns that index into a place to fly to, and Collect
 * lowers the shown count on landing. Because current runs ahead of remain, collects still in
 * flight are not handed out again.
 */
#include "puzzle/Mission.h"

#include <algorithm>
#include <string>

#include "data/DataMgr.h"
#include "data/Saturate.h"
#include "play/CollectSpr.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleTypes.h"

namespace {

// Icon positions around the panel's centre by the number of goals shown.
constexpr float kLayout[4][4][2] = {
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{-15, 0}, {15, 0}, {0, 0}, {0, 0}},
    {{-15, 15}, {15, 15}, {0, -10}, {0, 0}},
    {{-15, 15}, {15, 15}, {-15, -10}, {15, -10}},
};

// The fallback also covers a null name, from which a std::string must not be built.
std::string IconFile(int kind, int image) {
    const char* name = g_pDataMgr ? g_pDataMgr->GetMissionSpriteFileName(kind, image) : nullptr;
    return name ? name : "unknownp.png";
}

}  // namespace

Mission::Mission() { init(); }
Mission::~Mission() = default;

void Mission::AddMission(int k, int i, int t) {
    if (k < MISSION_COLOR || k > MISSION_BOTTLE) return;
    int n = GetCollectIndex(k, i);
    if (n >= 0) {
        // A level file may repeat a goal any number of times.
        target[n] = AddSaturated(target[n], t);
        remain[n] = AddSaturated(remain[n], t);
    } else {
        if (count >= kMaxGoals) return;
        n = count++;
        kind[n] = k;
        image[n] = i;
        target[n] = t;
        remain[n] = t;
        auto* icon = new CollectSpr(IconFile(k, i).c_str(), k);
        icon->setPosition(48.0f * static_cast<float>(n), 0.0f);
        icons[n] = icon;
        // Earlier goals get the higher z-order, 4 down to 1, so they draw in front where icons
        // overlap.
        puzzle::AdoptChild(this, icon, kMaxGoals - n);
    }
    ShowCount(n);
    LayoutIcons();
}

int Mission::GetCollectIndex(int k, int i) const {
    for (int n = 0; n < count; ++n) {
        if (kind[n] == k && image[n] == i) return n;
    }
    return -1;
}

int Mission::GetCollectIndexAndSetCurrentCount(int k, int i) {
    int n = GetCollectIndex(k, i);
    // With a target of 3, three calls return the index and the fourth returns -1, whatever has
    // landed so far.
    if (n < 0 || current[n] >= target[n]) return -1;
    current[n] += 1;
    return n;
}

engine::Vec2& Mission::GetTargetPosition(int index) {
    engine::Vec2 local = IsGoal(index) ? icons[index]->getPosition() : engine::Vec2(0.0f, 0.0f);
    targetPos = convertToWorldSpace(local);
    return targetPos;
}

void Mission::Collect(int index) {
    if (!IsGoal(index)) return;
    remain[index] = std::max(remain[index] - 1, 0);
    ShowCount(index);
    icons[index]->AnimateGain(false);
}

void Mission::AddCollect(int index, int n) {
    if (!IsGoal(index)) return;
    target[index] += n;
    remain[index] = std::max(remain[index] + n, 0);
    ShowCount(index);
    icons[index]->AnimateGain(true);
}

void Mission::UpdateMission() {
    for (int n = 0; n < count; ++n) ShowCount(n);
}

void Mission::LayoutIcons() {
    const engine::Size& size = getContentSize();
    float cx = size.width / 2.0f;
    float cy = size.height / 2.0f;
    for (int n = 0; n < count; ++n) {
        // The goal count chooses the row: with three goals the third icon sits 10 below the
        // centre. The loop body does not run at count 0, so row -1 is not read.
        const float* at = kLayout[count - 1][n];
        icons[n]->setPosition(cx + at[0], cy + at[1]);
    }
}

void Mission::ShowCount(int index) { icons[index]->SetRemainCount(remain[index], target[index]); }
