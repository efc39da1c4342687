#pragma once
// Thin adapter over the engine's simple audio engine: every sound call of the game goes through
// one of these. Main thread, except preloadEffect, which the effect preload calls from a worker.
#include <string>

class ZoSound_Impl {
public:
    // Takes the engine's shared audio engine.
    ZoSound_Impl();
    // Ends the audio engine and forgets it.
    virtual ~ZoSound_Impl();

    void preloadBackgroundMusic(const std::string& file);
    void preloadEffect(const std::string& file);  // thread-safe
    void playEffect(const std::string& file);
    void stopAllEffects();
    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    // Music first, then every effect; nothing once the engine is gone.
    void pauseSound();
    void resumeSound();

private:
    bool m_bEngine = false;
};
