// Achievement and leaderboard tables: which entries unlock for a value, which scores go out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ScrambleParams.h"
#include "data/ZoDataBase.h"
#include "data/ZoDataRecords.h"
#include "services/CheckAchieve.h"
#include "services/CheckLeaderboard.h"

namespace {

// Builds a small achievement table in memory, in the packed and scrambled form that ZoDataBase
// takes, and checks which entries CheckAchieve marks as unlocked. Rows become fixed-width records,
// the table is loaded from them, and a fresh CheckAchieve over that table starts each test. States
// then change by kind and value through SetAchieve or by services id through LoadAchieveGoogle,
// and are read back as record keys.
struct Row {
    int key;
    const char* id;
    int kind;
    int threshold;
};

// A table of achievement records as the packer writes them, scrambled like the packaged file.
void LoadAchievements(ZoDataBase& table, const std::vector<Row>& rows) {
    std::string bytes;
    for (const Row& r : rows) {
        std::string record(stAchieveData::kWidth, '\0');
        auto* p = reinterpret_cast<unsigned char*>(&record[0]);
        WriteLE32(p, r.key);
        // Overwrites only as many bytes as the id has, so the rest of the field stays zero and the
        // record keeps its width.
        record.replace(stAchieveData::kGameId.offset, std::string(r.id).size(), r.id);
        WriteLE32(p + stAchieveData::kKind.offset, r.kind);
        WriteLE32(p + stAchieveData::kThreshold.offset, r.threshold);
        bytes += record;
    }
    // The tail goes on before the scrambling, which runs over the whole buffer.
    bytes += std::string(2, '\0');
    auto* q = reinterpret_cast<uint8_t*>(bytes.data());
    scramble::Scramble(scramble::kTableSet, q, q, bytes.size());
    table.InitFromBytes(bytes, stAchieveData::kWidth);
}

std::vector<int> Unlocked(const CheckAchieve& check) {
    std::vector<int> out;
    for (const auto& [id, entry] : check.GetEntries()) {
        if (entry.state == 1) out.push_back(id);
    }
    return out;
}

class Achievements : public testing::Test {
protected:
    void SetUp() override {
        LoadAchievements(table, {{1, "lv10", 1, 10},
                                 {2, "lv20", 1, 20},
                                 {3, "stars50", 2, 50},
                                 {4, "lv30", 1, 30},
                                 {5, "score5000", 4, 5000}});
        check = std::make_unique<CheckAchieve>(table);
    }
    // Declared before check, so it is destroyed after it.
    ZoDataBase table;
    std::unique_ptr<CheckAchieve> check;
};

TEST_F(Achievements, AValueUnlocksItsKindUpToTheFirstUnmetThreshold) {
    EXPECT_TRUE(Unlocked(*check).empty()) << "all locked at creation";
    check->SetAchieve(1, 25);
    EXPECT_EQ(Unlocked(*check), (std::vector<int>{1, 2})) << "stops at 30; the stars entry is another kind";
    check->SetAchieve(1, 35);
    EXPECT_EQ(Unlocked(*check), (std::vector<int>{1, 2, 4}));
    check->SetAchieve(3, 1000000);  // a kind with no entries
    check->SetAchieve(4, 4999);
    EXPECT_EQ(Unlocked(*check), (std::vector<int>{1, 2, 4}));
    check->SetAchieve(4, 5000);
    EXPECT_EQ(Unlocked(*check), (std::vector<int>{1, 2, 4, 5})) << "a threshold reached exactly counts";
}

TEST_F(Achievements, TheServicesStateReplacesTheLocalOne) {
    check->SetAchieve(1, 25);
    // The 25 had unlocked 1 and 2. Now lv10 is locked again, stars50 opens without a value and the
    // unknown id is ignored, which leaves 2 and 3.
    check->LoadAchieveGoogle("lv10", false);
    check->LoadAchieveGoogle("stars50", true);
    check->LoadAchieveGoogle("unknown", true);
    EXPECT_EQ(Unlocked(*check), (std::vector<int>{2, 3}));
}

}  // namespace
