#pragma once
// The achievement table: one entry per achievement record, in ascending record number, each
// locked until unlocked in play or by the game services. Made by the data manager at start-up.
//
// Main thread only.
#include <map>

#include "data/ZoDataRecords.h"

class ZoDataBase;

struct stCheckAchieve {
    stAchieveData record;  // points into the achievement table
    int state = 0;         // 0 locked, 1 unlocked
};

class CheckAchieve {
public:
    // One locked entry per record of `table`, which must outlive this object.
    explicit CheckAchieve(const ZoDataBase& table);
    virtual ~CheckAchieve() = default;

    // Unlocks, in ascending id, each locked entry of `kind` whose threshold `value` reaches; stops
    // at the first threshold above it (a kind's thresholds ascend).
    void SetAchieve(int kind, int value);
    const std::map<int, stCheckAchieve>& GetEntries() const { return m_entries; }

private:
    std::map<int, stCheckAchieve> m_entries;
};
