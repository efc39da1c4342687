/*
 * Turns effect ids and music requests into calls on one shared adapter, s_pSoundImpl, which lives
 * as long as the ZoSound object. Effects pass from PlayList through the throttle to Play, which
 * stays silent until PreLoad has finished. The wanted music is remembered apart from the music
 * switch, so a request made while music is off starts when it is switched on. Pausing uses static
 * flags, one for each source, that outlive the object.
 */
#include "frame/ZoSound.h"

#include <cmath>

#include "engine/os/Env.h"
#include "frame/ZoSound_Impl.h"

ZoSound* g_pSound = nullptr;

ZoSound_Impl* ZoSound::s_pSoundImpl = nullptr;
bool ZoSound::s_bResumeApp = true;
bool ZoSound::s_bResumeIron = true;
bool ZoSound::s_bRealSuspend = false;
float ZoSound::s_fSoundDelay = 0.1f;

namespace {

// The order must match eSOUND_TYPE, since the id is the index. A missing name would leave a null
// pointer in the last slot, which sEffectFile cannot turn into a string.
const char* const kEffectNames[SOUND_MAX] = {
    "button_click",
    "play_click",
    "clear",
    "gameover",
    "star1",
    "star2",
    "star3",
    "game_result",
    "score",
    "shuffle",
    "grows",
    "popup",
    "buy",
    "gold",
    "block_move",
    "drop",
    "object_down",
    "block_destroy",
    "defense_destroy",
    "stone_crush",
    "cage_destroy",
    "blockchange",
    "bomb",
    "line",
    "big_line_ready",
    "lightning",
    "monkey_jump",
    "monkey_destroy",
    "monkey_goal",
    "timebomb_destroy",
    "timebomb_explode",
    "timebomb_ticking",
    "frog_eat",
    "frog_jump",
    "generator",
    "mission_clear",
    "level_clear",
    "ocean_bottle",
    "ocean_rise",
    "ocean_clear",
    "spiral_destroy",
    "ocean_rise2",
    "ocean_goal",
    "etc_goal",
    "gold_grows",
};

const char* const kBGLists[2] = {"sound_ogg/bgm_intro.ogg", "sound_ogg/bgm_play.ogg"};

}  // namespace

std::string ZoSound::sEffectFile(int id) {
    if (id < 0 || id >= SOUND_MAX) return std::string();
    return std::string("sound_ogg/") + kEffectNames[id] + ".ogg";
}

ZoSound::ZoSound() {
    s_pSoundImpl = new ZoSound_Impl();
    // The throttle runs on the monotonic clock: a wall clock set back would mute board sounds.
    const int64_t now = engine::env()->monotonicMicros();
    // The array has no initialiser, so it must be filled here. As a result a throttled effect
    // requested within the first 0.1 seconds is dropped.
    for (int64_t& t : m_tvLastPlay) t = now;
}

ZoSound::~ZoSound() {
    // Deleting the adapter during a PreLoad would pull it away from under the worker's loop.
    std::lock_guard<std::mutex> wait(m_mxPreload);
    delete s_pSoundImpl;
    s_pSoundImpl = nullptr;
}

void ZoSound::PlayList(int id) {
    if (!m_bEffectOn) return;
    if (id >= kFirstThrottled && id < SOUND_MAX) {
        m_tvNow = engine::env()->monotonicMicros();
        // Each throttled id has its own slot; id 14 uses slot 2. With a delay of 100000
        // microseconds and a last play at 1000000, a call at 1100000 is dropped and one at 1100001
        // plays. Dropped calls do not renew the stamp, so a steady stream still sounds at
        // intervals.
        int64_t& last = m_tvLastPlay[id - kFirstThrottled];
        const int64_t delay = std::llround(static_cast<double>(s_fSoundDelay) * 1e6);
        if (m_tvNow - last <= delay) return;
        last = m_tvNow;
    }
    Play(id);
}

void ZoSound::Play(int id) {
    if (id < 0 || id >= SOUND_MAX) return;
    // The acquire load pairs with the release store in PreLoad, so seeing true also means seeing
    // the finished preload work.
    if (!m_bPreloaded.load(std::memory_order_acquire) || !m_bEffectOn) return;
    if (s_pSoundImpl) s_pSoundImpl->playEffect(sEffectFile(id));
}

void ZoSound::PlayBGList(int list) {
    if (list < 0 || list > 1) return;
    PlayBG(kBGLists[list]);
}

void ZoSound::PlayBG(const std::string& file) {
    m_bWantBG = true;
    if (m_szBGFile == file) return;
    // Stored even while music is off, because OnOffBG starts from this name.
    m_szBGFile = file;
    if (m_bBGOn && s_pSoundImpl) {
        s_pSoundImpl->stopBackgroundMusic();
        s_pSoundImpl->playBackgroundMusic(m_szBGFile, true);
    }
}

void ZoSound::StopBG() {
    m_bWantBG = false;
    // Clearing the name lets a later PlayBG of the same file start it again instead of returning
    // early.
    m_szBGFile.clear();
    if (m_bBGOn && s_pSoundImpl) s_pSoundImpl->stopBackgroundMusic();
}

void ZoSound::OnOff(bool on) { m_bEffectOn = on; }

void ZoSound::OnOffBG(bool on) {
    m_bBGOn = on;
    if (!s_pSoundImpl) return;
    if (!on) {
        s_pSoundImpl->stopBackgroundMusic();
    } else if (m_bWantBG) {
        s_pSoundImpl->stopBackgroundMusic();
        s_pSoundImpl->playBackgroundMusic(m_szBGFile, true);
    }
}

void ZoSound::StopAllEffects() {
    if (m_bEffectOn && s_pSoundImpl) s_pSoundImpl->stopAllEffects();
}

void ZoSound::PreLoadBg() {
    if (!s_pSoundImpl) return;
    s_pSoundImpl->preloadBackgroundMusic(kBGLists[0]);
    s_pSoundImpl->preloadBackgroundMusic(kBGLists[1]);
}

void ZoSound::PreLoad() {
    std::lock_guard<std::mutex> running(m_mxPreload);
    if (s_pSoundImpl) {
        for (int id = 0; id < SOUND_MAX; ++id) s_pSoundImpl->preloadEffect(sEffectFile(id));
    }
    // Set after the loop, so Play cannot request an effect that is still waiting to be preloaded.
    m_bPreloaded.store(true, std::memory_order_release);
}

void ZoSound::sCkSuspend(int source) {
    if (!s_pSoundImpl || source < 0 || source > 1) return;
    (source == 0 ? s_bResumeApp : s_bResumeIron) = false;
    // Only the first source to suspend pauses the adapter; the second just records its flag.
    if (!s_bRealSuspend) {
        s_bRealSuspend = true;
        s_pSoundImpl->pauseSound();
    }
}

void ZoSound::sCkResume(int source) {
    if (!s_pSoundImpl || source < 0 || source > 1) return;
    (source == 0 ? s_bResumeApp : s_bResumeIron) = true;
    // If both sources have suspended and only one resumes, the sound stays paused until the other
    // does too.
    if (s_bResumeApp && s_bResumeIron) {
        s_bRealSuspend = false;
        s_pSoundImpl->resumeSound();
    }
}

// Resets the flags only and makes no call to the adapter.
void ZoSound::sResetPauseState() {
    s_bResumeApp = true;
    s_bResumeIron = true;
    s_bRealSuspend = false;
}
