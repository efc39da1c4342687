// The path files of the reward coins, the water-goal bubbles and the map decorations (plain JSON).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "data/DataMgr.h"
#include "data/FileCaps.h"
#include "data/ZoDataSaveLoadEncrypt.h"
#include "engine/ui/AssetLog.h"

using json98::Json;

namespace {

// Element i of the array under `key` into slot i, clamped; a missing key leaves the defaults and
// elements beyond the record's slots are ignored.
template <size_t N>
void ReadInts(const Json& doc, const char* key, int (&slots)[N], int lo, int hi) {
    const Json::array& items = doc[key].array_items();
    for (size_t i = 0; i < N && i < items.size(); ++i) slots[i] = std::clamp(items[i].int_value(), lo, hi);
}

// Sizes in percent and times in milliseconds from a file: never negative.
template <size_t N>
void ReadNonNegative(const Json& doc, const char* key, int (&slots)[N]) {
    ReadInts(doc, key, slots, 0, INT_MAX);
}

void ReadPoints(const Json& list, stPathPoints& path) {
    for (const Json& point : list.array_items()) {
        path.push_back(
            {static_cast<float>(point["x"].int_value()), static_cast<float>(point["y"].int_value())});
    }
}

template <typename Record>
void ReadFlyers(const Json& doc, Record& record) {
    ReadNonNegative(doc, "scale", record.scale);
    ReadNonNegative(doc, "delay", record.delay);
    ReadNonNegative(doc, "time", record.time);
    ReadNonNegative(doc, "count", record.count);
    for (size_t k = 0; k < std::size(record.points); ++k)
        ReadPoints(doc["pt_" + std::to_string(k)], record.points[k]);
}

// A packaged path file; a missing or damaged one is noted in the asset log and keeps the defaults.
bool ReadPathFile(const char* name, Json& doc) {
    ZoDataSaveLoadEncrypt reader;
    if (reader.LoadJson(false, name, filecaps::kPathFile)) {
        doc = Json::parse(reader.m_strText);
        // Read all the same: a damaged file's lookups read as missing and the defaults stay.
        if (doc.type() != json98::JSON_OBJECT)
            engine::AssetLog::record(engine::AssetKind::PATH, name, "not a JSON object");
        return true;
    }
    const engine::Status& s = reader.m_loadStatus;
    engine::AssetLog::record(engine::AssetKind::PATH, name, s.isNotFound() ? "missing" : s.message());
    return false;
}

}  // namespace

bool DataMgr::LoadBezierCoinJson() {
    Json parsed;
    if (!ReadPathFile("play/coin.json", parsed)) return false;
    const Json& doc = parsed;
    stBezierCoinData& coins = *bezierCoin;
    ReadInts(doc, "opacity", coins.opacity, 0, 255);
    ReadNonNegative(doc, "scale", coins.scale);
    ReadNonNegative(doc, "delay", coins.delay);
    ReadNonNegative(doc, "time", coins.time);
    static const char* const kMembers[stBezierCoinData::BEZIER_VALUES] = {"ex",  "ey",  "cx1",
                                                                          "cy1", "cx2", "cy2"};
    const Json::array& paths = doc["bezier_arr"].array_items();
    for (size_t i = 0; i < stBezierCoinData::kCoins && i < paths.size(); ++i) {
        for (int v = 0; v < stBezierCoinData::BEZIER_VALUES; ++v) {
            coins.bezier[i][v] = static_cast<float>(paths[i][kMembers[v]].int_value());
        }
    }
    return true;
}

bool DataMgr::LoadSplineBubbleJson() {
    Json parsed;
    if (!ReadPathFile("play/bubble.json", parsed)) return false;
    ReadFlyers(static_cast<const Json&>(parsed), *splineBubble);
    return true;
}

bool DataMgr::LoadSplineJson(int row) {
    if (row < 0 || row >= stSpline::kRows || !splines[row]) return false;
    char name[32];
    std::snprintf(name, sizeof name, "play/spline_%d.json", row);
    Json parsed;
    if (!ReadPathFile(name, parsed)) return false;
    ReadFlyers(static_cast<const Json&>(parsed), *splines[row]);
    return true;
}
