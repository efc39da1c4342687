// A data folder on the real file system whose save paths hold things no save file should be: a
// FIFO (a read would wait for a writer for ever) or a file far larger than any save. The game
// starts with its defaults at once, names each file once, and its first save moves the thing aside
// as "<name>.damaged" and writes a whole new file in its place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/DataMgr.h"
#include "data/FileCaps.h"
#include "data/SaveHandOff.h"
#include "data/SaveSetting.h"
#include "data/ZoDataSaveLoadEncrypt.h"
#include "engine/core/FileUtils.h"
#include "engine/core/MainQueue.h"
#include "engine/core/TaskPool.h"
#include "engine/os/AtomicFile.h"
#include "engine/os/Env.h"
#include "frame/IntroScene.h"
#include "frame/ZoSound.h"
#include "host/HostBridge.h"
#include "support/FakeHost.h"
#include "support/TempDir.h"

namespace {

const char* const kSaveFiles[] = {"data.jenc", "time.jenc", "setting.jenc", "kvstore.json"};

// The real Env, with the error stream captured.
class CapturingEnv : public engine::EnvWrapper {
public:
    explicit CapturingEnv(engine::Env* target) : EnvWrapper(target) {}
    void writeError(const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(text);
    }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class HostileFolderTest : public ::testing::Test {
protected:
    HostileFolderTest() : posix_(engine::newPosixEnv(TOV_ASSET_DIR, dir_.path())), env_(posix_.get()) {
        engine::setEnv(&env_);
        engine::FileUtils::getInstance()->reset();
        host::setBridge(&host_);
        engine::TaskPool::getInstance()->setMode(engine::TaskPool::Mode::Manual);
        IntroScene::s_bResultCitizen = false;
        IntroScene::s_bWait = false;
        ZoSound::sResetPauseState();
        ZoDataSaveLoadEncrypt::sForgetGuards();
        engine::clearUnwrittenFiles();
    }
    ~HostileFolderTest() override {
        engine::TaskPool::getInstance()->setMode(engine::TaskPool::Mode::Threaded);
        host::setBridge(nullptr);
        engine::setEnv(nullptr);
        engine::FileUtils::getInstance()->reset();
        engine::setMainThreadHere();
        engine::clearMainQueue();
    }

    // Starts the game, saves every file once and lets the saves land, all on a thread of its own
    // that plays the main thread; false when the start did not end within half a minute. The
    // bounds are wide: a start waiting on a FIFO waits for ever, while a busy machine or a
    // sanitizer build only makes the start and the synced saves slower.
    bool StartAndSaveEverything() {
        std::promise<void> started;
        std::future<void> startedFuture = started.get_future();
        std::thread game([&] {
            engine::setMainThreadHere();
            engine::clearMainQueue();
            auto dm = std::make_unique<DataMgr>();
            gold_ = dm->gold;
            started.set_value();
            dm->AddGold(3);
            dm->SaveDataJsonFile();
            dm->SaveNewUserTimeFile();
            dm->SaveSettingFile();
            dm->SaveUserDefalutAgree(true);
            for (int round = 0; round < 20000 && !dm->IsSaveAllDone(); ++round) {
                engine::TaskPool::getInstance()->runAll();
                posix_->sleepMicros(1000);
                engine::drainMainQueue();
            }
            saved_ = dm->IsSaveAllDone();
            dm.reset();
            finished_ = true;
        });
        const bool inTime = startedFuture.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        // Give every blocked reader a writer that at once goes away, so the thread can end.
        for (int i = 0; !inTime && !finished_ && i < 200; ++i) {
            for (const char* name : kSaveFiles) {
                const int fd = ::open(dir_.file(name).c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
            posix_->sleepMicros(20000);
        }
        game.join();
        return inTime;
    }

    static bool IsFifo(const std::string& path) {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    static long long RegularSize(const std::string& path) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
        return st.st_size;
    }
    int LinesNaming(const std::string& path) {
        int n = 0;
        for (const std::string& line : env_.lines()) n += line.find(path) != std::string::npos;
        return n;
    }
    // Every save file is back as a whole regular file that the game reads.
    void ExpectWholeNewFiles() {
        for (const char* name : kSaveFiles) {
            EXPECT_GT(RegularSize(dir_.file(name)), 0) << name;
        }
        EXPECT_TRUE(saved_);
        EXPECT_TRUE(engine::unwrittenFiles().empty());
    }

    ptest::TempDir dir_;
    std::unique_ptr<engine::Env> posix_;
    CapturingEnv env_;
    ptest::FakeHost host_;
    int gold_ = -1;
    bool saved_ = false;
    std::atomic<bool> finished_{false};
};

TEST_F(HostileFolderTest, AFifoAtEverySavePathNeitherHangsNorSurvivesAsTheSave) {
    for (const char* name : kSaveFiles) ASSERT_EQ(::mkfifo(dir_.file(name).c_str(), 0644), 0) << name;
    ASSERT_TRUE(StartAndSaveEverything()) << "the start waited on a FIFO";
    EXPECT_EQ(gold_, 0);
    for (const char* name : {"data.jenc", "time.jenc", "setting.jenc"})
        EXPECT_EQ(LinesNaming(dir_.file(name)), 1) << name;
    for (const char* name : kSaveFiles) EXPECT_TRUE(IsFifo(dir_.file(name) + ".damaged")) << name;
    ExpectWholeNewFiles();
}

TEST_F(HostileFolderTest, AnOversizedFileAtEverySavePathIsNotReadAndIsKept) {
    // Sparse: the size is there without the bytes.
    for (const char* name : kSaveFiles) {
        const int fd = ::open(dir_.file(name).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(filecaps::kSaveFile) + 1), 0);
        ::close(fd);
    }
    ASSERT_TRUE(StartAndSaveEverything());
    EXPECT_EQ(gold_, 0);
    for (const char* name : {"data.jenc", "time.jenc", "setting.jenc"})
        EXPECT_EQ(LinesNaming(dir_.file(name)), 1) << name;
    for (const char* name : kSaveFiles) {
        EXPECT_EQ(RegularSize(dir_.file(name) + ".damaged"), static_cast<long long>(filecaps::kSaveFile) + 1)
            << name;
    }
    ExpectWholeNewFiles();
}

TEST_F(HostileFolderTest, AFolderAtASavePathIsNamedAndLeftAlone) {
    ASSERT_EQ(::mkdir(dir_.file("data.jenc").c_str(), 0755), 0);
    ASSERT_TRUE(StartAndSaveEverything());
    EXPECT_FALSE(saved_ && engine::unwrittenFiles().empty());
    const auto unwritten = engine::unwrittenFiles();
    ASSERT_EQ(unwritten.count(dir_.file("data.jenc")), 1u);
    for (const std::string& line : env_.lines()) {
        EXPECT_EQ(line.find(".tmp"), std::string::npos) << "names the temporary: " << line;
    }
    struct stat st;
    ASSERT_EQ(::stat(dir_.file("data.jenc").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
