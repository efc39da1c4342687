// The default audio backend and host bridge, and their recording fakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/core/FileUtils.h"
#include "engine/os/Env.h"
#include "host/HostBridge.h"
#include "support/FakeClock.h"
#include "support/FakeHost.h"
#include "support/MemEnv.h"
#include "support/RecordingAudio.h"

namespace {

using engine::AudioEngine;
using ptest::AudioOp;

TEST(DefaultAudio, SilentAndStillHandsOutIds) {
    AudioEngine::setBackend(nullptr);
    AudioEngine::preloadEffect("sound_ogg/click.ogg");
    AudioEngine::playBackgroundMusic("sound_ogg/bgm.ogg", true);
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    unsigned a = AudioEngine::playEffect("sound_ogg/click.ogg");
    unsigned b = AudioEngine::playEffect("sound_ogg/none.ogg");
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    AudioEngine::resumeBackgroundMusic();  // nothing paused: harmless
    AudioEngine::end();
}

class RecordingAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The one asset that exists, so any other sound name is logged as missing.
        mem_.putFile("/assets/sound_ogg/click.ogg", "ogg");
        engine::setEnv(&mem_);
        // FileUtils takes its asset root from the current Env, so the reset has to follow setEnv.
        engine::FileUtils::getInstance()->reset();
        AudioEngine::setBackend(&audio_);
    }
    void TearDown() override {
        AudioEngine::setBackend(nullptr);
        engine::setEnv(nullptr);
        engine::FileUtils::getInstance()->reset();
    }
    ptest::MemEnv mem_;
    ptest::RecordingAudio audio_;
};

TEST_F(RecordingAudioTest, LogsCallsWithFileMissingFlagFrameAndTime) {
    int64_t frame = 41;
    // The source is asked at the time of each call and the lambda reads the local by reference, so
    // the two calls log frames 41 and 42.
    audio_.setFrameSource([&] { return frame; });
    AudioEngine::preloadEffect("sound_ogg/click.ogg");
    frame = 42;
    mem_.clock().advanceMicros(500);
    // The arguments after the name are loop, pitch, pan and gain. The file does not exist, yet the
    // call still gets a nonzero id and is logged in full.
    unsigned id = AudioEngine::playEffect("sound_ogg/gone.ogg", true, 1.5f, -0.5f, 0.25f);
    std::vector<ptest::AudioCall> calls = audio_.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, AudioOp::PreloadEffect);
    EXPECT_FALSE(calls[0].missing);
    EXPECT_EQ(calls[0].frame, 41);
    EXPECT_EQ(calls[0].monotonicMicros, ptest::ManualClock::kStartMonotonicMicros);
    EXPECT_EQ(calls[1].op, AudioOp::PlayEffect);
    EXPECT_TRUE(calls[1].missing);
    EXPECT_EQ(calls[1].frame, 42);
    // The time stamp comes from the MemEnv's clock, which moved by 500 microseconds between the
    // two calls.
    EXPECT_EQ(calls[1].monotonicMicros, ptest::ManualClock::kStartMonotonicMicros + 500);
    EXPECT_TRUE(calls[1].loop);
    EXPECT_EQ(calls[1].pitch, 1.5f);
    EXPECT_EQ(calls[1].pan, -0.5f);
    EXPECT_EQ(calls[1].gain, 0.25f);
    EXPECT_EQ(calls[1].id, id);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(audio_.count(AudioOp::PlayEffect, "sound_ogg/gone.ogg"), 1);
    EXPECT_NE(audio_.dump().find("sound_ogg/gone.ogg (missing)"), std::string::npos);
}

TEST_F(RecordingAudioTest, KeepsTheMusicState) {
    struct Step {
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*act)();
        const char* file;
        bool playing, paused;
    };
    // Each row gives the state expected after its action, and the rows build on each other, so
    // their order matters. A second pause changes nothing, a new track replaces the old one, and a
    // stop also clears the file name.
    const Step steps[] = {
        {[] { AudioEngine::resumeBackgroundMusic(); }, "", false, false},  // nothing paused
        {[] { AudioEngine::playBackgroundMusic("bgm/a.ogg", true); }, "bgm/a.ogg", true, false},
        {[] { AudioEngine::pauseBackgroundMusic(); }, "bgm/a.ogg", false, true},
        {[] { AudioEngine::pauseBackgroundMusic(); }, "bgm/a.ogg", false, true},
        {[] { AudioEngine::resumeBackgroundMusic(); }, "bgm/a.ogg", true, false},
        {[] { AudioEngine::playBackgroundMusic("bgm/b.ogg"); }, "bgm/b.ogg", true, false},
        {[] { AudioEngine::stopBackgroundMusic(true); }, "", false, false},
        {[] { AudioEngine::pauseBackgroundMusic(); }, "", false, false},  // nothing playing
    };
    int i = 0;
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(audio_.musicFile(), s.file) << "step " << i;
        EXPECT_EQ(audio_.musicPlaying(), s.playing) << "step " << i;
        // Asked through the front end as well, so the engine's answer and the fake's own state
        // must agree.
        EXPECT_EQ(AudioEngine::isBackgroundMusicPlaying(), s.playing) << "step " << i;
        EXPECT_EQ(audio_.musicPaused(), s.paused) << "step " << i;
        ++i;
    }
    // The flag given to the stop above is kept in the log.
    EXPECT_TRUE(audio_.calls(AudioOp::StopMusic)[0].release);
    AudioEngine::pauseAllEffects();
    EXPECT_TRUE(audio_.effectsPaused());
    AudioEngine::resumeAllEffects();
    EXPECT_FALSE(audio_.effectsPaused());
}

TEST(HostBridge, NullBridgeAnswersEnglishAndDoesNothing) {
    host::setBridge(nullptr);
    host::HostBridge* b = host::bridge();
    // A null bridge is replaced by a default object, so callers can use the result of bridge()
    // without a check.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->deviceLocale(), "en");
    b->callArg0(3);
    b->showLocalNotification("text", 10, 1);
    b->cancelLocalNotification(1);
    b->openUrl("mailto:x@example.com");
    b->logDebug("main", "hello");
}

class FakeHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The FakeClock is the current Env here, so the due times of notifications follow the time
        // set on it.
        engine::setEnv(&clock_);
        host::setBridge(&fake_);
    }
    void TearDown() override {
        host::setBridge(nullptr);
        engine::setEnv(nullptr);
    }
    ptest::MemEnv mem_;
    ptest::FakeClock clock_{&mem_};
    ptest::FakeHost fake_;
};

TEST_F(FakeHostTest, RecordsCallsAndAnswersTheLocaleItIsGiven) {
    EXPECT_EQ(host::bridge()->deviceLocale(), "en");
    fake_.setLocale("zh_Hant");
    EXPECT_EQ(host::bridge()->deviceLocale(), "zh_Hant");
    host::bridge()->callArg0(3);
    host::bridge()->callArg0(2);
    host::bridge()->openUrl("mailto:help@example.com");
    host::bridge()->logDebug("main", "start");
    EXPECT_EQ(fake_.commands(), (std::vector<int>{3, 2}));
    EXPECT_EQ(fake_.urls(), std::vector<std::string>{"mailto:help@example.com"});
    auto logs = fake_.calls(ptest::HostCall::Kind::LogDebug);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].tag, "main");
    EXPECT_EQ(logs[0].text, "start");
    // The log also holds the two locale queries: 2 of those, 2 commands, 1 url and 1 debug line
    // make 6.
    EXPECT_EQ(fake_.calls().size(), 6u);
}

TEST_F(FakeHostTest, KeepsPendingNotificationsWithDueWallTimes) {
    clock_.setUnixSeconds(1000);
    host::bridge()->showLocalNotification("first", 43200, 1);
    host::bridge()->showLocalNotification("other", 60, 2);
    clock_.advanceSeconds(5);
    // The delay counts from the new call at 1005, so the due time becomes 1005 + 43200 = 44205.
    // The other one keeps 1000 + 60 = 1060.
    host::bridge()->showLocalNotification("again", 43200, 1);  // replaces id 1
    auto pending = fake_.pendingNotifications();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[1].text, "again");
    EXPECT_EQ(pending[1].dueUnixSeconds, 1005 + 43200);
    EXPECT_EQ(pending[2].dueUnixSeconds, 1060);
    host::bridge()->cancelLocalNotification(2);
    host::bridge()->cancelLocalNotification(9);  // unknown id: harmless
    EXPECT_EQ(fake_.pendingNotifications().count(2), 0u);
    // The cancel of the unknown id is logged too, although it removed nothing.
    EXPECT_EQ(fake_.calls(ptest::HostCall::Kind::CancelNotification).size(), 2u);
}

TEST(FakeClockEnv, ClocksMoveOnlyWhenTold) {
    ptest::MemEnv mem;
    ptest::FakeClock clock(&mem);
    EXPECT_EQ(clock.unixMicros(), ptest::ManualClock::kStartUnixMicros);
    EXPECT_EQ(clock.unixSeconds(), 1700000000);
    clock.advanceSeconds(1.0 / 60);
    // A sixtieth of a second is 16666.67 microseconds, which is rounded to the nearest and not cut
    // off.
    EXPECT_EQ(clock.monotonicMicros(), ptest::ManualClock::kStartMonotonicMicros + 16667);
    clock.setUnixSeconds(5);  // the wall clock may jump back
    EXPECT_EQ(clock.unixSeconds(), 5);
    // Setting the wall clock leaves the monotonic one alone, so measured intervals survive a jump.
    EXPECT_EQ(clock.monotonicMicros(), ptest::ManualClock::kStartMonotonicMicros + 16667);
    clock.setMonotonicMicros(0);  // never back
    EXPECT_EQ(clock.monotonicMicros(), ptest::ManualClock::kStartMonotonicMicros + 16667);
    clock.setUnixMicros(-1);
    // One microsecond before the epoch belongs to second -1. Plain integer division would give 0.
    EXPECT_EQ(clock.unixSeconds(), -1);
    clock.advanceMicros(-10);
    // A negative advance is ignored, so the wall clock stays at -1 instead of going to -11.
    EXPECT_EQ(clock.unixMicros(), -1);
    EXPECT_EQ(mem.clock().unixMicros(), ptest::ManualClock::kStartUnixMicros) << "the target keeps its own";
}

}  // namespace
