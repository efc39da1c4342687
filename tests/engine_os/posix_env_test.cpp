// The POSIX Env on a real temporary directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/os/Env.h"
#include "support/TempDir.h"

namespace {

using engine::Status;

// The directory must be declared before the Env, because members are initialised in that order and
// the Env's roots are built from its path. The extra slashes on both roots are there for the test
// of trimmed separators.
class PosixEnvTest : public ::testing::Test {
protected:
    ptest::TempDir dir_;
    std::unique_ptr<engine::Env> env_ = engine::newPosixEnv(dir_.path() + "/assets/", dir_.path() + "/w//");

    // Each step runs only if the one before it succeeded, so the returned status is that of the
    // first failure. On an early return the file is closed by its destructor.
    Status Write(const std::string& path, const std::string& bytes) {
        std::unique_ptr<engine::WritableFile> f;
        Status s = env_->newWritableFile(path, &f);
        if (s.ok()) s = f->append(bytes);
        if (s.ok()) s = f->sync();
        if (s.ok()) s = f->close();
        return s;
    }
    // The status is dropped, so a failed read looks like an empty file. Compare the result with
    // non-empty text to prove that a file was really read.
    std::string Read(const std::string& path) {
        std::string bytes;
        env_->readFile(path, &bytes);
        return bytes;
    }
};

TEST_F(PosixEnvTest, RootsAreAbsoluteWithoutTrailingSeparator) {
    EXPECT_EQ(env_->writableDir(), dir_.path() + "/w");
    EXPECT_EQ(env_->assetRoot(), dir_.path() + "/assets");
    // Relative roots must come back absolute, so that a later change of the working directory
    // cannot move them.
    auto relative = engine::newPosixEnv("some/assets", "saves");
    EXPECT_EQ(relative->writableDir().front(), '/');
    EXPECT_EQ(relative->assetRoot().front(), '/');
    EXPECT_NE(relative->writableDir().back(), '/');
}

TEST_F(PosixEnvTest, WriteReadRoundTripKeepsEveryByte) {
    // The explicit length of 5 keeps the bytes after the embedded NUL; without it the string would
    // end after the "a".
    std::string bytes("a\0b\xff\n", 5);
    bytes += std::string(200000, 'x');  // beyond the write buffer
    ASSERT_TRUE(Write(dir_.file("f.bin"), bytes).ok());
    EXPECT_TRUE(env_->fileExists(dir_.file("f.bin")));
    EXPECT_EQ(Read(dir_.file("f.bin")), bytes);
}

TEST_F(PosixEnvTest, NewWritableFileTruncates) {
    ASSERT_TRUE(Write(dir_.file("f"), "long old content").ok());
    // The second text is shorter on purpose: without truncation the file would read "newg old
    // content".
    ASSERT_TRUE(Write(dir_.file("f"), "new").ok());
    EXPECT_EQ(Read(dir_.file("f")), "new");
}

TEST_F(PosixEnvTest, FlushMakesAppendsVisibleBeforeClose) {
    std::unique_ptr<engine::WritableFile> f;
    ASSERT_TRUE(env_->newWritableFile(dir_.file("f"), &f).ok());
    ASSERT_TRUE(f->append("abc").ok());
    ASSERT_TRUE(f->flush().ok());
    // This reads through a separate open of the file, so bytes still held in the writer's buffer
    // would be missed.
    EXPECT_EQ(Read(dir_.file("f")), "abc");
    ASSERT_TRUE(f->close().ok());
    // After a close, append must report failure through its status.
    EXPECT_FALSE(f->append("more").ok());
    EXPECT_TRUE(f->close().ok());  // a second close is harmless
}

TEST_F(PosixEnvTest, DestructionClosesAndKeepsData) {
    {
        std::unique_ptr<engine::WritableFile> f;
        ASSERT_TRUE(env_->newWritableFile(dir_.file("f"), &f).ok());
        // There is no flush or close here; leaving the block destroys the file object, which must
        // write out its buffer.
        ASSERT_TRUE(f->append("kept").ok());
    }
    EXPECT_EQ(Read(dir_.file("f")), "kept");
}

TEST_F(PosixEnvTest, MissingFileIsNotFoundAndClearsBytes) {
    // Old content in the output string shows whether a failed read clears it, so that a caller who
    // ignores the status does not mistake it for file data.
    std::string bytes = "stale";
    Status s = env_->readFile(dir_.file("none"), &bytes);
    EXPECT_TRUE(s.isNotFound());
    EXPECT_EQ(s.path(), dir_.file("none"));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(env_->fileExists(dir_.file("none")));
    EXPECT_TRUE(env_->removeFile(dir_.file("none")).isNotFound());
    EXPECT_TRUE(env_->renameFile(dir_.file("none"), dir_.file("other")).isNotFound());
}

TEST_F(PosixEnvTest, DirectoryIsNotAFile) {
    std::string bytes;
    EXPECT_FALSE(env_->fileExists(dir_.path()));
    EXPECT_FALSE(env_->readFile(dir_.path(), &bytes).ok());
    std::unique_ptr<engine::WritableFile> f;
    // A failed open must leave the pointer null, so no half-made file object reaches the caller.
    EXPECT_FALSE(env_->newWritableFile(dir_.path(), &f).ok());
    EXPECT_EQ(f, nullptr);
}

TEST_F(PosixEnvTest, RenameReplacesTargetAndSyncDirSucceeds) {
    ASSERT_TRUE(Write(dir_.file("target"), "old").ok());
    ASSERT_TRUE(Write(dir_.file("target.tmp"), "new").ok());
    // The target already exists, and the rename replaces it in one step. This is how a finished
    // temporary takes the place of an old file.
    ASSERT_TRUE(env_->renameFile(dir_.file("target.tmp"), dir_.file("target")).ok());
    EXPECT_TRUE(env_->syncDir(dir_.path()).ok());
    EXPECT_EQ(Read(dir_.file("target")), "new");
    EXPECT_FALSE(env_->fileExists(dir_.file("target.tmp")));
    EXPECT_FALSE(env_->syncDir(dir_.file("no-such-dir")).ok());
}

TEST_F(PosixEnvTest, CreateDirMakesParentsAndAcceptsExisting) {
    const std::string deep = dir_.file("a/b/c");
    ASSERT_TRUE(env_->createDir(deep).ok());
    // Creating a directory that is already there succeeds, so callers need not check first.
    ASSERT_TRUE(env_->createDir(deep).ok());
    ASSERT_TRUE(env_->createDir(deep + "/").ok());
    struct stat st;
    ASSERT_EQ(::stat(deep.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    ASSERT_TRUE(Write(deep + "/f", "x").ok());
    // It is not enough that the path exists: it must be a directory. The next call fails because a
    // regular file stands where a parent is needed.
    EXPECT_FALSE(env_->createDir(deep + "/f").ok());  // a file is in the way
    EXPECT_FALSE(env_->createDir(deep + "/f/g").ok());
}

TEST_F(PosixEnvTest, RemoveFile) {
    ASSERT_TRUE(Write(dir_.file("f"), "x").ok());
    ASSERT_TRUE(env_->removeFile(dir_.file("f")).ok());
    EXPECT_FALSE(env_->fileExists(dir_.file("f")));
}

// Opening a file for writing does not create its parent directories. The error must carry the full
// path, both as a field and in the printed text.
TEST_F(PosixEnvTest, OpenInMissingDirectoryNamesThePath) {
    std::unique_ptr<engine::WritableFile> f;
    Status s = env_->newWritableFile(dir_.file("nodir/f"), &f);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.path(), dir_.file("nodir/f"));
    EXPECT_NE(s.toString().find(dir_.file("nodir/f")), std::string::npos);
}

TEST_F(PosixEnvTest, ClocksAgreeAndMonotonicNeverGoesBack) {
    int64_t s = env_->unixSeconds();
    int64_t us = env_->unixMicros();
    EXPECT_GT(s, 1600000000);  // after 2020
    // The seconds are read first, so they should not be ahead of the later microseconds cut down
    // to seconds. The added 1 leaves a second of slack for a wall clock that is adjusted between
    // the two reads.
    EXPECT_LE(s, us / 1000000 + 1);
    int64_t last = env_->monotonicMicros();
    for (int i = 0; i < 1000; ++i) {
        int64_t now = env_->monotonicMicros();
        ASSERT_GE(now, last);
        last = now;
    }
    env_->sleepMicros(1);
    env_->sleepMicros(-5);  // nothing to wait for
}

TEST_F(PosixEnvTest, KeyValueStoreIsTheFileStoreInTheWritableDir) {
    // The root passed to the Env need not exist yet, and opening a file does not create its
    // folder.
    ASSERT_TRUE(env_->createDir(env_->writableDir()).ok());
    engine::KeyValueStore* store = env_->keyValueStore();
    ASSERT_NE(store, nullptr);
    // The Env hands out the same store on each call, so callers share its values and must not
    // delete it.
    EXPECT_EQ(store, env_->keyValueStore());
    store->setInt("city", 3);
    store->flush();
    EXPECT_EQ(Read(env_->writableDir() + "/kvstore.json"), "{\"city\":3}\n");
}

TEST(ProcessEnv, DefaultIsPosixAndSetEnvSwapsWithoutOwning) {
    engine::Env* fallback = engine::env();
    ASSERT_NE(fallback, nullptr);
    auto mine = engine::newPosixEnv("/x", "/y");
    engine::setEnv(mine.get());
    EXPECT_EQ(engine::env(), mine.get());
    // Null brings back the default Env. It must be set before mine is destroyed, because the
    // process keeps only a raw pointer and would be left with a dangling one.
    engine::setEnv(nullptr);
    EXPECT_EQ(engine::env(), fallback);
}

}  // namespace

namespace {

// The path comes from a function because the temporary directory does not exist until the test
// runs, long after the cases are listed.
struct BoundedReadCase {
    const char* name;
    std::function<std::string(const std::string& dir)> make;  // makes the thing, returns its path
    engine::Status::Code code;
};

// GoogleTest prints a parameter through this operator; without it, a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const BoundedReadCase& c) { return os << c.name; }

class BoundedReadTest : public ::testing::TestWithParam<BoundedReadCase> {
protected:
    ptest::TempDir dir_;
    std::unique_ptr<engine::Env> env_ = engine::newPosixEnv(dir_.path(), dir_.path());
};

// The cap is small, so both sides of the limit can be tested with tiny files.
constexpr uint64_t kCap = 1000;

// The file gets its length from ftruncate alone, with no data written, and reads back as zeros. If
// the open fails, the path is still returned and the test then fails on the status code.
std::string SparseFile(const std::string& dir, off_t size) {
    const std::string path = dir + "/sparse";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) {
        EXPECT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
    return path;
}

// Only regular files within the cap are read; the rest is damaged, missing or unreadable, and no
// read waits or runs on without end.
TEST_P(BoundedReadTest, TellsEveryOutcomeApart) {
    const std::string path = GetParam().make(dir_.path());
    // The read runs on its own thread, so that a read which blocks becomes a reported failure
    // instead of hanging the whole test run.
    auto read = std::async(std::launch::async, [&] {
        std::string bytes = "stale";
        const Status s = env_->readFileBounded(path, &bytes, kCap);
        if (!s.ok()) {
            EXPECT_TRUE(bytes.empty());
        }
        return s;
    });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // A writer that goes at once, so a read stuck on a FIFO ends.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        // A non-blocking open of a FIFO for writing succeeds only while a reader has it open.
        // Closing it again gives that reader end-of-file, so the get below can return.
        if (fd >= 0) ::close(fd);
        ADD_FAILURE() << "the read did not end";
    }
    const Status s = read.get();
    EXPECT_EQ(s.code(), GetParam().code) << s.toString();
    if (!s.ok()) {
        EXPECT_EQ(s.path(), path);
    }
}

// The cap is inclusive: 1000 bytes are read and 1001 are damaged. A FIFO without a writer would
// block a plain open, and /dev/zero never ends, so looking at a reported size alone would not
// cover them.
INSTANTIATE_TEST_SUITE_P(
    Things, BoundedReadTest,
    ::testing::Values(
        BoundedReadCase{"regular_at_the_cap", [](const std::string& d) { return SparseFile(d, kCap); },
                        Status::Code::Ok},
        BoundedReadCase{"regular_over_the_cap", [](const std::string& d) { return SparseFile(d, kCap + 1); },
                        Status::Code::Damaged},
        BoundedReadCase{"missing", [](const std::string& d) { return d + "/none"; }, Status::Code::NotFound},
        BoundedReadCase{"folder", [](const std::string& d) { return d; }, Status::Code::Damaged},
        BoundedReadCase{"fifo_without_writer",
                        [](const std::string& d) {
                            const std::string p = d + "/fifo";
                            ::mkfifo(p.c_str(), 0644);
                            return p;
                        },
                        Status::Code::Damaged},
        BoundedReadCase{"endless_device", [](const std::string&) { return std::string("/dev/zero"); },
                        Status::Code::Damaged},
        BoundedReadCase{"link_to_an_endless_device",
                        [](const std::string& d) {
                            // The kind of the link's target counts, not the link itself.
                            const std::string p = d + "/link";
                            EXPECT_EQ(::symlink("/dev/zero", p.c_str()), 0);
                            return p;
                        },
                        Status::Code::Damaged}),
    [](const ::testing::TestParamInfo<BoundedReadCase>& info) { return std::string(info.param.name); });

TEST(PosixEnvLock, AFolderLockIsExclusiveUntilReleased) {
    ptest::TempDir dir;
    auto env = engine::newPosixEnv(dir.path(), dir.path());
    const std::string path = dir.file("tovanis.lock");
    std::unique_ptr<engine::FileLock> first, second;
    ASSERT_TRUE(env->lockFile(path, &first).ok());
    // The second request comes from the same process. Classic fcntl record locks do not conflict
    // within one process, so a lock built on those alone would wrongly be granted here.
    const Status refused = env->lockFile(path, &second);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.path(), path);
    EXPECT_FALSE(second);
    // Destroying the lock object releases the lock, though the file may stay behind; the next
    // request must then succeed.
    first.reset();
    EXPECT_TRUE(env->lockFile(path, &second).ok());
}

}  // namespace
