/*
 * Plays music and sound effects through SDL2_mixer. Play and preload calls go through LoadMusic
 * and LoadEffect, which remember each result by file name, failures included, so call open()
 * first: a file requested while closed stays silent until it is released. mutex_ guards the maps,
 * current_ and the id counter, and end() halts playback before freeing what was loaded.
 */
#include "engine/raster/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/core/FileUtils.h"

namespace engine {

MixerAudio::~MixerAudio() {
    // Music and chunks must be freed while the mixer is still open.
    end();
    if (open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool MixerAudio::open(std::string* error) {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    // Stereo at 44100 Hz with 1024 sample frames a buffer, which is about 23 ms of sound.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        // SDL counts subsystem starts, so the one made above is undone on failure.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(16);
    open_ = true;
    return true;
}

MixerAudio::Music* MixerAudio::LoadMusic(const std::string& file) {
    auto it = music_.find(file);
    if (it != music_.end()) return &it->second;
    // Entered before loading, so an unreadable file is not tried again. Map entries do not move,
    // so the returned pointer holds until the entry is erased.
    Music& m = music_[file];
    m.bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (open_ && !m.bytes.empty()) {
        if (SDL_RWops* rw = SDL_RWFromConstMem(m.bytes.data(), int(m.bytes.size())))
            m.music = Mix_LoadMUS_RW(rw, 1);
    }
    return &m;
}

Mix_Chunk* MixerAudio::LoadEffect(const std::string& file) {
    auto it = effects_.find(file);
    if (it != effects_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    // A local copy is enough, unlike for music: the chunk is fully decoded when the load returns.
    const std::string bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (open_ && !bytes.empty()) {
        if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size())))
            chunk = Mix_LoadWAV_RW(rw, 1);
    }
    effects_[file] = chunk;
    return chunk;
}

void MixerAudio::preloadBackgroundMusic(const std::string& file) {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadMusic(file);
}

void MixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    Music* m = LoadMusic(file);
    current_ = file;
    // For music -1 repeats endlessly and 1 plays once.
    if (m->music) Mix_PlayMusic(m->music, loop ? -1 : 1);
}

void MixerAudio::stopBackgroundMusic(bool release) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_) Mix_HaltMusic();
    if (release && !current_.empty()) {
        auto it = music_.find(current_);
        if (it != music_.end()) {
            // Freed before the entry goes, since the music reads from the bytes stored in it.
            if (it->second.music) Mix_FreeMusic(it->second.music);
            music_.erase(it);
        }
        current_.clear();
    }
}

void MixerAudio::pauseBackgroundMusic() {
    if (open_) Mix_PauseMusic();
}

void MixerAudio::resumeBackgroundMusic() {
    if (open_ && Mix_PausedMusic()) Mix_ResumeMusic();
}

bool MixerAudio::isBackgroundMusicPlaying() { return open_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void MixerAudio::preloadEffect(const std::string& file) {
    std::lock_guard<std::mutex> lock(mutex_);
    LoadEffect(file);
}

unsigned MixerAudio::playEffect(const std::string& file, bool loop, float, float pan, float gain) {
    std::lock_guard<std::mutex> lock(mutex_);
    const unsigned id = ++nextId_;
    Mix_Chunk* chunk = LoadEffect(file);
    if (!chunk) return id;
    // Here the number counts extra repeats, so 0 plays once. A negative result means that no
    // channel was free.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return id;
    Mix_Volume(channel, int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 127 and right 255.
    Mix_SetPanning(channel, uint8_t(255 * std::min(1.0f, 1 - p)), uint8_t(255 * std::min(1.0f, 1 + p)));
    return id;
}

void MixerAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}
void MixerAudio::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}
void MixerAudio::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

// Call with mutex_ held and playback halted, as end() does.
void MixerAudio::FreeAll() {
    for (auto& kv : music_) {
        if (kv.second.music) Mix_FreeMusic(kv.second.music);
    }
    music_.clear();
    for (auto& kv : effects_) {
        if (kv.second) Mix_FreeChunk(kv.second);
    }
    effects_.clear();
    current_.clear();
}

void MixerAudio::end() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    FreeAll();
}

}  // namespace engine
