#pragma once
// Simple audio engine for music and effects. Headless: the default backend is silent, keeps
// nothing and is safe from any thread (playEffect still hands out ids); tests install a
// RecordingAudio to read every call back.
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic(bool release) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() = 0;
    // Thread-safe.
    virtual void preloadEffect(const std::string& file) = 0;
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void end() = 0;
};

// Static front; forwards to the installed backend (the silent one by default). setBackend before
// other threads play, and keep the backend alive while installed.
class AudioEngine {
public:
    static void setBackend(AudioBackend* b);  // not owned; null restores the default
    static AudioBackend* backend();

    static void preloadBackgroundMusic(const std::string& f) { backend()->preloadBackgroundMusic(f); }
    static void playBackgroundMusic(const std::string& f, bool loop = false) {
        backend()->playBackgroundMusic(f, loop);
    }
    static void stopBackgroundMusic(bool release = false) { backend()->stopBackgroundMusic(release); }
    static void pauseBackgroundMusic() { backend()->pauseBackgroundMusic(); }
    static void resumeBackgroundMusic() { backend()->resumeBackgroundMusic(); }
    static bool isBackgroundMusicPlaying() { return backend()->isBackgroundMusicPlaying(); }
    static void preloadEffect(const std::string& f) { backend()->preloadEffect(f); }
    static unsigned playEffect(const std::string& f, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                               float gain = 1.0f) {
        return backend()->playEffect(f, loop, pitch, pan, gain);
    }
    static void stopAllEffects() { backend()->stopAllEffects(); }
    static void pauseAllEffects() { backend()->pauseAllEffects(); }
    static void resumeAllEffects() { backend()->resumeAllEffects(); }
    static void end() { backend()->end(); }
};

}  // namespace engine
