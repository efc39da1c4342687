#include "services/CheckAchieve.h"

#include "data/ZoDataBase.h"

CheckAchieve::CheckAchieve(const ZoDataBase& table) {
    for (const auto& [id, record] : table.GetRecords())
        m_entries[id] = stCheckAchieve{stAchieveData(record), 0};
}
