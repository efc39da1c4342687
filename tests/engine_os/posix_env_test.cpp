// The POSIX Env on a real temporary directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/os/Env.h"
#include "support/TempDir.h"

namespace {

using engine::Status;

class PosixEnvTest : public ::testing::Test {
protected:
    ptest::TempDir dir_;
    std::unique_ptr<engine::Env> env_ = engine::newPosixEnv(dir_.path() + "/assets/", dir_.path() + "/w//");

    Status Write(const std::string& path, const std::string& bytes) {
        std::unique_ptr<engine::WritableFile> f;
        Status s = env_->newWritableFile(path, &f);
        if (s.ok()) s = f->append(bytes);
        if (s.ok()) s = f->sync();
        if (s.ok()) s = f->close();
        return s;
    }
    std::string Read(const std::string& path) {
        std::string bytes;
        env_->readFile(path, &bytes);
        return bytes;
    }
};

TEST_F(PosixEnvTest, RootsAreAbsoluteWithoutTrailingSeparator) {
    EXPECT_EQ(env_->writableDir(), dir_.path() + "/w");
    EXPECT_EQ(env_->assetRoot(), dir_.path() + "/assets");
    auto relative = engine::newPosixEnv("some/assets", "saves");
    EXPECT_EQ(relative->writableDir().front(), '/');
    EXPECT_EQ(relative->assetRoot().front(), '/');
    EXPECT_NE(relative->writableDir().back(), '/');
}

TEST_F(PosixEnvTest, WriteReadRoundTripKeepsEveryByte) {
    std::string bytes("a\0b\xff\n", 5);
    bytes += std::string(200000, 'x');  // beyond the write buffer
    ASSERT_TRUE(Write(dir_.file("f.bin"), bytes).ok());
    EXPECT_TRUE(env_->fileExists(dir_.file("f.bin")));
    EXPECT_EQ(Read(dir_.file("f.bin")), bytes);
}

TEST_F(PosixEnvTest, NewWritableFileTruncates) {
    ASSERT_TRUE(Write(dir_.file("f"), "long old content").ok());
    ASSERT_TRUE(Write(dir_.file("f"), "new").ok());
    EXPECT_EQ(Read(dir_.file("f")), "new");
}

TEST_F(PosixEnvTest, FlushMakesAppendsVisibleBeforeClose) {
    std::unique_ptr<engine::WritableFile> f;
    ASSERT_TRUE(env_->newWritableFile(dir_.file("f"), &f).ok());
    ASSERT_TRUE(f->append("abc").ok());
    ASSERT_TRUE(f->flush().ok());
    EXPECT_EQ(Read(dir_.file("f")), "abc");
    ASSERT_TRUE(f->close().ok());
    EXPECT_FALSE(f->append("more").ok());
    EXPECT_TRUE(f->close().ok());  // a second close is harmless
}

TEST_F(PosixEnvTest, DestructionClosesAndKeepsData) {
    {
        std::unique_ptr<engine::WritableFile> f;
        ASSERT_TRUE(env_->newWritableFile(dir_.file("f"), &f).ok());
        ASSERT_TRUE(f->append("kept").ok());
    }
    EXPECT_EQ(Read(dir_.file("f")), "kept");
}

TEST_F(PosixEnvTest, MissingFileIsNotFoundAndClearsBytes) {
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
    EXPECT_FALSE(env_->newWritableFile(dir_.path(), &f).ok());
    EXPECT_EQ(f, nullptr);
}

TEST_F(PosixEnvTest, RenameReplacesTargetAndSyncDirSucceeds) {
    ASSERT_TRUE(Write(dir_.file("target"), "old").ok());
    ASSERT_TRUE(Write(dir_.file("target.tmp"), "new").ok());
    ASSERT_TRUE(env_->renameFile(dir_.file("target.tmp"), dir_.file("target")).ok());
    EXPECT_TRUE(env_->syncDir(dir_.path()).ok());
    EXPECT_EQ(Read(dir_.file("target")), "new");
    EXPECT_FALSE(env_->fileExists(dir_.file("target.tmp")));
    EXPECT_FALSE(env_->syncDir(dir_.file("no-such-dir")).ok());
}

TEST_F(PosixEnvTest, CreateDirMakesParentsAndAcceptsExisting) {
    const std::string deep = dir_.file("a/b/c");
    ASSERT_TRUE(env_->createDir(deep).ok());
    ASSERT_TRUE(env_->createDir(deep).ok());
    ASSERT_TRUE(env_->createDir(deep + "/").ok());
    struct stat st;
    ASSERT_EQ(::stat(deep.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    ASSERT_TRUE(Write(deep + "/f", "x").ok());
    EXPECT_FALSE(env_->createDir(deep + "/f").ok());  // a file is in the way
    EXPECT_FALSE(env_->createDir(deep + "/f/g").ok());
}

TEST_F(PosixEnvTest, RemoveFile) {
    ASSERT_TRUE(Write(dir_.file("f"), "x").ok());
    ASSERT_TRUE(env_->removeFile(dir_.file("f")).ok());
    EXPECT_FALSE(env_->fileExists(dir_.file("f")));
}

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
    ASSERT_TRUE(env_->createDir(env_->writableDir()).ok());
    engine::KeyValueStore* store = env_->keyValueStore();
    ASSERT_NE(store, nullptr);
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
    engine::setEnv(nullptr);
    EXPECT_EQ(engine::env(), fallback);
}

}  // namespace
