// The progress document: building it, applying it, and the coalescing save of "/data.jenc".
#include <algorithm>
#include <cctype>
#include <climits>

#include "data/DataMgr.h"
#include "data/JsonFile.h"
#include "data/SaveHandOff.h"
#include "data/ZoDataSaveLoadEncrypt.h"
#include "engine/core/FileUtils.h"
#include "engine/os/Env.h"

using json98::Json;

namespace {

// Decimal text as a 64-bit integer, the way the C library reads it: leading white space, an
// optional sign, digits; saturates; 0 for anything that is no text or does not start with a number.
int64_t Int64OfText(const Json& value) {
    if (value.type() != json98::JSON_STRING) return 0;
    const std::string& text = value.string_value();
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t result = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (negative) {
            if (result < (INT64_MIN + digit) / 10) return INT64_MIN;
            result = result * 10 - digit;
        } else {
            if (result > (INT64_MAX - digit) / 10) return INT64_MAX;
            result = result * 10 + digit;
        }
    }
    return result;
}

// Levels index level files and map rows: a damaged or foreign document must not send them below 1.
int LevelInRange(int level) { return std::clamp(level, 1, DataMgr::kLastLevel + 1); }

void LoadCounts(const Json& counts, int* out) {
    for (size_t i = 0; i < 3; ++i) {
        const int value = counts.type() == json98::JSON_NULL ? 0 : counts[i].int_value(0);
        out[i] = std::clamp(value, 0, DataMgr::kMaxBoosterCount);
    }
}

}  // namespace

std::string DataMgr::sProgressFilePath() {
    return engine::FileUtils::getInstance()->getWritablePath() + kProgressFileName;
}

stSaveSnapshot DataMgr::TakeSaveSnapshot() const {
    stSaveSnapshot snap;
    snap.unlockLevel = unlockLevel;
    snap.playLevel = playLevel;
    snap.rated = rated;
    std::copy(std::begin(boosterCount), std::end(boosterCount), snap.boosterCount);
    snap.failLevel = failLevel;
    snap.failCount = failCount;
    snap.gold = gold;
    snap.dailyTime = dailyTime;
    snap.usedDailyByAd = usedDailyByAd;
    snap.likeValue = likeValue;
    snap.levels.reserve(levelStores.size());
    for (const auto& [id, store] : levelStores) snap.levels.emplace_back(id, *store);
    return snap;
}

void DataMgr::GetSaveDataJsonString(Json& doc) const { TakeSaveSnapshot().BuildDocument(doc); }

bool DataMgr::IsValidSaveData(Json& doc) const {
    const Json& constDoc = doc;
    return constDoc["level_state"].type() != json98::JSON_NULL;
}

void DataMgr::LoadDataByJson(Json& docIn, bool) {
    const Json& doc = docIn;
    const Json& state = doc["level_state"];
    if (state.type() == json98::JSON_NULL) return;

    unlockLevel = LevelInRange(state["unlock"].int_value(0));
    playLevel = LevelInRange(state["play"].int_value(0));
    // Once answered, the rate request stays answered whatever a document says.
    if (!rated) rated = doc["rate"].bool_value(false);
    LoadCounts(doc["item"], boosterCount);
    LoadCounts(doc["ready"], boosterCount + 3);

    const Json& fail = doc["fail"];
    failLevel = fail["level"].int_value();
    // Counts are incremented later: a negative or huge one from a file must not wrap.
    failCount = std::max(0, fail["count"].int_value());

    const Json& goldMember = doc["gold"];
    if (goldMember.type() != json98::JSON_NULL) gold = goldMember["ori"].int_value();

    // Only a first load sets the daily timer: one already running is never moved by a document.
    const Json& daily = doc["daily"];
    if (daily.type() != json98::JSON_NULL && dailyTime == 0) {
        dailyTime = std::max<int64_t>(0, Int64OfText(daily["ori64"]));
        notificationTime = dailyTime;
        const Json& used = doc["used_daily_by_ad"];
        if (used.type() != json98::JSON_NULL) usedDailyByAd = used.bool_value();
        if (sElapsedSince(dailyTime) >= kDailyWait) usedDailyByAd = false;
    }

    const Json& like = doc["like"];
    if (like.type() != json98::JSON_NULL) likeValue = Int64OfText(like["ori64"]);

    for (const Json& record : doc["level"].array_items()) {
        const int id = record["id"].int_value();
        if (levelStores.count(id)) continue;  // the first record wins
        auto store = std::make_unique<stLevelStore>();
        store->score = std::max(0, record["score"].int_value());
        // Stars index the star gold and the map's star sprites.
        store->star = std::clamp(record["star"].int_value(), 0, 3);
        store->play = std::max(0, record["play"].int_value());
        store->clear = std::max(0, record["clear"].int_value());
        totalStar += store->star;
        levelStores.emplace(id, std::move(store));
    }
}

void DataMgr::InitSaveData() {
    levelStores.clear();
    totalStar = 0;
    failLevel = 0;
    failCount = 0;
    unlockLevel = 1;
    playLevel = 1;
    std::fill(std::begin(boosterCount), std::end(boosterCount), kMaxBoosterCount);
    gold = 0;
    likeValue = 0;
}

bool DataMgr::LoadDataJsonFile() {
    Json doc;
    const std::string path = sProgressFilePath();
    m_eProgressLoad = ReadSaveFile(path, doc);
    if (m_eProgressLoad != eSAVE_LOAD::READ) return false;
    if (!IsValidSaveData(doc)) KeepDamagedSave(path, "progress document");
    LoadDataByJson(doc, false);
    return true;
}

void DataMgr::SaveDataJsonFile() {
    if (!saveIdle) {
        savePending = true;
        return;
    }
    saveIdle = false;
    SaveHandOff::sHandOff(
        sProgressFilePath(),
        [snap = TakeSaveSnapshot()] {
            Json doc;
            snap.BuildDocument(doc);
            return doc.dump();
        },
        // Looked up when it runs: the data manager may be gone by then, or replaced.
        [instance = m_iInstance](void* param) {
            if (g_pDataMgr && g_pDataMgr->m_iInstance == instance) g_pDataMgr->afterAsyncSaveData(param);
        });
}

void DataMgr::afterAsyncSaveData(void*) {
    saveIdle = true;
    if (savePending) {
        savePending = false;
        SaveDataJsonFile();
    }
}

bool DataMgr::IsSaveAllDone() const {
    // The main thread's own flags, then the two counts in their order.
    return saveIdle && !savePending && SaveHandOff::sAllLanded();
}
