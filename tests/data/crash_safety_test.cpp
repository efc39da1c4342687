// A progress save that fails or loses power at any step of its write leaves the old document or
// the new one on disk, never an empty, partial or mixed file, and the next start loads it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "DataWorld.h"
#include "data/DataMgr.h"

namespace {

using datatest::DataWorld;
using Op = ptest::ErrorEnv::Op;
using Fault = ptest::ErrorEnv::Fault;

// The tests compare this text byte for byte with the file and with a fresh dump. A change in the
// saved keys, their order or the spacing has to be repeated here, or the first check in
// EarnAndSave fails.
constexpr const char* kOld =
    R"({"daily":{"enc64":"0","ori64":"0"},"fail":{"count":0,"level":0},"gold":{"enc":100,"ori":100},)"
    R"("item":[4,4,4],"level":[{"clear":1,"id":1,"play":1,"score":50,"star":1}],"level_state":{"play":2,"unlock":2},)"
    R"("like":{"enc64":"0","ori64":"0"},"rate":false,"ready":[4,4,4],"used_daily_by_ad":false,"version":1})";

std::string DocumentOf(const DataMgr& dm) {
    json98::Json doc;
    dm.GetSaveDataJsonString(doc);
    return doc.dump();
}

// The player has progress on disk, earns more, and the game saves it.
std::string EarnAndSave(DataMgr& dm) {
    // Proves that the old document was really loaded; from a default state, comparing old with new
    // would say nothing about the player's progress.
    EXPECT_EQ(DocumentOf(dm), kOld);
    dm.ClearLevel(2, 4000, 3, 0, true, 0);
    dm.AddGold(250);
    // Only queues the write. The tests rely on this: they set their fault or gate after this
    // function returns and before the queued task runs.
    dm.SaveDataJsonFile();
    return DocumentOf(dm);
}

// After the incident: the file is one of the two documents, and a restart loads exactly it.
void ExpectOldOrNew(DataWorld& world, const std::string& fresh, char expected) {
    const std::string onDisk = world.ReadSaveFile(DataMgr::kProgressFileName);
    // A cut, empty or mixed file equals neither text and ends the check here. '?' passes with
    // either one, because the branches below test only 'o' and 'n'.
    ASSERT_TRUE(onDisk == kOld || onDisk == fresh) << "on disk: " << onDisk;
    if (expected == 'o') {
        EXPECT_EQ(onDisk, kOld);
    } else if (expected == 'n') {
        EXPECT_EQ(onDisk, fresh);
    }
    DataMgr& restarted = world.Start();
    EXPECT_EQ(DocumentOf(restarted), onDisk);
}

struct FailCase {
    const char* name;
    Op op;
    Fault fault;
    char expected;  // 'o' old, 'n' new, '?' either
};

std::ostream& operator<<(std::ostream& os, const FailCase& c) { return os << c.name; }

class FailingWriteTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailingWriteTest, KeepsAWholeDocument) {
    DataWorld world;
    world.PutSaveFile(DataMgr::kProgressFileName, kOld);
    const std::string fresh = EarnAndSave(world.Start());
    // Armed after the start and the queued save, so that the first such call counted is one made
    // by the save itself.
    world.Failing().failNth(GetParam().op, 1, GetParam().fault);
    world.Settle();
    // A failed write also has to end as done, or code that waits for the saves would never see
    // them finish.
    EXPECT_TRUE(world.Dm().IsSaveAllDone());
    world.Failing().heal();
    ExpectOldOrNew(world, fresh, GetParam().expected);
}

// Until the rename succeeds the real file is untouched, so each earlier fault expects 'o'. When
// the directory sync fails the rename has already run, so either whole document is accepted. The
// names become parts of test names and must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailingWriteTest,
    ::testing::Values(FailCase{"open", Op::Open, Fault::IOError, 'o'},
                      FailCase{"write", Op::Append, Fault::IOError, 'o'},
                      FailCase{"short_write", Op::Append, Fault::ShortWrite, 'o'},
                      FailCase{"disk_full", Op::Append, Fault::NoSpace, 'o'},
                      FailCase{"flush", Op::Flush, Fault::IOError, 'o'},
                      FailCase{"sync", Op::Sync, Fault::IOError, 'o'},
                      FailCase{"close", Op::Close, Fault::IOError, 'o'},
                      FailCase{"rename", Op::Rename, Fault::IOError, 'o'},
                      FailCase{"directory_sync", Op::SyncDir, Fault::IOError, '?'},
                      FailCase{"no_writer_thread", Op::ThreadStart, Fault::IOError, 'o'}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

struct CrashCase {
    const char* name;
    Op heldAt;  // power is lost while the writer waits to do this
    // When true, the simulated disk keeps a rename across a crash only once the directory has been
    // synced.
    bool requireDirSync;
    char expected;
};

std::ostream& operator<<(std::ostream& os, const CrashCase& c) { return os << c.name; }

class PowerLossTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(PowerLossTest, KeepsAWholeDocument) {
    DataWorld world;
    world.Fault().requireDirSync(GetParam().requireDirSync);
    world.PutSaveFile(DataMgr::kProgressFileName, kOld);
    const std::string fresh = EarnAndSave(world.Start());

    world.Failing().closeGate(GetParam().heldAt);
    ASSERT_TRUE(engine::TaskPool::getInstance()->runNext(engine::TaskPool::Kind::IO));
    bool held = false;
    // Gives up after 100000 polls of 100 microseconds, 10 seconds of requested sleep, so a save
    // that skips the step fails the test instead of hanging it.
    for (int i = 0; i < 100000 && !held; ++i) {
        held = !world.Failing().heldAtGate().empty();
        if (!held) world.Mem().sleepMicros(100);
    }
    ASSERT_TRUE(held) << "the writer never reached " << ptest::ErrorEnv::opName(GetParam().heldAt);
    world.Fault().crash();
    // The process is gone: nothing the held writer tries afterwards reaches the disk.
    for (Op op :
         {Op::Open, Op::Append, Op::Flush, Op::Sync, Op::Close, Op::Rename, Op::Remove, Op::SyncDir}) {
        // Has to come before the gate opens: a writer let go on a working disk could still finish
        // its rename and turn an expected 'o' into 'n'.
        world.Failing().failEvery(op);
    }
    world.Failing().openGate();
    world.WaitForWriters();
    world.Settle();
    world.Failing().heal();
    ExpectOldOrNew(world, fresh, GetParam().expected);
}

// The last two cases stop at the same place, after the rename and before the directory sync. The
// lenient disk already has the new document under the real name; the strict one falls back to the
// old.
INSTANTIATE_TEST_SUITE_P(Steps, PowerLossTest,
                         ::testing::Values(CrashCase{"before_open", Op::Open, false, 'o'},
                                           CrashCase{"before_write", Op::Append, false, 'o'},
                                           CrashCase{"before_flush", Op::Flush, false, 'o'},
                                           CrashCase{"before_sync", Op::Sync, false, 'o'},
                                           CrashCase{"before_close", Op::Close, false, 'o'},
                                           CrashCase{"before_rename", Op::Rename, false, 'o'},
                                           CrashCase{"before_directory_sync", Op::SyncDir, false, 'n'},
                                           CrashCase{"before_directory_sync_strict", Op::SyncDir, true, 'o'}),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PowerLoss, AfterACompleteSaveTheNewDocumentStays) {
    DataWorld world;
    world.Fault().requireDirSync(true);
    world.PutSaveFile(DataMgr::kProgressFileName, kOld);
    const std::string fresh = EarnAndSave(world.Start());
    world.Settle();
    world.Fault().crash();
    ExpectOldOrNew(world, fresh, 'n');
}

TEST(PowerLoss, AFirstSaveEverLeavesNoFileOrTheWholeOne) {
    // Each failing step gets its own world, so no file or fault carries over. There is no earlier
    // document to fall back on, so the next start begins with 0 gold, not 5.
    for (Op op : {Op::Append, Op::Sync, Op::Rename}) {
        DataWorld world;
        DataMgr& dm = world.Start();
        dm.AddGold(5);
        dm.SaveDataJsonFile();
        world.Failing().failNth(op, 1);
        world.Settle();
        world.Fault().crash();
        EXPECT_FALSE(world.HasSaveFile(DataMgr::kProgressFileName)) << ptest::ErrorEnv::opName(op);
        EXPECT_EQ(world.Start().gold, 0);
    }
}

TEST(FailedWrite, TheNextSaveWritesEverythingAgain) {
    DataWorld world;
    world.PutSaveFile(DataMgr::kProgressFileName, kOld);
    DataMgr& dm = world.Start();
    const std::string fresh = EarnAndSave(dm);
    world.Failing().failNth(Op::Sync, 1);
    world.Settle();
    EXPECT_EQ(world.ReadSaveFile(DataMgr::kProgressFileName), kOld);
    // Nothing has changed since the failed save, so a manager that took this state as already
    // written would skip the save and leave kOld on disk.
    dm.SaveDataJsonFile();
    world.Settle();
    ExpectOldOrNew(world, fresh, 'n');
}

}  // namespace
