/*
 * Holds the one backend pointer behind the static front and falls back to a silent object while it
 * is null, so callers can forward without a check. The release store pairs with the acquire load:
 * a thread that sees a new backend also sees what was written before it was installed.
 */
#include "engine/core/AudioEngine.h"

#include <atomic>

namespace engine {
namespace {

// Plays nothing and keeps nothing; every call is safe from any thread.
class SilentAudio : public AudioBackend {
public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic(bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() override { return false; }
    void preloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override {
        // Ids start at 1. Relaxed order is enough, as no other data depends on the counter.
        return nextId_.fetch_add(1, std::memory_order_relaxed);
    }
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void end() override {}

private:
    std::atomic<unsigned> nextId_{1};
};

SilentAudio g_silentAudio;
std::atomic<AudioBackend*> g_pBackend{nullptr};

}  // namespace

void AudioEngine::setBackend(AudioBackend* b) { g_pBackend.store(b, std::memory_order_release); }

AudioBackend* AudioEngine::backend() {
    AudioBackend* b = g_pBackend.load(std::memory_order_acquire);
    return b ? b : &g_silentAudio;
}

}  // namespace engine
