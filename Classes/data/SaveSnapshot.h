#pragma once
// A copy of every field the progress document holds, taken on the main thread when a save is
// handed over, so the IO worker builds the document while the game goes on changing the fields.
#include <cstdint>
#include <utility>
#include <vector>

#include "data/LevelStore.h"
#include "data/json98.h"

struct stSaveSnapshot {
    int unlockLevel = 1;
    int playLevel = 1;
    bool rated = false;
    int boosterCount[6] = {4, 4, 4, 4, 4, 4};
    int failLevel = 0;
    int failCount = 0;
    int gold = 0;
    int64_t dailyTime = 0;
    bool usedDailyByAd = false;
    int64_t likeValue = 0;
    std::vector<std::pair<int, stLevelStore>> levels;  // ascending level number

    // Fills `doc` (a null value) with the progress document. Any thread.
    void BuildDocument(json98::Json& doc) const;
};
