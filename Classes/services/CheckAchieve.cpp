#include "services/CheckAchieve.h"

#include "data/ZoDataBase.h"

CheckAchieve::CheckAchieve(const ZoDataBase& table) {
    for (const auto& [id, record] : table.GetRecords())
        m_entries[id] = stCheckAchieve{stAchieveData(record), 0};
}

// The services send nothing here: an unlock stands locally until the next sign-in refresh.
void CheckAchieve::SetAchieve(int kind, int value) {
    for (auto& [id, entry] : m_entries) {
        if (entry.state != 0 || entry.record.Kind() != kind) continue;
        if (value < entry.record.Threshold()) return;
        entry.state = 1;
    }
}
