/*
 * Records audio calls without playing anything, and keeps a small model of the music and effect
 * state so that queries have an answer. A playback call builds its entry with Make, which stamps
 * time and thread, updates the state if it has any to change, and passes the entry to Record,
 * which adds the frame and appends it. One mutex guards the log, state and settings. It is not
 * recursive, so each method lets go of it before calling another that locks.
 */
#include "support/RecordingAudio.h"

#include <chrono>
#include <sstream>

#include "engine/core/FileUtils.h"
#include "engine/os/Env.h"

namespace ptest {

const char* audioOpName(AudioOp op) {
    switch (op) {
        case AudioOp::PreloadMusic:
            return "preloadBackgroundMusic";
        case AudioOp::PlayMusic:
            return "playBackgroundMusic";
        case AudioOp::StopMusic:
            return "stopBackgroundMusic";
        case AudioOp::PauseMusic:
            return "pauseBackgroundMusic";
        case AudioOp::ResumeMusic:
            return "resumeBackgroundMusic";
        case AudioOp::IsMusicPlaying:
            return "isBackgroundMusicPlaying";
        case AudioOp::PreloadEffect:
            return "preloadEffect";
        case AudioOp::PlayEffect:
            return "playEffect";
        case AudioOp::StopAllEffects:
            return "stopAllEffects";
        case AudioOp::PauseAllEffects:
            return "pauseAllEffects";
        case AudioOp::ResumeAllEffects:
            return "resumeAllEffects";
        case AudioOp::End:
            return "end";
    }
    // The switch has no default, so a compiler that checks enum switches can point out a missing
    // case; "?" answers for a value outside the enumerators.
    return "?";
}

void RecordingAudio::setFrameSource(std::function<int64_t()> frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    frame_ = std::move(frame);
}

void RecordingAudio::setPreloadDelayMicros(int64_t micros) {
    std::lock_guard<std::mutex> lock(mutex_);
    preloadDelayMicros_ = micros;
}

AudioCall RecordingAudio::Make(AudioOp op, const std::string& file) const {
    AudioCall c;
    c.op = op;
    c.file = file;
    // Calls without a file pass an empty name and are not flagged. The lookup happens now, so a
    // file that appears later does not change the entry.
    c.missing = !file.empty() && !engine::FileUtils::getInstance()->isFileExist(file);
    c.monotonicMicros = engine::env()->monotonicMicros();
    // This is the calling thread, so Make has to run on the thread that made the audio call.
    c.thread = std::this_thread::get_id();
    return c;
}

void RecordingAudio::Record(AudioCall call) {
    std::function<int64_t()> frame;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied under the lock, so setFrameSource on another thread cannot replace the function
        // while it runs.
        frame = frame_;
    }
    // The frame source runs outside the lock: it may itself be slow or lock.
    if (frame) call.frame = frame();
    std::lock_guard<std::mutex> lock(mutex_);
    // Entries stand in the order they were finished, not begun: a delayed preload can follow a
    // call from another thread that started later, although its time stamp is earlier.
    calls_.push_back(std::move(call));
}

void RecordingAudio::PreloadDelay() const {
    int64_t micros;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied out so that the sleep happens unlocked and other threads can go on recording.
        // Zero or a negative delay does not sleep.
        micros = preloadDelayMicros_;
    }
    if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

std::vector<AudioCall> RecordingAudio::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy, so a test can walk the list while other threads add to the log.
    return calls_;
}

std::vector<AudioCall> RecordingAudio::calls(AudioOp op) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<AudioCall> out;
    for (const AudioCall& c : calls_) {
        if (c.op == op) out.push_back(c);
    }
    return out;
}

int RecordingAudio::count(AudioOp op) const { return static_cast<int>(calls(op).size()); }

int RecordingAudio::count(AudioOp op, const std::string& file) const {
    int n = 0;
    // The comparison adds 1 or 0. Names must match exactly as passed: "a.ogg" does not count
    // "snd/a.ogg".
    for (const AudioCall& c : calls(op)) n += c.file == file;
    return n;
}

void RecordingAudio::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

std::string RecordingAudio::dump() const {
    std::ostringstream out;
    for (const AudioCall& c : calls()) {
        // Gives lines such as "frame 12 playEffect a.ogg (missing)".
        out << "frame " << c.frame << " " << audioOpName(c.op);
        if (!c.file.empty()) out << " " << c.file << (c.missing ? " (missing)" : "");
        out << "\n";
    }
    return out.str();
}

std::string RecordingAudio::musicFile() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return musicFile_;
}
bool RecordingAudio::musicPlaying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return musicPlaying_;
}
bool RecordingAudio::musicPaused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return musicPaused_;
}
bool RecordingAudio::effectsPaused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return effectsPaused_;
}

void RecordingAudio::preloadBackgroundMusic(const std::string& file) {
    // Made before the delay and recorded after it, so the entry carries the time the preload began
    // but joins the log when it is done.
    AudioCall c = Make(AudioOp::PreloadMusic, file);
    PreloadDelay();
    Record(std::move(c));
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    AudioCall c = Make(AudioOp::PlayMusic, file);
    c.loop = loop;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The state follows the call even if the file is missing; only the log entry tells the
        // difference.
        musicFile_ = file;
        musicPlaying_ = true;
        musicPaused_ = false;
    }
    Record(std::move(c));
}

void RecordingAudio::stopBackgroundMusic(bool release) {
    AudioCall c = Make(AudioOp::StopMusic, "");
    c.release = release;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        musicFile_.clear();
        musicPlaying_ = false;
        // Clearing the pause as well means that a resume after a stop starts nothing.
        musicPaused_ = false;
    }
    Record(std::move(c));
}

void RecordingAudio::pauseBackgroundMusic() {
    AudioCall c = Make(AudioOp::PauseMusic, "");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Pausing changes state only while music plays, so playing and paused are not both set.
        // With nothing playing the call is still logged, but a later resume has no effect.
        if (musicPlaying_) {
            musicPlaying_ = false;
            musicPaused_ = true;
        }
    }
    Record(std::move(c));
}

void RecordingAudio::resumeBackgroundMusic() {
    AudioCall c = Make(AudioOp::ResumeMusic, "");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (musicPaused_) {
            musicPlaying_ = true;
            musicPaused_ = false;
        }
    }
    Record(std::move(c));
}

bool RecordingAudio::isBackgroundMusicPlaying() {
    // The query is itself logged. Tests can use musicPlaying() to read the same state without
    // adding an entry.
    Record(Make(AudioOp::IsMusicPlaying, ""));
    return musicPlaying();
}

void RecordingAudio::preloadEffect(const std::string& file) {
    AudioCall c = Make(AudioOp::PreloadEffect, file);
    PreloadDelay();
    Record(std::move(c));
}

unsigned RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    AudioCall c = Make(AudioOp::PlayEffect, file);
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Drawn under the lock, so effects started on two threads do not share an id. A missing
        // file uses one up too.
        c.id = nextId_++;
    }
    // Read out first, because the entry is moved into Record on the next line.
    unsigned id = c.id;
    Record(std::move(c));
    return id;
}

void RecordingAudio::stopAllEffects() { Record(Make(AudioOp::StopAllEffects, "")); }

void RecordingAudio::pauseAllEffects() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flag does not hold playEffect back: an effect started while paused is still logged
        // and gets an id.
        effectsPaused_ = true;
    }
    Record(Make(AudioOp::PauseAllEffects, ""));
}

void RecordingAudio::resumeAllEffects() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        effectsPaused_ = false;
    }
    Record(Make(AudioOp::ResumeAllEffects, ""));
}

void RecordingAudio::end() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Resets the music and pause state only. The log, the next effect id, the frame source and
        // the preload delay carry on.
        musicFile_.clear();
        musicPlaying_ = false;
        musicPaused_ = false;
        effectsPaused_ = false;
    }
    Record(Make(AudioOp::End, ""));
}

}  // namespace ptest
