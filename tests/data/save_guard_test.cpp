// Save files that are there but did not load: one that could not be read is never written over
// in that run, and one that is damaged is kept beside the new save as "<name>.damaged".
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>

#include "DataWorld.h"
#include "data/DataMgr.h"
#include "data/SaveSetting.h"
#include "engine/os/AtomicFile.h"

namespace {

using datatest::DataWorld;

// A full document with level 1 cleared and level 2 unlocked. The tests further down also use it to
// stand for a player who has already played.
constexpr const char* kProgress =
    R"({"daily":{"enc64":"0","ori64":"0"},"fail":{"count":0,"level":0},"gold":{"enc":777,"ori":777},)"
    R"("item":[1,2,3],"level":[{"clear":1,"id":1,"play":1,"score":50,"star":2}],"level_state":{"play":2,"unlock":2},)"
    R"("like":{"enc64":"0","ori64":"0"},"rate":true,"ready":[0,1,2],"used_daily_by_ad":false,"version":1})";

// One save file of the writable folder, the document it holds and a change that saves it.
struct SaveFileCase {
    // Becomes the last part of the test name, so it has to stay unique and made of letters, digits
    // and underscores.
    const char* name;
    const char* file;  // in the writable folder
    const char* text;
    // Both alters a field and asks for the matching save, so the tests can run one script over
    // three files with different save calls.
    std::function<void(DataMgr&)> change;
};

std::ostream& operator<<(std::ostream& os, const SaveFileCase& c) { return os << c.name; }

const SaveFileCase kSaveFiles[] = {
    {"progress", DataMgr::kProgressFileName, kProgress,
     [](DataMgr& dm) {
         dm.AddGold(5);
         dm.SaveDataJsonFile();
     }},
    {"time", DataMgr::kTimeFileName, R"({"time":12})", [](DataMgr& dm) { dm.SaveNewUserTimeFile(); }},
    {"settings", SaveSetting::kFileName, R"({"bgm":false,"fx":false,"push":false,"version":1})",
     [](DataMgr& dm) {
         dm.setting.bgm = true;
         dm.SaveSettingFile();
     }},
};

// Adds no separator of its own, so the result lies inside the folder only if writableDir() ends
// with one.
std::string WritablePath(DataWorld& world, const char* name) { return world.Mem().writableDir() + name; }

// Counts lines, not occurrences: each comparison adds 0 or 1, so a line that names the path twice
// still counts once.
int LinesNaming(const std::vector<std::string>& lines, const std::string& what) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(what) != std::string::npos;
    return n;
}

class SaveGuardTest : public ::testing::TestWithParam<SaveFileCase> {
protected:
    // GoogleTest builds a new fixture for each case, so no file or recorded error carries over
    // from one save file to the next.
    DataWorld world;
};

TEST_P(SaveGuardTest, AnUnreadableFileSurvivesTheRunUntouched) {
    const SaveFileCase& c = GetParam();
    world.PutSaveFile(c.file, c.text);
    const std::string before = world.ReadRawFile(c.file);
    const std::string path = WritablePath(world, c.file);
    // Has to come before Start(), which is where the files are loaded. The raw bytes were read
    // above, while nothing was failing yet.
    world.Failing().unreadable(path);

    DataMgr& dm = world.Start();
    c.change(dm);
    // The second change shows that the block lasts for the run and is not used up by the first
    // skipped save.
    c.change(dm);
    world.Settle();
    EXPECT_TRUE(dm.IsSaveAllDone()) << "a skipped save must not hold up the quit";
    EXPECT_EQ(world.ReadRawFile(c.file), before);
    // One line for the whole run: neither of the two skipped saves may add another that names this
    // path.
    EXPECT_EQ(LinesNaming(world.Errors(), path), 1) << testing::PrintToString(world.Errors());
    EXPECT_EQ(engine::unwrittenFiles().count(path), 1u);

    // The next run, with the file readable again, finds everything the player had.
    world.Failing().readable(path);
    world.Start();
    // The first check compares the stored bytes, the second the document read back from them.
    // Together they show that starting again did not rewrite the file either.
    EXPECT_EQ(world.ReadRawFile(c.file), before);
    EXPECT_EQ(world.ReadSaveFile(c.file), c.text);
}

TEST_P(SaveGuardTest, ADamagedFileIsKeptBesideTheFirstSaveOverIt) {
    const SaveFileCase& c = GetParam();
    const std::string damaged = std::string(c.file) + ".damaged";
    // Written raw, so these bytes are what the loader meets on disk, unlike PutSaveFile, which
    // takes the document text.
    world.PutRawFile(c.file, "\x01\x02 not a document");
    DataMgr& dm = world.Start();
    // Checked before any save is asked for, so the error must come from loading.
    EXPECT_EQ(LinesNaming(world.Errors(), WritablePath(world, c.file)), 1)
        << testing::PrintToString(world.Errors());
    c.change(dm);
    world.Settle();
    EXPECT_EQ(world.ReadRawFile(damaged), "\x01\x02 not a document");
    EXPECT_EQ(world.ReadSaveFile(c.file).front(), '{');

    // Later saves leave the copy alone; a newer damaged file replaces it: one copy, the newest.
    c.change(dm);
    // The file on disk is a good document by now. Had this save copied whatever it replaced, the
    // damaged copy would hold that document instead.
    world.Settle();
    EXPECT_EQ(world.ReadRawFile(damaged), "\x01\x02 not a document");
    // The saves have settled, so none is left to overwrite these bytes before the next Start()
    // reads them.
    world.PutRawFile(c.file, "newer damage");
    DataMgr& again = world.Start();
    c.change(again);
    world.Settle();
    EXPECT_EQ(world.ReadRawFile(damaged), "newer damage");
}

// The counterpart of the two tests above: the same change and save over a file that loads must
// leave neither a copy nor an error line.
TEST_P(SaveGuardTest, AGoodFileLeavesNoDamagedCopy) {
    const SaveFileCase& c = GetParam();
    world.PutSaveFile(c.file, c.text);
    DataMgr& dm = world.Start();
    c.change(dm);
    world.Settle();
    EXPECT_FALSE(world.HasSaveFile(std::string(c.file) + ".damaged"));
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

INSTANTIATE_TEST_SUITE_P(Files, SaveGuardTest, ::testing::ValuesIn(kSaveFiles),
                         [](const ::testing::TestParamInfo<SaveFileCase>& info) {
                             return std::string(info.param.name);
                         });

// The file cannot be loaded, yet its presence has to be enough to keep newUser false. Otherwise a
// passing read error would treat an existing player as a first start.
TEST(SaveGuard, AnUnreadableProgressFileIsNoNewPlayer) {
    DataWorld world;
    world.PutSaveFile(DataMgr::kProgressFileName, kProgress);
    world.Failing().unreadable(WritablePath(world, DataMgr::kProgressFileName));
    EXPECT_FALSE(world.Start().newUser);
}

struct TimeFileCase {
    const char* name;
    const char* progress;  // nullptr: none
    const char* time;      // scrambled text of the time file
    bool newUser;
};

std::ostream& operator<<(std::ostream& os, const TimeFileCase& c) { return os << c.name; }

class DamagedTimeFileTest : public ::testing::TestWithParam<TimeFileCase> {};

// With a damaged time file the progress file decides: newUser is false beside one and true without
// one. A time file that loads gives true even beside progress, as in the last case.
TEST_P(DamagedTimeFileTest, OnlyAFirstStartCountsAsNew) {
    DataWorld world;
    if (GetParam().progress) world.PutSaveFile(DataMgr::kProgressFileName, GetParam().progress);
    world.PutSaveFile(DataMgr::kTimeFileName, GetParam().time);
    EXPECT_EQ(world.Start().newUser, GetParam().newUser);
}

// In "\x13garbage" the escape ends at the g, which is no hex digit. A word starting with a to f
// there would be swallowed into the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTimeFileTest,
    ::testing::Values(TimeFileCase{"garbage_beside_progress", kProgress, "\x7f\x13garbage", false},
                      TimeFileCase{"truncated_beside_progress", kProgress, R"({"time":)", false},
                      TimeFileCase{"garbage_alone", nullptr, "\x7f\x13garbage", true},
                      TimeFileCase{"good_beside_progress", kProgress, R"({"time":5})", true}),
    [](const ::testing::TestParamInfo<TimeFileCase>& info) { return std::string(info.param.name); });

// ---- Counts from a save saturate instead of wrapping --------------------------------------------

TEST(SavedCounts, CountsAtTheirLimitStayThere) {
    // Level 1 has both counts at the limit and level 2 only its play count, so the clear and the
    // fail below each meet a full counter. 2147483647 is INT_MAX, where one more step would
    // overflow.
    DataWorld world;
    world.PutSaveFile(DataMgr::kProgressFileName,
                      R"({"level_state":{"play":3,"unlock":3},"item":[4,4,4],"ready":[4,4,4],)"
                      R"("gold":{"ori":2147483647},"fail":{"level":2,"count":2147483647},"level":[)"
                      R"({"id":1,"score":10,"star":1,"play":2147483647,"clear":2147483647},)"
                      R"({"id":2,"score":0,"star":0,"play":2147483647,"clear":0}]})");
    DataMgr& dm = world.Start();
    dm.ClearLevel(1, 5, 1, 0, false, 0);
    // The saved fail count belongs to level 2 as well, so this call goes on from 2147483647 and
    // also raises that level's play count.
    dm.AddLevelFailCount(2, 0);
    dm.AddGold(1000);
    EXPECT_EQ(dm.levelStores.at(1)->play, INT_MAX);
    EXPECT_EQ(dm.levelStores.at(1)->clear, INT_MAX);
    EXPECT_EQ(dm.levelStores.at(2)->play, INT_MAX);
    EXPECT_EQ(dm.failCount, INT_MAX);
    EXPECT_EQ(dm.gold, INT_MAX);
    dm.SaveDataJsonFile();
    world.Settle();
    const std::string saved = world.ReadSaveFile(DataMgr::kProgressFileName);
    // This is the value INT_MAX + 1 would wrap to. Searching the whole text covers every count
    // written, not only the fields checked above.
    EXPECT_EQ(saved.find("-2147483648"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("fail":{"count":2147483647,"level":2})"), std::string::npos) << saved;
}

// The values are corrected while loading, before anything is counted. The next fail therefore
// gives 0 + 1 = 1, where the raw value would have given -2147483647.
TEST(SavedCounts, NegativeCountsFromAFileReadAsZero) {
    DataWorld world;
    world.PutSaveFile(DataMgr::kProgressFileName,
                      R"({"level_state":{"play":1,"unlock":2},"fail":{"level":1,"count":-2147483648},)"
                      R"("level":[{"id":1,"score":-1,"star":1,"play":-2147483648,"clear":-7}]})");
    DataMgr& dm = world.Start();
    EXPECT_EQ(dm.failCount, 0);
    EXPECT_EQ(dm.levelStores.at(1)->play, 0);
    EXPECT_EQ(dm.levelStores.at(1)->clear, 0);
    EXPECT_EQ(dm.levelStores.at(1)->score, 0);
    dm.AddLevelFailCount(1, 0);
    EXPECT_EQ(dm.failCount, 1);
    EXPECT_EQ(dm.levelStores.at(1)->play, 1);
}

// Gold is not raised to zero on loading as the counts are. Taking 1 from INT_MIN stays at INT_MIN,
// and adding INT_MAX then gives -2147483648 + 2147483647 = -1, so the limit loses nothing but the
// part that did not fit.
TEST(SavedCounts, SpendingFromTheLowestGoldDoesNotWrap) {
    DataWorld world;
    world.PutSaveFile(DataMgr::kProgressFileName,
                      R"({"level_state":{"play":1,"unlock":1},"gold":{"ori":-2147483648}})");
    DataMgr& dm = world.Start();
    dm.AddGold(-1);
    EXPECT_EQ(dm.gold, INT_MIN);
    dm.AddGold(INT_MAX);
    EXPECT_EQ(dm.gold, -1);
}

}  // namespace
