// The effect preload on a worker thread while the main thread plays, and teardown during a preload.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/AudioEngine.h"
#include "engine/os/Env.h"
#include "frame/ZoSound.h"
#include "support/MemEnv.h"
#include "support/RecordingAudio.h"

namespace {

using ptest::AudioOp;

class SoundThreadTest : public ::testing::Test {
protected:
    SoundThreadTest() {
        engine::setEnv(&mem);
        engine::AudioEngine::setBackend(&audio);
        mem.clock().advanceMicros(1000000);
    }
    ~SoundThreadTest() override {
        engine::AudioEngine::setBackend(nullptr);
        engine::setEnv(nullptr);
    }

    ptest::MemEnv mem;
    ptest::RecordingAudio audio;
};

TEST_F(SoundThreadTest, EffectsStartOnceThePreloadHasFinished) {
    ZoSound sound;
    audio.setPreloadDelayMicros(200);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        sound.PreLoad();
        done = true;
    });
    // The main thread keeps asking while the worker preloads; nothing plays before the end.
    for (int i = 0; i < 100000 && !done; ++i) {
        sound.Play(SOUND_BUTTON_CLICK);
        if (!done && audio.count(AudioOp::PreloadEffect) < SOUND_MAX) {
            EXPECT_EQ(audio.count(AudioOp::PlayEffect), 0);
        }
    }
    worker.join();
    ASSERT_TRUE(done);
    audio.clearCalls();
    sound.Play(SOUND_BUTTON_CLICK);
    EXPECT_EQ(audio.count(AudioOp::PlayEffect), 1);
}

TEST_F(SoundThreadTest, TeardownWaitsForARunningPreload) {
    auto* sound = new ZoSound();
    audio.setPreloadDelayMicros(2000);
    std::atomic<bool> started{false};
    std::thread worker([&] {
        started = true;
        sound->PreLoad();
    });
    for (int i = 0; i < 100000 && audio.count(AudioOp::PreloadEffect) == 0; ++i) std::this_thread::yield();
    delete sound;  // must not free what the worker still uses
    EXPECT_EQ(audio.count(AudioOp::PreloadEffect), SOUND_MAX);
    EXPECT_EQ(audio.count(AudioOp::End), 1);
    worker.join();
    EXPECT_TRUE(started);
}

}  // namespace
