// Level progress, gold and boosters.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <string>

#include "data/DataMgr.h"
#include "data/Saturate.h"
#include "services/SdkBoxMgr.h"

// Keeps one record per level in levelStores, along with the unlocked level, the star total and the
// current run of failures. A clear ends that run if it was on the same level, may unlock the next
// level, then updates the record, which decides the returned new best. A failure goes through
// AddLevelFailCount, which saves by itself, while clears and gold changes leave saving to the
// caller.
bool DataMgr::ClearLevel(int level, int score, int stars, int, bool logEvent, int) {
    if (level == failLevel) {
        failLevel = 0;
        failCount = 0;
    }
    // Replaying an older level unlocks nothing. Clearing level 840 moves this to 841, one past
    // kLastLevel.
    if (level == unlockLevel) unlockLevel = level + 1;
    bool newBest = false;
    SetLevleScoreStarCount(level, score, stars, newBest);
    if (SdkBoxMgr::s_pSdkBoxMgr && logEvent) {
        char name[32];
        char starCount[32];
        // Level 12 with 3 stars logs "clear_0012" and "star3_0012".
        std::snprintf(name, sizeof name, "clear_%04d", level);
        std::snprintf(starCount, sizeof starCount, "star%0d_%04d", stars, level);
        SdkBoxMgr::s_pSdkBoxMgr->FirebaseLogEvent("level_clear",
                                                  {{"level_name", name}, {"star_count", starCount}});
    }
    return newBest;
}

void DataMgr::SetLevleScoreStarCount(int level, int score, int stars, bool& newBest) {
    newBest = false;
    if (level < 1 || level > unlockLevel) return;
    // Stars index the star gold and the map's star sprites.
    stars = std::clamp(stars, 0, 3);
    auto found = levelStores.find(level);
    if (found != levelStores.end()) {
        stLevelStore& store = *found->second;
        IncrementSaturated(store.play);
        IncrementSaturated(store.clear);
        if (stars > store.star) {
            // Adds only the gain, so going from 1 star to 3 adds 2 and the total does not count a
            // level twice.
            totalStar += stars - store.star;
            store.star = stars;
        }
        // Stars and score improve separately, so a record can hold the best of two different runs.
        // An equal score is not a new best.
        if (score > store.score) {
            store.score = score;
            newBest = true;
        }
        return;
    }
    auto store = std::make_unique<stLevelStore>();
    store->score = score;
    store->star = stars;
    store->play = 1;
    store->clear = 1;
    levelStores.emplace(level, std::move(store));
    totalStar += stars;
    // A first record counts as a new best even with a score of 0.
    newBest = true;
}

void DataMgr::AddLevelFailCount(int level, int) {
    if (level == failLevel) {
        IncrementSaturated(failCount);
    } else {
        // Only one level's run is remembered: failing level 6 after level 5 starts at 1, and so
        // does a later return to 5.
        failLevel = level;
        failCount = 1;
    }
    SetLevleAddFailCount(level);
    SaveDataJsonFile();
}

void DataMgr::SetLevleAddFailCount(int level) {
    // The check against kLastLevel matters once unlockLevel is 841, when the last test alone would
    // let 841 through.
    if (level < 1 || level > kLastLevel || level > unlockLevel) return;
    auto found = levelStores.find(level);
    if (found != levelStores.end()) {
        IncrementSaturated(found->second->play);
        return;
    }
    auto store = std::make_unique<stLevelStore>();
    store->play = 1;
    levelStores.emplace(level, std::move(store));
}

int DataMgr::GetLevelFailCount(int level) const { return level == failLevel ? failCount : 0; }

bool DataMgr::GetLevelScoreStar(int level, int& score, int& star) const {
    score = 0;
    star = 0;
    // Both outputs are already zeroed here, so a locked level differs from an unplayed one only by
    // the return value.
    if (level > unlockLevel) return false;
    auto found = levelStores.find(level);
    if (found != levelStores.end()) {
        score = found->second->score;
        star = found->second->star;
    }
    return true;
}

void DataMgr::AddGold(int amount) { gold = AddSaturated(gold, amount); }
