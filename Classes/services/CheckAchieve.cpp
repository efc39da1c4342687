/*
 * Holds a lock state per achievement record; SetAchieve unlocks and reports entries, while
 * LoadAchieveGoogle only overwrites a state and reports nothing.
 */
#include "services/CheckAchieve.h"

#include "data/ZoDataBase.h"
#include "services/SdkBoxMgr.h"

CheckAchieve::CheckAchieve(const ZoDataBase& table) {
    for (const auto& [id, record] : table.GetRecords())
        m_entries[id] = stCheckAchieve{stAchieveData(record), 0};
}

void CheckAchieve::SetAchieve(int kind, int value) {
    for (auto& [id, entry] : m_entries) {
        if (entry.state == 1 || entry.record.Kind() != kind) continue;
        // Stopping here relies on ascending thresholds: with 10, 20 and 30, a value of 25 unlocks
        // two entries and ends at the third.
        if (value < entry.record.Threshold()) break;
        entry.state = 1;
        if (SdkBoxMgr::s_pSdkBoxMgr) SdkBoxMgr::s_pSdkBoxMgr->UnlockAchievement(entry.record.GameId());
    }
}

void CheckAchieve::LoadAchieveGoogle(const std::string& gameId, bool unlocked) {
    for (auto& [id, entry] : m_entries) {
        if (gameId == entry.record.GameId()) {
            entry.state = unlocked ? 1 : 0;
            return;
        }
    }
}
