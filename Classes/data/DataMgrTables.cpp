// Readers of the packaged data tables.
#include <algorithm>

#include "data/DataMgr.h"
#include "data/ZoDataBase.h"

namespace {

const unsigned char* Find(const std::unique_ptr<ZoDataBase>& table, int key) {
    // A table that was never created answers like one that lacks the key: both give null, and the
    // callers notice it through the record they build on the pointer.
    return table ? table->GetIndex(key) : nullptr;
}

}  // namespace

int DataMgr::GetBtnMission(int level) const {
    const stBtnMission record(Find(btnMissionTable, level));
    if (!record) return 0;
    const int kind = record.Kind();
    // A kind outside 0 to 14 reads as 0, the same answer as a level without a record: 14 stays 14,
    // while 15 and -1 become 0.
    return kind >= 0 && kind <= 14 ? kind : 0;
}

int DataMgr::GetBoxDataGold(int level) const {
    const stBoxData record(Find(boxTable, level));
    // The result popup pays this out: a damaged table must not take gold away.
    return record ? std::max(0, record.Gold()) : 0;
}

stTutorial DataMgr::GetTutorialData(int id) const { return stTutorial(Find(tutorialTable, id)); }

stTutorial DataMgr::GetLevelTutorialData(int level) const {
    if (!tutorialTable) return stTutorial();
    // Every record, keys 0 and below included.
    for (const auto& entry : tutorialTable->GetRecords()) {
        // The level is a field of the record and not its key, so the records are walked in
        // ascending key order. When several name the same level, the one with the lowest key is
        // returned.
        const stTutorial step(entry.second);
        if (step.Level() == level) return step;
    }
    return stTutorial();
}

stBezierData DataMgr::GetBezierBreakData(int n) const { return stBezierData(Find(bezierBreakTable, n)); }

stBezierData DataMgr::GetBezierGoldData(int n) const { return stBezierData(Find(bezierGoldTable, n)); }

stBezierData DataMgr::GetBezierBottleData(int n) const { return stBezierData(Find(bezierBottleTable, n)); }

stLeaderBoardData DataMgr::GetLeaderBoardData(int id) const {
    return stLeaderBoardData(Find(leaderTable, id));
}
