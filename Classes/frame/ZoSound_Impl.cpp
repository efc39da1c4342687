/*
 * Forwards the game's sound calls to the static AudioEngine and keeps no record of what plays. Its
 * one piece of state, m_bEngine, is set by the constructor and cleared by the destructor; it
 * guards ending, pausing and resuming, while the preload, play and stop calls go straight through.
 */
#include "frame/ZoSound_Impl.h"

#include "engine/core/AudioEngine.h"

using engine::AudioEngine;

ZoSound_Impl::ZoSound_Impl() : m_bEngine(true) {}

ZoSound_Impl::~ZoSound_Impl() {
    if (m_bEngine) {
        AudioEngine::end();
        m_bEngine = false;
    }
}

void ZoSound_Impl::preloadBackgroundMusic(const std::string& file) {
    AudioEngine::preloadBackgroundMusic(file);
}

void ZoSound_Impl::preloadEffect(const std::string& file) { AudioEngine::preloadEffect(file); }

void ZoSound_Impl::playEffect(const std::string& file) {
    // The caller picks just the file; the other arguments are fixed for every effect.
    AudioEngine::playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void ZoSound_Impl::stopAllEffects() { AudioEngine::stopAllEffects(); }

void ZoSound_Impl::playBackgroundMusic(const std::string& file, bool loop) {
    AudioEngine::playBackgroundMusic(file, loop);
}

// Keeps the music's data so that a later play starts without a reload.
void ZoSound_Impl::stopBackgroundMusic() { AudioEngine::stopBackgroundMusic(false); }

void ZoSound_Impl::pauseSound() {
    if (!m_bEngine) return;
    AudioEngine::pauseBackgroundMusic();
    AudioEngine::pauseAllEffects();
}

void ZoSound_Impl::resumeSound() {
    if (!m_bEngine) return;
    AudioEngine::resumeBackgroundMusic();
    AudioEngine::resumeAllEffects();
}
