// FaultEnv: what a power cut leaves on disk.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "support/FaultEnv.h"
#include "support/MemEnv.h"

namespace {

using engine::Status;

// Writes files through a FaultEnv, simulates a power cut with crash() and looks at what remains in
// the MemEnv beneath. Write and Install go through the fault layer, which has to know what was
// synced, while OnDisk reads the MemEnv directly. Content put straight into the MemEnv stands for
// files that were already durable. By default renames and removals survive at once, and with
// requireDirSync they are undone unless their directory was synced.
class FaultEnvTest : public ::testing::Test {
protected:
    ptest::MemEnv mem_;
    ptest::FaultEnv fault_{&mem_};

    // Writes the file through the FaultEnv; synced when asked.
    void Write(const std::string& path, const std::string& bytes, bool sync) {
        std::unique_ptr<engine::WritableFile> f;
        ASSERT_TRUE(fault_.newWritableFile(path, &f).ok());
        ASSERT_TRUE(f->append(bytes).ok());
        if (sync) {
            ASSERT_TRUE(f->sync().ok());
        }
        ASSERT_TRUE(f->close().ok());
    }
    // The atomic install: temp, sync, rename.
    void Install(const std::string& path, const std::string& bytes) {
        // The content is synced before the rename, so the new name never refers to data that a
        // crash could drop.
        Write(path + ".tmp", bytes, true);
        ASSERT_TRUE(fault_.renameFile(path + ".tmp", path).ok());
    }
    std::optional<std::string> OnDisk(const std::string& path) { return mem_.getFile(path); }
};

TEST_F(FaultEnvTest, SyncedContentSurvivesLaterAppendsDoNot) {
    std::unique_ptr<engine::WritableFile> f;
    ASSERT_TRUE(fault_.newWritableFile("/w/f", &f).ok());
    ASSERT_TRUE(f->append("durable").ok());
    ASSERT_TRUE(f->sync().ok());
    ASSERT_TRUE(f->append(" lost").ok());
    ASSERT_TRUE(f->flush().ok());
    // Flushed bytes are visible before the crash, but a flush does not make them durable.
    EXPECT_EQ(OnDisk("/w/f"), "durable lost");
    fault_.crash();
    EXPECT_EQ(OnDisk("/w/f"), "durable");
    EXPECT_FALSE(f->append("x").ok()) << "a file of the crashed process is dead";
    EXPECT_FALSE(f->sync().ok());
}

TEST_F(FaultEnvTest, UnsyncedNewFileVanishes) {
    Write("/w/new", "never synced", false);
    fault_.crash();
    // The file did not exist before, so there is no older content to go back to and it disappears.
    EXPECT_FALSE(OnDisk("/w/new"));
}

TEST_F(FaultEnvTest, TruncatedFileGetsItsOldContentBack) {
    mem_.putFile("/w/save", "old save");
    Write("/w/save", "half", false);
    // Opening the file for writing cut off the old content, yet the crash still has to bring that
    // back.
    EXPECT_EQ(OnDisk("/w/save"), "half");
    fault_.crash();
    EXPECT_EQ(OnDisk("/w/save"), "old save");
}

TEST_F(FaultEnvTest, RenameCountsAtOnceByDefault) {
    mem_.putFile("/w/save", "old");
    Install("/w/save", "new");
    fault_.crash();
    EXPECT_EQ(OnDisk("/w/save"), "new");
    EXPECT_FALSE(OnDisk("/w/save.tmp"));
}

TEST_F(FaultEnvTest, RenameOfUnsyncedDataLosesTheTarget) {
    mem_.putFile("/w/save", "old");
    Write("/w/save.tmp", "new", false);
    ASSERT_TRUE(fault_.renameFile("/w/save.tmp", "/w/save").ok());
    fault_.crash();
    // The rename itself lasts but the data behind it was never synced, so the old content is gone
    // as well. This is why Install syncs first.
    EXPECT_FALSE(OnDisk("/w/save"));
    EXPECT_FALSE(OnDisk("/w/save.tmp"));
}

TEST_F(FaultEnvTest, RequireDirSyncUndoesRenameUntilTheDirectoryIsSynced) {
    fault_.requireDirSync(true);
    mem_.putFile("/w/save", "old");
    Install("/w/save", "new");
    fault_.crash();
    EXPECT_EQ(OnDisk("/w/save"), "old");
    // The rename is undone as a whole: the temporary name returns with its synced bytes, ready for
    // the second try below.
    EXPECT_EQ(OnDisk("/w/save.tmp"), "new");

    ASSERT_TRUE(fault_.renameFile("/w/save.tmp", "/w/save").ok());
    ASSERT_TRUE(fault_.syncDir("/elsewhere").ok());  // another directory does not count
    // The trailing slash makes no difference, so this counts as the directory of both names.
    ASSERT_TRUE(fault_.syncDir("/w/").ok());
    fault_.crash();
    EXPECT_EQ(OnDisk("/w/save"), "new");
    EXPECT_FALSE(OnDisk("/w/save.tmp"));
}

TEST_F(FaultEnvTest, RemoveCountsAtOnceUnlessDirSyncIsRequired) {
    mem_.putFile("/w/a", "A");
    mem_.putFile("/w/b", "B");
    ASSERT_TRUE(fault_.removeFile("/w/a").ok());
    // Applies to later operations: the removal of a has already counted, while that of b is undone
    // by the crash.
    fault_.requireDirSync(true);
    ASSERT_TRUE(fault_.removeFile("/w/b").ok());
    fault_.crash();
    EXPECT_FALSE(OnDisk("/w/a"));
    EXPECT_EQ(OnDisk("/w/b"), "B");
}

TEST_F(FaultEnvTest, UntouchedFilesAndFailedOpsAreLeftAlone) {
    mem_.putFile("/w/other", "other");
    // A rename without a source reports not found and must not mark the target as changed, or the
    // crash would damage it.
    EXPECT_TRUE(fault_.renameFile("/w/none", "/w/other").isNotFound());
    fault_.crash();
    EXPECT_EQ(OnDisk("/w/other"), "other");
    EXPECT_EQ(fault_.crashes(), 1);
}

TEST_F(FaultEnvTest, StateAfterACrashIsDurable) {
    Write("/w/f", "one", true);
    fault_.crash();
    // The first crash left \"one\" as the durable state. This write replaces it without a sync, so
    // the second crash goes back to it.
    Write("/w/f", "two", false);
    fault_.crash();
    EXPECT_EQ(OnDisk("/w/f"), "one");
}

}  // namespace
