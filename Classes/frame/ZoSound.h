#pragma once
// The game's one sound object, reached through g_pSound: 45 numbered effects, two music lists, the
// player's music and effect switches, a replay throttle for board sounds and a two-source pause.
//
// Thread rules: main thread only, except PreLoad, which runs on a worker of the task pool. The
// worker touches only the preload flag (atomic) and the thread-safe effect preload.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class ZoSound_Impl;

enum eSOUND_TYPE {
    SOUND_BUTTON_CLICK = 0,
    SOUND_PLAY_CLICK,
    SOUND_CLEAR,
    SOUND_GAMEOVER,
    SOUND_STAR1,
    SOUND_STAR2,
    SOUND_STAR3,
    SOUND_GAME_RESULT,
    SOUND_SCORE,
    SOUND_SHUFFLE,
    SOUND_GROWS,
    SOUND_POPUP,
    SOUND_BUY,  // 12: the first throttled effect
    SOUND_GOLD,
    SOUND_BLOCK_MOVE,
    SOUND_DROP,
    SOUND_OBJECT_DOWN,
    SOUND_BLOCK_DESTROY,
    SOUND_DEFENSE_DESTROY,
    SOUND_STONE_CRUSH,
    SOUND_CAGE_DESTROY,
    SOUND_BLOCKCHANGE,
    SOUND_BOMB,
    SOUND_LINE,
    SOUND_BIG_LINE_READY,
    SOUND_LIGHTNING,
    SOUND_MONKEY_JUMP,
    SOUND_MONKEY_DESTROY,
    SOUND_MONKEY_GOAL,
    SOUND_TIMEBOMB_DESTROY,
    SOUND_TIMEBOMB_EXPLODE,
    SOUND_TIMEBOMB_TICKING,
    SOUND_FROG_EAT,
    SOUND_FROG_JUMP,
    SOUND_GENERATOR,
    SOUND_MISSION_CLEAR,
    SOUND_LEVEL_CLEAR,
    SOUND_OCEAN_BOTTLE,
    SOUND_OCEAN_RISE,
    SOUND_OCEAN_CLEAR,
    SOUND_SPIRAL_DESTROY,
    SOUND_OCEAN_RISE2,
    SOUND_OCEAN_GOAL,
    SOUND_ETC_GOAL,
    SOUND_GOLD_GROWS,
    SOUND_MAX
};

class ZoSound {
public:
    static constexpr int kFirstThrottled = SOUND_BUY;
    static constexpr int kThrottled = SOUND_MAX - kFirstThrottled;

    // Creates the adapter and stamps every throttle entry with the current monotonic time.
    ZoSound();
    // Waits for a running PreLoad, then deletes the adapter (which ends the audio engine).
    virtual ~ZoSound();
    ZoSound(const ZoSound&) = delete;
    ZoSound& operator=(const ZoSound&) = delete;

    // The call every other part uses: effects off does nothing; ids 12 to 44 play at most once per
    // s_fSoundDelay seconds each; then Play.
    void PlayList(int id);
    // Plays effect 0 to 44 once the preload has finished and effects are on; anything else is dropped.
    void Play(int id);
    // Music list 0 (title) or 1 (play); any other value does nothing.
    void PlayBGList(int list);
    // Asking for the file that already plays leaves it running.
    void PlayBG(const std::string& file);
    void StopBG();
    void OnOff(bool on);
    // Off stops the music; on restarts the wanted file from its beginning.
    void OnOffBG(bool on);
    void StopAllEffects();
    void PreLoadBg();
    // Worker task: preloads the 45 effects in id order, then lets Play through.
    void PreLoad();

    // Two-source pause: 0 the application, 1 advertising. Sound resumes once both allow it.
    // Nothing while no sound object exists.
    static void sCkSuspend(int source);
    static void sCkResume(int source);
    // Back to "both sources allow sound, nothing paused", for a relaunch in the same process.
    static void sResetPauseState();

    // "sound_ogg/<name>.ogg" of an effect id; "" outside 0 to 44.
    static std::string sEffectFile(int id);

    bool m_bWantBG = false;
    bool m_bEffectOn = true;
    bool m_bBGOn = true;
    std::string m_szBGFile;
    std::atomic<bool> m_bPreloaded{false};
    int64_t m_tvNow = 0;  // monotonic microseconds
    int64_t m_tvLastPlay[kThrottled];

    static ZoSound_Impl* s_pSoundImpl;
    static bool s_bResumeApp;
    static bool s_bResumeIron;
    static bool s_bRealSuspend;
    static float s_fSoundDelay;

private:
    std::mutex m_mxPreload;  // held while PreLoad runs, so the destructor can wait for it
};

extern ZoSound* g_pSound;
