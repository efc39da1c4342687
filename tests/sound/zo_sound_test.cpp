// The sound layer: the effect table and its preload gate, the replay throttle on the monotonic
// clock, the music lists and switches, and the two-source pause.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/os/Env.h"
#include "frame/ZoSound.h"
#include "support/MemEnv.h"
#include "support/RecordingAudio.h"

namespace {

using ptest::AudioOp;

// Puts a settable clock and a recording audio back end under the sound layer. Tests then read what
// reached the engine from the recorded calls. Both have to be in place before the sound object is
// made.
class SoundTest : public ::testing::Test {
protected:
    SoundTest() {
        engine::setEnv(&mem);
        engine::AudioEngine::setBackend(&audio);
        // The pause state is static and outlives the sound object, so a test that ended suspended
        // would otherwise change the pause counts of the next one.
        ZoSound::sResetPauseState();
        sound = new ZoSound();
        // Test times count from here because the throttle treats construction like a last play: a
        // request at 50000 is dropped and one at 100001 plays.
        constructed = mem.monotonicMicros();
    }
    ~SoundTest() override {
        // Deleted while the back end is still set, because the destructor ends the audio engine
        // through it. Tests that delete the object themselves set the pointer to null, which makes
        // this a no-op.
        delete sound;
        engine::AudioEngine::setBackend(nullptr);
        engine::setEnv(nullptr);
    }

    // Moves the clocks to `micros` after the sound object was made.
    void At(int64_t micros) { mem.clock().setMonotonicMicros(constructed + micros); }
    // Counts by file name since the start of the test or the last clearCalls().
    int Plays(int id) { return audio.count(AudioOp::PlayEffect, ZoSound::sEffectFile(id)); }
    void Preloaded() { sound->PreLoad(); }

    ptest::MemEnv mem;
    ptest::RecordingAudio audio;
    ZoSound* sound = nullptr;
    int64_t constructed = 0;
};

TEST_F(SoundTest, EffectFilesFollowTheTable) {
    EXPECT_EQ(ZoSound::sEffectFile(SOUND_BUTTON_CLICK), "sound_ogg/button_click.ogg");
    EXPECT_EQ(ZoSound::sEffectFile(SOUND_GOLD), "sound_ogg/gold.ogg");
    EXPECT_EQ(ZoSound::sEffectFile(SOUND_BLOCKCHANGE), "sound_ogg/blockchange.ogg");
    EXPECT_EQ(ZoSound::sEffectFile(SOUND_OCEAN_RISE2), "sound_ogg/ocean_rise2.ogg");
    EXPECT_EQ(ZoSound::sEffectFile(SOUND_GOLD_GROWS), "sound_ogg/gold_grows.ogg");
    // The highest id. With ids from 0 to 44 the table has 45 entries, and an id on either side of
    // that range gives an empty name instead of reading outside the table.
    EXPECT_EQ(SOUND_GOLD_GROWS, 44);
    EXPECT_EQ(ZoSound::sEffectFile(45), "");
    EXPECT_EQ(ZoSound::sEffectFile(-1), "");
}

TEST_F(SoundTest, EffectsWaitForThePreload) {
    // Half a second is past the throttle's first tenth, so the silence below comes from the
    // missing preload and not from the throttle.
    At(500000);
    sound->PlayList(SOUND_BUTTON_CLICK);
    sound->Play(SOUND_CLEAR);
    EXPECT_EQ(audio.count(AudioOp::PlayEffect), 0);
    Preloaded();
    const std::vector<ptest::AudioCall> preloads = audio.calls(AudioOp::PreloadEffect);
    ASSERT_EQ(preloads.size(), 45u);
    for (int id = 0; id < SOUND_MAX; ++id)
        EXPECT_EQ(preloads[static_cast<size_t>(id)].file, ZoSound::sEffectFile(id));
    sound->Play(SOUND_CLEAR);
    sound->Play(45);
    sound->Play(-3);
    // Requests made before the preload are dropped, not saved up: if they were played later, the
    // count would be 3. The ids 45 and -3 add nothing either.
    EXPECT_EQ(audio.count(AudioOp::PlayEffect), 1);
    const ptest::AudioCall play = audio.calls(AudioOp::PlayEffect)[0];
    EXPECT_FALSE(play.loop);
    EXPECT_EQ(play.pitch, 1.0f);
    EXPECT_EQ(play.pan, 0.0f);
    EXPECT_EQ(play.gain, 1.0f);
}

// One request: when it comes (microseconds after the sound object was made) and whether it plays.
struct Request {
    int64_t at;
    bool plays;
};

// One effect and its requests in order of time. They share one sound object, so each result
// depends on the ones before it.
struct ThrottleCase {
    const char* name;
    int id;
    std::vector<Request> requests;
};

// Lets gtest print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const ThrottleCase& c) { return os << c.name; }

class ThrottleTest : public SoundTest, public ::testing::WithParamInterface<ThrottleCase> {};

// A throttled effect plays only when more than a tenth of a second has passed since it last played;
// a dropped request does not restart the wait. Each request is checked, to the microsecond.
TEST_P(ThrottleTest, PlaysAtMostOncePerTenthOfASecond) {
    Preloaded();
    for (const Request& r : GetParam().requests) {
        SCOPED_TRACE(r.at);
        // Only the difference is compared, so a wrong answer shows up at its own request and not
        // in a total at the end.
        const int before = Plays(GetParam().id);
        At(r.at);
        sound->PlayList(GetParam().id);
        EXPECT_EQ(Plays(GetParam().id) - before, r.plays ? 1 : 0) << audio.dump();
    }
}

constexpr int64_t kSecond = 1000000;

// The limit is strict. After a play at 1000000, a request at 1100000 is exactly 100000 later and
// is dropped, while 1100001 plays and becomes the new start, so 1200001 is dropped and 1200002
// plays. In the case of the dropped request, 1100001 is only 40001 after the drop at 1060000 but
// 100001 after the last play, so it plays.
INSTANTIATE_TEST_SUITE_P(
    Requests, ThrottleTest,
    ::testing::Values(
        ThrottleCase{"three_within_50ms", SOUND_GOLD, {{kSecond, true}, {1020000, false}, {1050000, false}}},
        ThrottleCase{"again_after_150ms", SOUND_GOLD, {{kSecond, true}, {1020000, false}, {1150000, true}}},
        ThrottleCase{"straddling_a_second", SOUND_GOLD, {{950000, true}, {1020000, false}}},
        ThrottleCase{"exactly_a_tenth_is_too_soon",
                     SOUND_BOMB,
                     {{kSecond, true}, {1100000, false}, {1100001, true}, {1200001, false}, {1200002, true}}},
        ThrottleCase{"just_under_a_tenth_is_too_soon",
                     SOUND_BOMB,
                     {{kSecond, true}, {1095000, false}, {1099999, false}}},
        ThrottleCase{"a_dropped_request_does_not_restart_the_wait",
                     SOUND_DROP,
                     {{kSecond, true}, {1060000, false}, {1100001, true}}},
        ThrottleCase{"right_after_construction_is_too_soon", SOUND_LINE, {{50000, false}, {100001, true}}},
        ThrottleCase{"the_last_throttled_id", SOUND_GOLD_GROWS, {{300000, true}, {310000, false}}},
        ThrottleCase{"the_first_throttled_id", SOUND_BUY, {{300000, true}, {310000, false}}},
        ThrottleCase{
            "button_click_is_never_throttled", SOUND_BUTTON_CLICK, {{0, true}, {0, true}, {10, true}}},
        ThrottleCase{"popup_is_never_throttled", SOUND_POPUP, {{500000, true}, {500000, true}}}),
    [](const ::testing::TestParamInfo<ThrottleCase>& info) { return std::string(info.param.name); });

// Three effects asked for in the same microsecond all play, so each id has its own last time.
TEST_F(SoundTest, ThrottledEffectsAreIndependent) {
    Preloaded();
    At(1000000);
    sound->PlayList(SOUND_GOLD);
    sound->PlayList(SOUND_BUY);
    sound->PlayList(SOUND_DROP);
    EXPECT_EQ(Plays(SOUND_GOLD) + Plays(SOUND_BUY) + Plays(SOUND_DROP), 3);
}

TEST_F(SoundTest, EffectsOffNeitherPlayNorStampTheThrottle) {
    Preloaded();
    At(1000000);
    sound->OnOff(false);
    sound->PlayList(SOUND_CAGE_DESTROY);
    sound->Play(SOUND_BUTTON_CLICK);
    At(1050000);
    sound->OnOff(true);
    // This is 50000 after the request made while effects were off. It plays because that request
    // left no time behind. Switching effects on does not replay what was missed, so the button
    // click stays at 0.
    sound->PlayList(SOUND_CAGE_DESTROY);
    EXPECT_EQ(Plays(SOUND_CAGE_DESTROY), 1);
    EXPECT_EQ(Plays(SOUND_BUTTON_CLICK), 0);
}

TEST_F(SoundTest, AWallClockSetBackDoesNotMuteBoardSounds) {
    Preloaded();
    At(1000000);
    sound->PlayList(SOUND_BOMB);
    // The wall clock goes back an hour while the monotonic clock moves on by 200000. A throttle on
    // wall time would see a negative interval and drop the second request.
    mem.clock().setUnixSeconds(mem.unixSeconds() - 3600);
    At(1200000);
    sound->PlayList(SOUND_BOMB);
    EXPECT_EQ(Plays(SOUND_BOMB), 2);
}

TEST_F(SoundTest, StopAllEffectsOnlyWhileEffectsAreOn) {
    sound->StopAllEffects();
    sound->OnOff(false);
    sound->StopAllEffects();
    // The one call comes from the first request, made with effects on as they are in a new object.
    // Stopping needs no preload.
    EXPECT_EQ(audio.count(AudioOp::StopAllEffects), 1);
}

TEST_F(SoundTest, AskingForThePlayingListKeepsItRunning) {
    sound->PlayBGList(1);
    sound->PlayBGList(1);
    EXPECT_EQ(audio.count(AudioOp::PlayMusic, "sound_ogg/bgm_play.ogg"), 1);
    EXPECT_TRUE(audio.calls(AudioOp::PlayMusic)[0].loop);
    // Stopping forgets both the wish for music and the file. Without that, the next request for
    // list 1 would look like the list already playing and stay silent.
    sound->StopBG();
    EXPECT_FALSE(sound->m_bWantBG);
    EXPECT_EQ(sound->m_szBGFile, "");
    sound->PlayBGList(1);
    EXPECT_EQ(audio.count(AudioOp::PlayMusic, "sound_ogg/bgm_play.ogg"), 2);
    sound->PlayBGList(0);
    EXPECT_EQ(audio.musicFile(), "sound_ogg/bgm_intro.ogg");
}

TEST_F(SoundTest, UnknownListsDoNothing) {
    sound->PlayBGList(2);
    sound->PlayBGList(-1);
    // An unknown list must not set this flag either, or music would count as wanted with no file
    // to play.
    EXPECT_FALSE(sound->m_bWantBG);
    EXPECT_EQ(audio.count(AudioOp::PlayMusic), 0);
}

TEST_F(SoundTest, MusicSwitchKeepsTheFileAndRestartsIt) {
    sound->PlayBGList(0);
    sound->OnOffBG(false);
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_EQ(sound->m_szBGFile, "sound_ogg/bgm_intro.ogg");
    sound->PlayBGList(1);  // asked for while off: remembered, not played
    EXPECT_EQ(audio.count(AudioOp::PlayMusic, "sound_ogg/bgm_play.ogg"), 0);
    // Switching on starts the file remembered last, list 1, and not the one that was playing when
    // the music was switched off.
    sound->OnOffBG(true);
    EXPECT_EQ(audio.musicFile(), "sound_ogg/bgm_play.ogg");
    EXPECT_TRUE(audio.musicPlaying());
    sound->StopBG();
    audio.clearCalls();
    sound->OnOffBG(true);  // nothing wanted: nothing starts
    EXPECT_EQ(audio.count(AudioOp::PlayMusic), 0);
}

TEST_F(SoundTest, MusicFileNamesOfAnyLength) {
    // 10 + 150 + 4 = 164 characters, which must arrive uncut both in the field and at the back
    // end.
    const std::string name = "sound_ogg/" + std::string(150, 'x') + ".ogg";
    sound->PlayBG(name);
    EXPECT_EQ(sound->m_szBGFile, name);
    EXPECT_EQ(audio.musicFile(), name);
}

TEST_F(SoundTest, PreloadsTheMusicIntroFirst) {
    sound->PreLoadBg();
    const std::vector<ptest::AudioCall> calls = audio.calls(AudioOp::PreloadMusic);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, "sound_ogg/bgm_intro.ogg");
    EXPECT_EQ(calls[1].file, "sound_ogg/bgm_play.ogg");
}

struct PauseCase {
    const char* name;
    const char* steps;  // s0/s1: suspend source 0/1, r0/r1: resume source 0/1
    int pauses;         // pause calls (music and effects each)
    int resumes;
    bool suspended;
};

std::ostream& operator<<(std::ostream& os, const PauseCase& c) { return os << c.name; }

class PauseTest : public SoundTest, public ::testing::WithParamInterface<PauseCase> {};

// The constructor has reset the pause state, so each case starts with neither source suspended.
// Suspending and resuming act on music and effects together.
TEST_P(PauseTest, ResumesOnlyWhenBothSourcesAllow) {
    const std::string steps = GetParam().steps;
    // A step is a letter, a digit and a space, hence the stride of 3. The bound makes sure that
    // the digit exists, as the last step has no space after it.
    for (size_t i = 0; i + 1 < steps.size(); i += 3) {
        const int source = steps[i + 1] - '0';
        if (steps[i] == 's') ZoSound::sCkSuspend(source);
        if (steps[i] == 'r') ZoSound::sCkResume(source);
    }
    EXPECT_EQ(audio.count(AudioOp::PauseMusic), GetParam().pauses);
    EXPECT_EQ(audio.count(AudioOp::PauseAllEffects), GetParam().pauses);
    EXPECT_EQ(audio.count(AudioOp::ResumeMusic), GetParam().resumes);
    EXPECT_EQ(audio.count(AudioOp::ResumeAllEffects), GetParam().resumes);
    EXPECT_EQ(ZoSound::s_bRealSuspend, GetParam().suspended);
}

// In "s1 s0 r1 r0" the first step pauses, the second finds the sound already paused, r1 leaves
// source 0 holding it, and r0 resumes. A source is a flag and not a counter, so one r0 undoes two
// s0.
INSTANTIATE_TEST_SUITE_P(
    Sources, PauseTest,
    ::testing::Values(PauseCase{"background_and_back", "s0 r0", 1, 1, false},
                      PauseCase{"ad_and_close", "s1 r1", 1, 1, false},
                      PauseCase{"background_during_an_ad", "s1 s0 r1 r0", 1, 1, false},
                      PauseCase{"ad_closed_while_in_background", "s1 s0 r1", 1, 0, true},
                      PauseCase{"ad_during_background_then_back", "s0 s1 r0", 1, 0, true},
                      PauseCase{"resume_without_suspend_still_resumes", "r0", 0, 1, false},
                      PauseCase{"twice_suspended_pauses_once", "s0 s0 r0", 1, 1, false},
                      PauseCase{"unknown_sources_are_ignored", "s2 r2", 0, 0, false}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

TEST_F(SoundTest, ThePauseNeedsTheSoundObject) {
    delete sound;
    sound = nullptr;
    // Deleting the object has already recorded the end of the engine, so the calls are cleared to
    // leave just what the two static functions do.
    audio.clearCalls();
    ZoSound::sCkSuspend(0);
    ZoSound::sCkResume(0);
    EXPECT_TRUE(audio.calls().empty());
}

TEST_F(SoundTest, DeletingTheSoundObjectEndsTheAudioEngine) {
    delete sound;
    sound = nullptr;
    EXPECT_EQ(audio.count(AudioOp::End), 1);
    // The static pointer is cleared with the object, so the static functions do not reach a
    // deleted one.
    EXPECT_EQ(ZoSound::s_pSoundImpl, nullptr);
}

}  // namespace
