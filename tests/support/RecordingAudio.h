#pragma once
// An audio backend that plays nothing and logs every call, from any thread: what, which file,
// whether the file is missing (FileUtils finds it nowhere), the thread, the monotonic time of
// engine::env() and the frame of the installed frame source. It keeps the music state like a
// real player would. An optional delay makes each preload take that long (a real sleep on the
// calling thread), for code that must not wait on a preload or must wait for one; a preload is
// logged when it ends, with the time it began.
//
// Install with engine::AudioEngine::setBackend(&audio); uninstall before it goes.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/AudioEngine.h"

namespace ptest {

enum class AudioOp {
    PreloadMusic,
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    IsMusicPlaying,
    PreloadEffect,
    PlayEffect,
    StopAllEffects,
    PauseAllEffects,
    ResumeAllEffects,
    End
};
const char* audioOpName(AudioOp op);

struct AudioCall {
    AudioOp op = AudioOp::End;
    std::string file;                             // "" for calls without one
    bool missing = false;                         // a file was named and is not present
    bool loop = false;                            // PlayMusic, PlayEffect
    bool release = false;                         // StopMusic
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f;  // PlayEffect
    unsigned id = 0;                              // PlayEffect: the id handed back
    int64_t frame = -1;
    int64_t monotonicMicros = 0;
    std::thread::id thread;
};

class RecordingAudio : public engine::AudioBackend {
public:
    // Where AudioCall::frame comes from (the stepper installs its frame counter); -1 without one.
    void setFrameSource(std::function<int64_t()> frame);
    void setPreloadDelayMicros(int64_t micros);

    std::vector<AudioCall> calls() const;
    std::vector<AudioCall> calls(AudioOp op) const;
    int count(AudioOp op) const;
    int count(AudioOp op, const std::string& file) const;
    void clearCalls();
    // One line a call, for failure messages.
    std::string dump() const;

    // Music state: the file last played (kept while paused, cleared by stop).
    std::string musicFile() const;
    bool musicPlaying() const;
    bool musicPaused() const;
    bool effectsPaused() const;

    // AudioBackend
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
    AudioCall Make(AudioOp op, const std::string& file) const;
    void Record(AudioCall call);
    void PreloadDelay() const;

    mutable std::mutex mutex_;
    std::vector<AudioCall> calls_;
    std::function<int64_t()> frame_;
    int64_t preloadDelayMicros_ = 0;
    std::string musicFile_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool effectsPaused_ = false;
    unsigned nextId_ = 1;
};

}  // namespace ptest
