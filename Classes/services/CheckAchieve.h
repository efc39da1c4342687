#pragma once
// The achievement table: one entry per achievement record, in ascending record number, each
// locked until unlocked in play or by the game services. Made by the data manager at start-up.
//
// Main thread only.
#include <map>
#include <string>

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

    // A level cleared with `value` for achievement kind 1 (level number reached), 2 (total stars)
    // or 4 (level score): in ascending record number, entries of the kind unlock while the value
    // reaches their threshold (a kind's thresholds ascend); each unlock is sent to the game
    // services when they run (and dropped there while signed out).
    void SetAchieve(int kind, int value);
    // The game services' state of the achievement with this id: the first entry with the id is
    // unlocked or locked.
    void LoadAchieveGoogle(const std::string& gameId, bool unlocked);

    const std::map<int, stCheckAchieve>& GetEntries() const { return m_entries; }

private:
    std::map<int, stCheckAchieve> m_entries;
};
