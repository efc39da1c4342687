// The audio engine's calls reaching SDL2_mixer, on SDL's silent "dummy" device so no sound card is
// needed, with the packaged sample sounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/AudioEngine.h"
#include "engine/raster/MixerAudio.h"
#include "support/EngineTest.h"

namespace {

class MixerAudioTest : public ptest::EngineTest {
protected:
    // The backend is installed only after the mixer has opened. If that fails, the ASSERT ends the
    // set-up, gtest skips the test body, and TearDown still runs.
    void SetUp() override {
        EngineTest::SetUp();
        // SDL reads this variable when its audio starts, so it has to be set before open(). The
        // final 1 overrides a driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string why;
        ASSERT_TRUE(mixer.open(&why)) << why;
        engine::AudioEngine::setBackend(&mixer);
    }
    void TearDown() override {
        // AudioEngine holds a plain pointer to the mixer, which dies with this fixture, so the
        // pointer is cleared first.
        engine::AudioEngine::setBackend(nullptr);
        EngineTest::TearDown();
    }
    engine::MixerAudio mixer;
};

TEST_F(MixerAudioTest, MusicPlaysPausesResumesAndStops) {
    using engine::AudioEngine;
    AudioEngine::preloadBackgroundMusic("sound_ogg/bgm_intro.ogg");
    AudioEngine::playBackgroundMusic("sound_ogg/bgm_intro.ogg", true);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    AudioEngine::pauseBackgroundMusic();
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    AudioEngine::resumeBackgroundMusic();
    AudioEngine::resumeBackgroundMusic();  // nothing paused: harmless
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    AudioEngine::stopBackgroundMusic(true);
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    // The music was stopped just before, so the check after this call sees the effect of the
    // missing file alone.
    AudioEngine::playBackgroundMusic("sound_ogg/none.ogg", true);
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying()) << "a missing file plays nothing";
}

// A missing file still gets an id of its own, so callers need no special case.
TEST_F(MixerAudioTest, EffectsGetIdsWhetherOrNotTheirFileIsThere) {
    using engine::AudioEngine;
    AudioEngine::preloadEffect("sound_ogg/button_click.ogg");
    const unsigned first = AudioEngine::playEffect("sound_ogg/button_click.ogg", false, 1.0f, -0.5f, 0.8f);
    const unsigned second = AudioEngine::playEffect("sound_ogg/none.ogg");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    AudioEngine::pauseAllEffects();
    AudioEngine::resumeAllEffects();
    AudioEngine::stopAllEffects();
    AudioEngine::end();
    // The id differs from the last one given, so end() must not restart the numbering there.
    EXPECT_NE(AudioEngine::playEffect("sound_ogg/clear.ogg"), second)
        << "still handing out ids after the end";
}

}  // namespace
