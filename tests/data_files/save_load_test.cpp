// Loading and saving through the Env: scrambling, zero bytes, empty texts, the pending-write count,
// newest-wins ordering, and what every failure or crash during a save leaves on disk.
#include <gtest/gtest.h>

#include <string>

#include "data/ScrambleParams.h"
#include "data/ZoDataSaveLoadEncrypt.h"
#include "data_files/JournalEnv.h"
#include "engine/core/FileUtils.h"

namespace {

using journal::Image;
using journal::JournalEnv;
using journal::Op;

// Runs ZoDataSaveLoadEncrypt against an in-memory JournalEnv that takes the place of the engine's
// Env for the length of a test. Threads are in manual mode, so a save only queues its writer, and
// a test decides when and in which order the queued writers run. That lets the checks look at the
// state between hand-off and install. The fault tests make one file step fail, and the crash tests
// ask at each step what a power cut would leave. The pending-write count is static and outlives a
// test, so each test has to begin and end with nothing pending.
std::string Scrambled(const std::string& text) {
    std::string out = text;
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    scramble::Scramble(scramble::kSaveSet, p, p, out.size());
    return out;
}

// Inverse of Scrambled with the same set, so saved bytes can be compared as readable text. Source
// and destination are one buffer, which relies on the scrambler working in place.
std::string Unscrambled(const std::string& bytes) {
    std::string out = bytes;
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    scramble::Unscramble(scramble::kSaveSet, p, p, out.size());
    return out;
}

class SaveLoadTest : public ::testing::Test {
protected:
    // The old Env is remembered before the swap, and the FileUtils singleton is reset after it,
    // because that singleton outlives the test.
    void SetUp() override {
        m_pOld = engine::env();
        engine::setEnv(&m_env);
        engine::FileUtils::getInstance()->reset();
        m_env.SetThreads(JournalEnv::Threads::Manual);
        // A write still pending from an earlier test would spoil the count checks, so set-up stops
        // here.
        ASSERT_TRUE(ZoDataSaveLoadEncrypt::WaitSaveDone());
    }
    // Leftover writers are run first, while m_env is still the installed Env; the old Env goes
    // back only once the count is zero. Taking index 0 each time works because the remaining
    // entries move up.
    void TearDown() override {
        while (m_env.QueuedThreads() > 0) m_env.RunQueued(0);
        EXPECT_TRUE(ZoDataSaveLoadEncrypt::WaitSaveDone());
        engine::setEnv(m_pOld);
        engine::FileUtils::getInstance()->reset();
    }

    // The writer object is destroyed when this returns, before a queued write has run. A save
    // therefore must not depend on the object that started it.
    void Write(const std::string& text, const std::string& path, bool scrambled = true) {
        ZoDataSaveLoadEncrypt writer;
        writer.m_strText = text;
        writer.WriteDone(scrambled, path);
    }

    void RunAll() {
        while (m_env.QueuedThreads() > 0) m_env.RunQueued(0);
    }

    // Fits scrambled saves only; files written with scrambled = false are compared through
    // m_env.Read directly.
    std::string Saved(const std::string& path) { return Unscrambled(m_env.Read(path)); }

    const std::string kPath = "/w/data.jenc";
    JournalEnv m_env;
    // Not owned; kept only so that TearDown can put it back.
    engine::Env* m_pOld = nullptr;
};

// ---- LoadJson ---------------------------------------------------------------------------------

TEST_F(SaveLoadTest, LoadUnscramblesWithTheSaveSet) {
    m_env.Put(kPath, Scrambled("{\"version\":1}"));
    ZoDataSaveLoadEncrypt reader;
    ASSERT_TRUE(reader.LoadJson(true, kPath));
    EXPECT_EQ(reader.m_strText, "{\"version\":1}");
}

TEST_F(SaveLoadTest, LoadResolvesRelativePathsAmongTheAssets) {
    m_env.Put("/a/level/3.lv", Scrambled("{\"moves\":20}"));
    m_env.Put("/a/play/coin.json", "{\"time\":[900]}");
    ZoDataSaveLoadEncrypt level, path;
    // "level/3.lv" is found as "/a/level/3.lv". The flag alone decides about unscrambling, so it
    // has to match how the file was stored.
    ASSERT_TRUE(level.LoadJson(true, "level/3.lv"));
    EXPECT_EQ(level.m_strText, "{\"moves\":20}");
    ASSERT_TRUE(path.LoadJson(false, "play/coin.json"));
    EXPECT_EQ(path.m_strText, "{\"time\":[900]}");
}

TEST_F(SaveLoadTest, MissingOrEmptyFileLeavesTheTextAsItWas) {
    m_env.Put("/w/empty.jenc", "");
    ZoDataSaveLoadEncrypt reader;
    // A non-empty start value shows the difference between text left alone and text cleared by a
    // failed load.
    reader.m_strText = "before";
    EXPECT_FALSE(reader.LoadJson(true, "/w/none.jenc"));
    EXPECT_FALSE(reader.LoadJson(false, "/w/empty.jenc"));
    EXPECT_EQ(reader.m_strText, "before");
}

TEST_F(SaveLoadTest, TextEndsAtTheFirstZeroByte) {
    // The explicit length is needed because a plain literal would end at the zero: 7 bytes of
    // JSON, the zero and 4 of junk make 12.
    m_env.Put("/w/plain.json", std::string("{\"a\":1}\0junk", 12));
    m_env.Put("/w/scr.jenc", Scrambled(std::string("{\"b\":2}\0junk", 12)));
    ZoDataSaveLoadEncrypt plain, scr;
    ASSERT_TRUE(plain.LoadJson(false, "/w/plain.json"));
    // The cut has to come after unscrambling, since the zero that ends the text is a zero in the
    // plain text, not in the stored bytes.
    ASSERT_TRUE(scr.LoadJson(true, "/w/scr.jenc"));
    EXPECT_EQ(plain.m_strText, "{\"a\":1}");
    EXPECT_EQ(scr.m_strText, "{\"b\":2}");
}

// A true result means that text was read, not that it is valid JSON; finding the damage is left to
// whoever parses it.
TEST_F(SaveLoadTest, DamagedFirstByteStillLoads) {
    std::string bytes = Scrambled("{\"gold\":{\"ori\":100}}");
    bytes[0] = static_cast<char>(bytes[0] ^ 0x20);
    m_env.Put(kPath, bytes);
    ZoDataSaveLoadEncrypt reader;
    ASSERT_TRUE(reader.LoadJson(true, kPath));
    EXPECT_NE(reader.m_strText.substr(0, 1), "{");
}

// ---- WriteDone --------------------------------------------------------------------------------

TEST_F(SaveLoadTest, WriteIsScrambledAndReadsBack) {
    Write("{\"version\":1}", kPath);
    RunAll();
    // Compares the raw bytes, because a save that skipped scrambling could otherwise go unnoticed.
    EXPECT_NE(m_env.Read(kPath), "{\"version\":1}");
    EXPECT_EQ(Saved(kPath), "{\"version\":1}");
    ZoDataSaveLoadEncrypt reader;
    ASSERT_TRUE(reader.LoadJson(true, kPath));
    EXPECT_EQ(reader.m_strText, "{\"version\":1}");
    EXPECT_FALSE(m_env.Has(kPath + ".tmp"));
    EXPECT_TRUE(m_env.Errors().empty());
}

TEST_F(SaveLoadTest, PlainWriteKeepsTheBytesUpToTheFirstZero) {
    Write(std::string("{\"p\":1}\0tail", 12), "/w/plain.json", false);
    RunAll();
    EXPECT_EQ(m_env.Read("/w/plain.json"), "{\"p\":1}");
}

TEST_F(SaveLoadTest, CountRisesAtHandOffAndFallsWhenTheWriterEnds) {
    EXPECT_TRUE(ZoDataSaveLoadEncrypt::WaitSaveDone());
    Write("{\"a\":1}", "/w/data.jenc");
    // WaitSaveDone answers at once instead of blocking: the queued writer can only run from this
    // same thread, so a real wait would never end.
    EXPECT_FALSE(ZoDataSaveLoadEncrypt::WaitSaveDone());
    Write("{\"b\":1}", "/w/time.jenc");
    EXPECT_EQ(ZoDataSaveLoadEncrypt::PendingWriteCount(), 2);
    EXPECT_EQ(m_env.QueuedThreads(), 2u);
    m_env.RunQueued(0);
    EXPECT_EQ(ZoDataSaveLoadEncrypt::PendingWriteCount(), 1);
    // Index 0 again, because the second writer moved to the front once the first had run.
    m_env.RunQueued(0);
    EXPECT_TRUE(ZoDataSaveLoadEncrypt::WaitSaveDone());
}

TEST_F(SaveLoadTest, CountFallsWhenTheFileDoesNotOpen) {
    m_env.FailNth(Op::Open, 1);
    Write("{\"a\":1}", kPath);
    // The failure happens inside the writer, so the save still counts as pending until the queue
    // runs. If the failing path did not lower the count, it would never return to zero.
    EXPECT_FALSE(ZoDataSaveLoadEncrypt::WaitSaveDone());
    RunAll();
    EXPECT_TRUE(ZoDataSaveLoadEncrypt::WaitSaveDone());
}

TEST_F(SaveLoadTest, EmptyTextNeverWipesTheFile) {
    m_env.Put(kPath, Scrambled("{\"old\":1}"));
    Write("", kPath);
    // The text is cut at its first zero byte, so these 4 bytes have length 0 and are refused like
    // an empty string.
    Write(std::string("\0abc", 4), kPath);
    // Refusal comes before hand-off: no thread is queued and the count does not rise.
    EXPECT_EQ(m_env.QueuedThreads(), 0u);
    EXPECT_TRUE(ZoDataSaveLoadEncrypt::WaitSaveDone());
    EXPECT_EQ(Saved(kPath), "{\"old\":1}");
    ASSERT_EQ(m_env.Errors().size(), 2u);
    EXPECT_EQ(m_env.Errors()[0], "[ERROR] Encrypt length : 0\n");

    // An empty plain write creates no file and, unlike the scrambled one, logs nothing, so the
    // error total stays at 2.
    Write("", "/w/plain.json", false);
    EXPECT_FALSE(m_env.Has("/w/plain.json"));
    EXPECT_EQ(m_env.Errors().size(), 2u);
}

TEST_F(SaveLoadTest, ThreadStartFailureWritesInPlaceAndLowersTheCount) {
    m_env.Put(kPath, Scrambled("{\"old\":1}"));
    m_env.SetThreadStartFails(true);
    Write("{\"new\":1}", kPath);
    m_env.SetThreadStartFails(false);
    // There is no RunAll before this check: with no thread to start, WriteDone itself has already
    // done the write. One error line is logged although the save succeeds.
    EXPECT_TRUE(ZoDataSaveLoadEncrypt::WaitSaveDone());
    EXPECT_EQ(Saved(kPath), "{\"new\":1}");
    EXPECT_EQ(m_env.Errors().size(), 1u);
    // The next save goes through.
    Write("{\"new\":2}", kPath);
    RunAll();
    EXPECT_EQ(Saved(kPath), "{\"new\":2}");
}

TEST_F(SaveLoadTest, NewestWriteWinsWhateverOrderTheWritersRun) {
    Write("{\"v\":1}", kPath);
    Write("{\"v\":2}", kPath);
    Write("{\"v\":3}", kPath);
    // The newest writer runs first; the two older ones must not install over it.
    m_env.RunQueued(2);
    EXPECT_EQ(Saved(kPath), "{\"v\":3}");
    // With the newest gone, the queue holds versions 1 and 2, each at index 0 in its turn.
    m_env.RunQueued(0);
    m_env.RunQueued(0);
    EXPECT_EQ(Saved(kPath), "{\"v\":3}");
    // Writers that skip their install still have to lower the count and leave no temporary file.
    EXPECT_TRUE(ZoDataSaveLoadEncrypt::WaitSaveDone());
    EXPECT_FALSE(m_env.Has(kPath + ".tmp"));

    // In order, each one installs in turn and the last stays.
    Write("{\"v\":4}", kPath);
    Write("{\"v\":5}", kPath);
    m_env.RunQueued(0);
    // Version 4 installs although version 5 is already queued: a write gives way to a newer one
    // that is installed, not to one that is merely waiting.
    EXPECT_EQ(Saved(kPath), "{\"v\":4}");
    m_env.RunQueued(0);
    EXPECT_EQ(Saved(kPath), "{\"v\":5}");
}

TEST_F(SaveLoadTest, WritesOfOtherPathsDoNotOrderEachOther) {
    Write("{\"d\":1}", "/w/data.jenc");
    Write("{\"t\":1}", "/w/time.jenc");
    // The later save runs first. If the order were kept across all paths instead of per path, the
    // older write to data.jenc would be dropped as stale.
    m_env.RunQueued(1);
    m_env.RunQueued(0);
    EXPECT_EQ(Saved("/w/data.jenc"), "{\"d\":1}");
    EXPECT_EQ(Saved("/w/time.jenc"), "{\"t\":1}");
}

// ---- Failures and crashes at each step --------------------------------------------------------

struct FaultCase {
    // The step whose first call is made to fail.
    Op op;
    bool newInstalled;  // the failing step comes after the new file is in place
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << journal::OpName(c.op); }

class SaveFaultTest : public SaveLoadTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SaveFaultTest, AFailedStepKeepsTheOldFileWhole) {
    const FaultCase& c = GetParam();
    m_env.Put(kPath, Scrambled("{\"old\":1}"));
    m_env.FailNth(c.op, 1);
    Write("{\"new\":22}", kPath);
    RunAll();
    // The rename is the turning point. A failure up to and including it keeps the old text; a
    // failed folder sync comes after it, so the new text stays although the save logs an error.
    EXPECT_EQ(Saved(kPath), c.newInstalled ? "{\"new\":22}" : "{\"old\":1}");
    EXPECT_FALSE(m_env.Has(kPath + ".tmp"));
    EXPECT_EQ(m_env.Errors().size(), 1u) << "one error line per failed save";
    EXPECT_TRUE(ZoDataSaveLoadEncrypt::WaitSaveDone());

    // Nothing stays stuck: the next save installs.
    m_env.FailNth(c.op, 0);
    Write("{\"new\":33}", kPath);
    RunAll();
    EXPECT_EQ(Saved(kPath), "{\"new\":33}");
}

// Listed in the order a save performs them. The generated names become part of the test names, so
// each step may appear only once.
INSTANTIATE_TEST_SUITE_P(Steps, SaveFaultTest,
                         ::testing::Values(FaultCase{Op::Open, false}, FaultCase{Op::Append, false},
                                           FaultCase{Op::Flush, false}, FaultCase{Op::Sync, false},
                                           FaultCase{Op::Close, false}, FaultCase{Op::Rename, false},
                                           FaultCase{Op::SyncDir, true}),
                         [](const auto& info) { return std::string(journal::OpName(info.param.op)); });

class SaveCrashTest : public SaveLoadTest, public ::testing::WithParamInterface<bool> {};

// A power cut before or after any step leaves the old text or the new one, never an empty,
// partial or mixed file (and for a first save: no file or the new one).
TEST_P(SaveCrashTest, EveryCrashPointLeavesTheOldOrTheNewText) {
    const bool hadOld = GetParam();
    // Padded to be longer than the new text, so that new bytes written over the old file in place
    // would leave a tail and match neither image.
    const std::string oldBytes = Scrambled("{\"old\":1,\"pad\":\"xxxxxxxxxxxxxxxxxxxxxxxx\"}");
    const std::string newBytes = Scrambled("{\"new\":2}");
    if (hadOld) m_env.Put(kPath, oldBytes);
    const Image before = hadOld ? Image{true, oldBytes} : Image{};
    const Image after{true, newBytes};

    int points = 0;
    bool sawNew = false;
    // The hook fires before and after each step. Both disk models are tried each time: one where a
    // rename holds at once, and a stricter one where names survive only after a folder sync.
    m_env.SetHook([&](Op op, bool done, const std::string&) {
        for (bool needsDirSync : {false, true}) {
            const Image img = m_env.CrashImage(kPath, needsDirSync);
            ++points;
            sawNew = sawNew || img == after;
            EXPECT_TRUE(img == before || img == after)
                << "crash " << (done ? "after " : "before ") << journal::OpName(op)
                << (needsDirSync ? " (names need a folder sync)" : "") << " leaves " << img.bytes.size()
                << " bytes";
        }
    });
    Write("{\"new\":2}", kPath);
    RunAll();
    // The hook captures locals by reference, so it has to be removed before they go out of scope.
    m_env.SetHook(nullptr);
    // At least 24 images: 2 moments times 2 disk models times 6 steps. Without this floor the test
    // would pass even if the hook never ran.
    EXPECT_GE(points, 2 * 2 * 6);
    EXPECT_TRUE(sawNew);
    // Once the save has ended, the new text must survive even under the stricter model, which
    // requires the folder sync to have happened.
    EXPECT_TRUE(m_env.CrashImage(kPath, true) == after);
}

INSTANTIATE_TEST_SUITE_P(OldFile, SaveCrashTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "over_old_file" : "first_save"; });

}  // namespace
