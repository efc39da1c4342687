/*
 * Builds the progress document from the snapshot's own copies, touching no shared state. Its
 * member names and nesting must match what DataMgr::LoadDataByJson reads, or the values are lost
 * at the next load.
 */
#include "data/SaveSnapshot.h"

#include <string>

using json98::Json;

namespace {

// 64-bit values travel as decimal text: the document's integers are 32-bit.
Json Int64Member(int64_t value) {
    // For example 5000000000, beyond the 32-bit limit of 2147483647, is stored as the text
    // "5000000000". The loader reads back only "ori64".
    const std::string text = std::to_string(value);
    Json member;
    member["enc64"] = text;
    member["ori64"] = text;
    return member;
}

Json Counts(const int* counts) { return Json(Json::array{counts[0], counts[1], counts[2]}); }

}  // namespace

void stSaveSnapshot::BuildDocument(Json& doc) const {
    doc["version"] = 1;
    // Each reference into `doc` is finished with before the next member is added, so it does not
    // matter whether adding one moves the others.
    Json& state = doc["level_state"];
    state["unlock"] = unlockLevel;
    state["play"] = playLevel;
    doc["rate"] = rated;
    doc["item"] = Counts(boosterCount);
    // Slots 3 to 5; "item" above holds slots 0 to 2.
    doc["ready"] = Counts(boosterCount + 3);
    Json& fail = doc["fail"];
    fail["level"] = failLevel;
    fail["count"] = failCount;
    Json& goldMember = doc["gold"];
    goldMember["enc"] = gold;
    goldMember["ori"] = gold;
    doc["daily"] = Int64Member(dailyTime);
    doc["used_daily_by_ad"] = usedDailyByAd;
    doc["like"] = Int64Member(likeValue);
    Json::array records;
    records.reserve(levels.size());
    for (const auto& [id, store] : levels) {
        Json record;
        record["id"] = id;
        record["score"] = store.score;
        record["star"] = store.star;
        record["play"] = store.play;
        record["clear"] = store.clear;
        records.push_back(std::move(record));
    }
    doc["level"] = Json(std::move(records));
}
