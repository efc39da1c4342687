// Data tables: record counts, key lookup, text slot offsets and bounds, unaligned reads, loading
// through the Env, and the packaged sample tables.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/ScrambleParams.h"
#include "data/ZoDataBase.h"
#include "data/ZoDataRecords.h"
#include "data_files/JournalEnv.h"
#include "engine/core/FileUtils.h"

namespace {

// The two bytes after the last record.
const std::string kTail(2, '\0');

// One record of `width` bytes with its key and, optionally, bytes from offset 4 on.
std::string Record(int32_t key, int width, const std::string& body = "") {
    // Starts as all zeros, so whatever the body does not cover reads as 0 or as empty text.
    std::string r(static_cast<size_t>(width), '\0');
    // Writes four bytes, so the width must be at least 4.
    WriteLE32(reinterpret_cast<unsigned char*>(&r[0]), key);
    // Replaces as many bytes as it inserts, which keeps the record at its width. A body longer
    // than width - 4 would make the string grow and shift every record joined after it.
    r.replace(4, body.size(), body);
    return r;
}

// Uses the table set, not the save set; the by-value parameter is the copy that gets changed in
// place.
std::string Scrambled(std::string bytes) {
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    scramble::Scramble(scramble::kTableSet, p, p, bytes.size());
    return bytes;
}

// InitFromBytes expects scrambled bytes, so tests build plain records and scramble them here. The
// width is passed on unchecked, which lets the count cases hand over zero and negative ones.
void Load(ZoDataBase& table, const std::string& plain, int width) {
    table.InitFromBytes(Scrambled(plain), width);
}

// The length is that of the whole file, trailing bytes included; width is what the table is told,
// which need not match the 8-byte records the test builds.
struct CountCase {
    const char* name;
    size_t bytes;
    int width;
    int count;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class TableCountCases : public ::testing::TestWithParam<CountCase> {};

TEST_P(TableCountCases, CountsWholeRecordsBeforeTheTwoTrailingBytes) {
    const CountCase& c = GetParam();
    std::string bytes;
    // Keys run 1, 2, 3 and so on without repeats. A repeated key would make the record map smaller
    // than the count and break the last check.
    for (size_t i = 0; bytes.size() < c.bytes; ++i) bytes += Record(static_cast<int32_t>(i + 1), 8);
    bytes.resize(c.bytes);
    ZoDataBase table;
    Load(table, bytes, c.width);
    EXPECT_EQ(table.GetRecordCount(), c.count);
    // The size covers the whole file, including bytes that belong to no record.
    EXPECT_EQ(table.GetFileSize(), static_cast<int64_t>(c.bytes));
    EXPECT_EQ(table.GetRecords().size(), static_cast<size_t>(c.count));
}

// The count is (bytes - 2) / width, rounded down: 26 gives 24 / 8 = 3, 25 gives 23 / 8 = 2, 24
// gives 22 / 8 = 2, and 31 gives 29 / 8 = 3. Files shorter than the two trailing bytes, and widths
// too small for a 4-byte key, have to give 0 instead of a negative count or a division by zero.
const CountCase kCounts[] = {
    {"three_and_two", 3 * 8 + 2, 8, 3},
    {"three_and_one_loses_the_last", 3 * 8 + 1, 8, 2},
    {"exactly_three", 3 * 8, 8, 2},
    {"empty", 0, 8, 0},
    {"one_byte", 1, 8, 0},
    {"two_bytes", 2, 8, 0},
    {"zero_width", 26, 0, 0},
    {"negative_width", 26, -8, 0},
    {"width_below_a_key", 26, 3, 0},
    {"tail_ignored", 3 * 8 + 7, 8, 3},
};
INSTANTIATE_TEST_SUITE_P(Sizes, TableCountCases, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZoDataBaseTest, LastRecordOfAKeyWins) {
    ZoDataBase table;
    // Four-byte bodies holding 7 and 9; they land at offset 4, where stBoxData reads its gold.
    std::string gold7, gold9;
    gold7.resize(4);
    gold9.resize(4);
    WriteLE32(reinterpret_cast<unsigned char*>(&gold7[0]), 7);
    WriteLE32(reinterpret_cast<unsigned char*>(&gold9[0]), 9);
    Load(table, Record(5, 8, gold7) + Record(6, 8) + Record(5, 8, gold9) + kTail, 8);
    ASSERT_NE(table.GetIndex(5), nullptr);
    EXPECT_EQ(stBoxData(table.GetIndex(5)).Gold(), 9);
    // The count covers all three records in the file, while the map keeps one entry per key, here
    // 5 and 6.
    EXPECT_EQ(table.GetRecordCount(), 3);
    EXPECT_EQ(table.GetRecords().size(), 2u);
}

TEST(ZoDataBaseTest, KeysZeroAndBelowAreRefusedButStillListed) {
    ZoDataBase table;
    Load(table, Record(0, 8) + Record(-1, 8) + Record(3, 8) + kTail, 8);
    // Zero and negative keys are turned away by the lookup even though such records were loaded,
    // so 0 can serve as "no record" in fields that refer to a key.
    EXPECT_EQ(table.GetIndex(0), nullptr);
    EXPECT_EQ(table.GetIndex(-1), nullptr);
    EXPECT_NE(table.GetIndex(3), nullptr);
    EXPECT_EQ(table.GetIndex(4), nullptr);
    // Walking the records (as the tutorial lookup by level does) still finds them, in key order.
    std::vector<int> keys;
    for (const auto& kv : table.GetRecords()) keys.push_back(kv.first);
    // -1 comes before 0, which shows that keys are read and sorted as signed numbers.
    EXPECT_EQ(keys, (std::vector<int>{-1, 0, 3}));
}

TEST(ZoDataBaseTest, EmptyTableFindsNothing) {
    ZoDataBase table;
    // No bytes at all, so not even the two trailing ones; the lookup still has to return null.
    Load(table, "", 8);
    EXPECT_EQ(table.GetIndex(1), nullptr);
}

// The slot table of the record layouts, offset and width of each language.
TEST(RecordLayoutTest, TextSlotOffsetsAndWidths) {
    // Slots follow each other without gaps, and slot 9 is wider than the rest. For short texts it
    // starts at 4 + 9 * 64 = 580, and its 80 bytes put slot 10 at 660 instead of 644.
    const int shortOff[15] = {4, 68, 132, 196, 260, 324, 388, 452, 516, 580, 660, 724, 788, 852, 916};
    const int longOff[15] = {4,    364,  724,  1084, 1444, 1804, 2164, 2524,
                             2884, 3244, 3844, 4204, 4564, 4924, 5284};
    // Tutorial texts start at 92, behind the step's number fields and its cell list.
    const int tutOff[15] = {92,   292,  492,  692,  892,  1092, 1292, 1492,
                            1692, 1892, 2122, 2322, 2522, 2722, 2922};
    for (int s = 0; s < kLanguageSlots; ++s) {
        EXPECT_EQ(TextSlotOffset(TEXT_SHORT, s), shortOff[s]) << s;
        EXPECT_EQ(TextSlotOffset(TEXT_LONG, s), longOff[s]) << s;
        EXPECT_EQ(TextSlotOffset(TEXT_TUTORIAL, s), tutOff[s]) << s;
        EXPECT_EQ(TextSlotWidth(TEXT_SHORT, s), s == 9 ? 80 : 64);
        EXPECT_EQ(TextSlotWidth(TEXT_LONG, s), s == 9 ? 600 : 360);
        EXPECT_EQ(TextSlotWidth(TEXT_TUTORIAL, s), s == 9 ? 230 : 200);
    }
    // The last slot has to end exactly at the record width: 916 + 64 = 980 for short texts. A
    // width that disagrees with the slots would shift every record after the first.
    EXPECT_EQ(TextSlotOffset(TEXT_SHORT, 14) + TextSlotWidth(TEXT_SHORT, 14), stTextRecord::kShortWidth);
    EXPECT_EQ(TextSlotOffset(TEXT_LONG, 14) + TextSlotWidth(TEXT_LONG, 14), stTextRecord::kLongWidth);
    EXPECT_EQ(TextSlotOffset(TEXT_TUTORIAL, 14) + TextSlotWidth(TEXT_TUTORIAL, 14), stTutorial::kWidth);
}

TEST(RecordLayoutTest, LanguageCodesPickTheirSlot) {
    // Pairs of language code and expected slot. Codes without a slot of their own (1, 8, 99 and -1
    // here) fall back to slot 0 and never give an index outside the record.
    const std::pair<int, int> kCodes[] = {{0, 0},  {10, 1}, {11, 2}, {6, 3},   {4, 4},   {13, 5},  {7, 6},
                                          {5, 7},  {9, 8},  {23, 9}, {22, 10}, {26, 11}, {24, 12}, {3, 13},
                                          {2, 14}, {1, 0},  {8, 0},  {99, 0},  {-1, 0}};
    for (const auto& c : kCodes) EXPECT_EQ(TextSlotOfLanguage(c.first), c.second) << "code " << c.first;
}

TEST(RecordLayoutTest, TheElevenTablesInLoadOrder) {
    // An assert, because the checks below index up to entry 10.
    ASSERT_EQ(kTableCount, 11);
    EXPECT_STREQ(kTableFiles[0].name, "data/btn_mission.data");
    EXPECT_STREQ(kTableFiles[5].name, "data/tutorial.data");
    EXPECT_EQ(kTableFiles[5].width, 3122);
    EXPECT_STREQ(kTableFiles[10].name, "data/leader.data");
    EXPECT_EQ(kTableFiles[10].width, 136);
}

// Every text slot is cut to its width, so a slot with no zero byte cannot run into the next one.
struct SlotBoundCase {
    // The width does two jobs: it sizes the record and tells the table which text layout to apply.
    const char* name;
    int width;
};

void PrintTo(const SlotBoundCase& c, std::ostream* os) { *os << c.name; }

class TextSlotBoundCases : public ::testing::TestWithParam<SlotBoundCase> {};

TEST_P(TextSlotBoundCases, FullSlotsEndInsideTheirSlot) {
    const int width = GetParam().width;
    ZoDataBase table;
    // Fills every byte after the key with 'A', so the record itself contains no zero that could
    // end a text.
    Load(table, Record(1, width, std::string(static_cast<size_t>(width - 4), 'A')) + kTail, width);
    const unsigned char* record = table.GetIndex(1);
    ASSERT_NE(record, nullptr);
    stTextSlot slots[kMaxTextSlots];
    const int n = TextSlotsOfRecord(width, slots, kMaxTextSlots);
    ASSERT_GT(n, 0);
    for (int s = 0; s < n; ++s) {
        const char* text = reinterpret_cast<const char*>(record + slots[s].offset);
        // The last byte of each slot is given up for the terminator: a 64-byte slot holds at most
        // 63 characters. Since the input had no zeros, loading must have written them.
        EXPECT_EQ(std::strlen(text), static_cast<size_t>(slots[s].width - 1)) << "slot " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TextSlotBoundCases,
                         ::testing::Values(SlotBoundCase{"short", 980}, SlotBoundCase{"long", 5644},
                                           SlotBoundCase{"tutorial", 3122}, SlotBoundCase{"achieve", 140},
                                           SlotBoundCase{"leader", 136}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordLayoutTest, SlotCountsPerLayout) {
    stTextSlot slots[kMaxTextSlots];
    EXPECT_EQ(TextSlotsOfRecord(980, slots, kMaxTextSlots), 15);
    // The 15 language slots plus the cell list, which comes first. It covers bytes 24 to 83, so
    // its cut stays clear of the finger cell stored at 84.
    EXPECT_EQ(TextSlotsOfRecord(3122, slots, kMaxTextSlots), 16);
    EXPECT_EQ(slots[0].offset, 24);
    EXPECT_EQ(slots[0].width, 60);
    // The array is reused, so each layout's slots have to be read before the next call overwrites
    // them.
    EXPECT_EQ(TextSlotsOfRecord(140, slots, kMaxTextSlots), 1);
    EXPECT_EQ(slots[0].width, 96);
    // Widths without text slots return 0, so nothing is cut in records that hold only numbers.
    EXPECT_EQ(TextSlotsOfRecord(8, slots, kMaxTextSlots), 0);
    EXPECT_EQ(TextSlotsOfRecord(40, slots, kMaxTextSlots), 0);
}

TEST(RecordLayoutTest, AnEmptySlotReadsEmptyWhileOthersKeepTheirText) {
    std::string rec = Record(3, stTextRecord::kShortWidth);
    for (int s = 0; s < kLanguageSlots; ++s) {
        // Slot 4 keeps its zeros. Reading it has to give an empty string, with no fallback to
        // another language.
        if (s != 4) rec.replace(static_cast<size_t>(TextSlotOffset(TEXT_SHORT, s)), 2, "Hi");
    }
    ZoDataBase table;
    Load(table, rec + kTail, stTextRecord::kShortWidth);
    stTextRecord text(table.GetIndex(3), TEXT_SHORT);
    EXPECT_STREQ(text.Text(4), "");
    EXPECT_STREQ(text.Text(0), "Hi");
    // Code 23 leads to slot 9, the wide one, so this also checks a text read from there.
    EXPECT_STREQ(text.Text(TextSlotOfLanguage(23)), "Hi");
}

TEST(RecordLayoutTest, UnalignedTutorialFieldsReadExactly) {
    // The second record starts at 3122, two bytes off a 4-byte boundary.
    std::string second = Record(9, stTutorial::kWidth);
    // Offsets count from the start of the record; the key at offset 0 was already written by
    // Record.
    auto put = [&](int offset, int32_t v) {
        WriteLE32(reinterpret_cast<unsigned char*>(&second[offset]), v);
    };
    put(4, 12);
    put(8, 10);
    put(12, 3);
    put(16, 7);
    put(20, 1);
    second.replace(24, 8, "40,41,42");
    // The first field after the 60-byte cell list, 24 + 60 = 84. A negative value also shows that
    // the sign survives.
    put(84, -1);
    second.replace(static_cast<size_t>(TextSlotOffset(TEXT_TUTORIAL, 0)), 5, "Match");
    ZoDataBase table;
    // A first record is needed only to push the second one to offset 3122.
    Load(table, Record(8, stTutorial::kWidth) + second + kTail, stTutorial::kWidth);
    stTutorial step(table.GetIndex(9));
    ASSERT_FALSE(step.IsNull());
    // Proves that the test really reads from an odd position: 3122 leaves 2 when divided by 4. If
    // the record were handed out from an aligned address, the field checks below would no longer
    // cover unaligned reads.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(step.Data()) % 4, 2u);
    EXPECT_EQ(step.Id(), 9);
    EXPECT_EQ(step.Level(), 12);
    EXPECT_EQ(step.NextId(), 10);
    EXPECT_EQ(step.HandKind(), 3);
    EXPECT_EQ(step.Target(), 7);
    EXPECT_EQ(step.CellMode(), 1);
    EXPECT_STREQ(step.CellList(), "40,41,42");
    EXPECT_EQ(step.FingerCell(), -1);
    EXPECT_STREQ(step.Text(0), "Match");
    // Wrapping a missing record is allowed, so callers look up first and ask IsNull before reading
    // any field.
    EXPECT_TRUE(stTutorial(table.GetIndex(77)).IsNull());
}

TEST(RecordLayoutTest, NegativeIntegersReadLittleEndian) {
    // Lowest byte first, so this is 0xfffffffe, which is -2 as a signed 32-bit number.
    const unsigned char bytes[4] = {0xfe, 0xff, 0xff, 0xff};
    EXPECT_EQ(ReadLE32(bytes), -2);
    const unsigned char big[4] = {0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(ReadLE32(big), 0x12345678);
}

// ---- Loading through the Env -----------------------------------------------------------------

class TableEnvTest : public ::testing::Test {
protected:
    // FileUtils is reset after each switch of the Env, here and in TearDown, because the singleton
    // lives on between tests.
    void SetUp() override {
        m_pOld = engine::env();
        engine::setEnv(&m_env);
        engine::FileUtils::getInstance()->reset();
    }
    void TearDown() override {
        engine::setEnv(m_pOld);
        engine::FileUtils::getInstance()->reset();
    }
    journal::JournalEnv m_env;
    engine::Env* m_pOld = nullptr;
};

TEST_F(TableEnvTest, InitReadsPackagedOrWritableFiles) {
    // The same relative name exists in both folders with different keys and counts, so reading
    // from the wrong one would show at once.
    m_env.Put("/a/data/box.data", Scrambled(Record(10, 8) + Record(20, 8) + kTail));
    m_env.Put("/w/data/box.data", Scrambled(Record(30, 8) + kTail));
    ZoDataBase packaged, writable, missing;
    packaged.init("data/box.data", 8, false);
    writable.init("data/box.data", 8, true);
    missing.init("data/none.data", 8, false);
    EXPECT_EQ(packaged.GetRecordCount(), 2);
    EXPECT_NE(packaged.GetIndex(20), nullptr);
    EXPECT_EQ(writable.GetRecordCount(), 1);
    EXPECT_NE(writable.GetIndex(30), nullptr);
    // A missing file is not reported by init; it leaves an empty table whose lookups return null.
    EXPECT_EQ(missing.GetRecordCount(), 0);
    EXPECT_EQ(missing.GetIndex(10), nullptr);
}

// ---- The packaged sample tables --------------------------------------------------------------

ZoDataBase& Packaged(const char* name, int width) {
    // Each table is read once per test run and then shared. The cache goes by name alone, so the
    // width counts only on the first call for a name. The map holds pointers, so returned
    // references stay valid as more tables are added.
    static std::map<std::string, std::unique_ptr<ZoDataBase>> s_tables;
    auto& slot = s_tables[name];
    if (!slot) {
        // Reads the real asset folder directly, without the Env. A file that cannot be opened
        // gives no bytes and therefore an empty table, which EveryTableIsPresent reports.
        std::ifstream in(std::string(TOV_ASSET_DIR) + "/" + name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        slot = std::make_unique<ZoDataBase>();
        // The packaged files are already scrambled, so the bytes go in as they are.
        slot->InitFromBytes(bytes, width);
    }
    return *slot;
}

TEST(PackagedTables, EveryTableIsPresent) {
    for (const stTableFile& file : kTableFiles) {
        ZoDataBase& table = Packaged(file.name, file.width);
        EXPECT_GT(table.GetRecordCount(), 0) << file.name;
        // An exact fit: three 8-byte records would need 3 * 8 + 2 = 26 bytes. Any leftover means a
        // damaged file or a wrong width in kTableFiles.
        EXPECT_EQ(table.GetFileSize(), static_cast<int64_t>(table.GetRecordCount()) * file.width + 2)
            << file.name;
    }
}

TEST(PackagedTables, TextsTheScreensUseExistInEveryLanguage) {
    const int kShort[] = {2,  4,  5,  6,  7,  11, 12, 17, 18, 19, 20, 21, 22, 23, 24, 25,  26, 27,
                          28, 29, 30, 31, 32, 33, 35, 36, 37, 38, 39, 44, 45, 46, 47, 109, 110};
    // Not const, because the loop below adds ids 10 to 24.
    std::vector<int> kLong = {1,  2,  3,  4,  5,  6,  7,  8,  9,  31, 32, 33, 34,
                              35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 51, 52, 53};
    for (int k = 10; k <= 24; ++k) kLong.push_back(k);
    ZoDataBase& shorts = Packaged("data/short_string.data", stTextRecord::kShortWidth);
    ZoDataBase& longs = Packaged("data/long_string.data", stTextRecord::kLongWidth);
    for (int id : kShort) {
        stTextRecord rec(shorts.GetIndex(id), TEXT_SHORT);
        // Stops the test here, since the loop below must not read texts from a null record.
        ASSERT_FALSE(rec.IsNull()) << "short text " << id;
        for (int s = 0; s < kLanguageSlots; ++s)
            EXPECT_GT(std::strlen(rec.Text(s)), 0u) << id << " slot " << s;
    }
    for (int id : kLong) {
        stTextRecord rec(longs.GetIndex(id), TEXT_LONG);
        ASSERT_FALSE(rec.IsNull()) << "long text " << id;
        for (int s = 0; s < kLanguageSlots; ++s)
            EXPECT_GT(std::strlen(rec.Text(s)), 0u) << id << " slot " << s;
    }
    // Format texts hold exactly one "%d".
    EXPECT_STREQ(stTextRecord(shorts.GetIndex(21), TEXT_SHORT).Text(0), "Level %d");
    EXPECT_NE(std::strstr(stTextRecord(longs.GetIndex(40), TEXT_LONG).Text(0), "%d"), nullptr);
}

TEST(PackagedTables, EveryLevelHasAMissionKind) {
    ZoDataBase& missions = Packaged("data/btn_mission.data", stBtnMission::kWidth);
    // Levels must run from 1 to 840 without a gap; a level added beyond that needs a record here
    // and a higher limit in this test.
    for (int level = 1; level <= 840; ++level) {
        stBtnMission rec(missions.GetIndex(level));
        ASSERT_FALSE(rec.IsNull()) << level;
        EXPECT_GE(rec.Kind(), 0);
        EXPECT_LE(rec.Kind(), 14);
    }
    ZoDataBase& boxes = Packaged("data/box.data", stBoxData::kWidth);
    // Not every level needs a box, so only the records present are checked: each must belong to a
    // level from 1 to 840 and give at least 1 gold.
    for (const auto& kv : boxes.GetRecords()) {
        EXPECT_GE(kv.first, 1);
        EXPECT_LE(kv.first, 840);
        EXPECT_GE(stBoxData(kv.second).Gold(), 1);
    }
}

TEST(PackagedTables, PathsBoardsAndStepsAreWhole) {
    for (const char* name : {"data/bezier_break.data", "data/bezier_gold.data", "data/bezier_bottle.data"}) {
        ZoDataBase& paths = Packaged(name, stBezierData::kWidth);
        // Each of the three files has to hold paths 1 to 16 without a gap.
        for (int n = 1; n <= 16; ++n) {
            stBezierData path(paths.GetIndex(n));
            ASSERT_FALSE(path.IsNull()) << name << " " << n;
            // The fade has to be shorter than the flight it belongs to; equal times fail as well.
            EXPECT_GT(path.FlightTime(), path.FadeTime());
        }
    }
    ZoDataBase& boards = Packaged("data/leader.data", stLeaderBoardData::kWidth);
    for (int n = 1; n <= 3; ++n) EXPECT_GT(std::strlen(stLeaderBoardData(boards.GetIndex(n)).GameId()), 0u);

    ZoDataBase& achieve = Packaged("data/achieve.data", stAchieveData::kWidth);
    for (const auto& kv : achieve.GetRecords()) {
        stAchieveData a(kv.second);
        // Only the kinds 1, 2 and 4 are accepted; 3 is not among them, so a range check would be
        // too loose.
        EXPECT_TRUE(a.Kind() == 1 || a.Kind() == 2 || a.Kind() == 4) << kv.first;
        EXPECT_GT(std::strlen(a.GameId()), 0u);
    }

    ZoDataBase& steps = Packaged("data/tutorial.data", stTutorial::kWidth);
    for (const auto& kv : steps.GetRecords()) {
        stTutorial step(kv.second);
        // A next id of 0 means that no step follows. Any other value must lead to an existing
        // record, and a negative one fails too, because GetIndex refuses it.
        if (step.NextId() != 0) {
            EXPECT_NE(steps.GetIndex(step.NextId()), nullptr) << kv.first;
        }
        EXPECT_GT(std::strlen(step.Text(0)), 0u);
    }

    ZoDataBase& longs = Packaged("data/long_string.data", stTextRecord::kLongWidth);
    ZoDataBase& help = Packaged("data/help.data", stHelp::kWidth);
    for (const auto& kv : help.GetRecords()) {
        stHelp entry(kv.second);
        // Only for text entries is the value a key into the long texts; for other kinds it is not
        // looked up there.
        if (entry.Kind() == stHelp::KIND_TEXT) {
            EXPECT_NE(longs.GetIndex(entry.Value()), nullptr) << kv.first;
        }
    }
}

}  // namespace
