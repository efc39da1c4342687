#pragma once
// MixerAudio: the audio engine's calls played through SDL2_mixer on the default output device.
// Music streams one file at a time; effects are decoded once (preloadEffect may come from any
// thread) and mixed on 16 channels, with the gain as the channel volume and the pan as its balance
// (pitch is not supported by the mixer and is ignored). Files are read through FileUtils; a missing
// or unreadable file plays nothing, and playEffect still hands out an id.
//
// open() needs an audio device; without one it returns false and the engine keeps its silent
// backend. Install with AudioEngine::setBackend while it lives.
#include <map>
#include <mutex>
#include <string>

#include "engine/core/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class MixerAudio : public AudioBackend {
public:
    MixerAudio() = default;
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // False with `error` set when no device could be opened.
    bool open(std::string* error);

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool release) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;
    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void end() override;

private:
    struct Music {
        std::string bytes;  // the mixer streams from these
        Mix_Music* music = nullptr;
    };
    Music* LoadMusic(const std::string& file);
    Mix_Chunk* LoadEffect(const std::string& file);  // call with mutex_ held
    void FreeAll();

    bool open_ = false;
    std::mutex mutex_;
    std::map<std::string, Music> music_;
    std::map<std::string, Mix_Chunk*> effects_;  // null: could not be loaded
    std::string current_;
    unsigned nextId_ = 0;
};

}  // namespace engine
