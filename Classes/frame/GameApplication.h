#pragma once
// GameApplication: the game's application object, the one the engine calls once the host has
// loaded the native library. It fixes the order in which the game's global objects come into
// being at launch (data manager with the sound layer, services when consent allows, view and
// screen metrics, skeletons, the intro scene), what the background and foreground do, and the
// order of the teardown.
//
// A static holder owns the one object: the library entry (nativeInit) puts a new one in, deleting
// the one held before.
//
// Main thread only, except sIsDataReady.
#include <atomic>

#include "engine/core/Application.h"
#include "engine/core/Geometry.h"

class GameApplication : public engine::Application {
public:
    GameApplication();
    // Release(0), which does nothing after an earlier release.
    ~GameApplication() override;

    // RGBA 8 bits each, depth 24, stencil 8, no multisampling.
    void initGLContextAttrs() override;
    // The launch sequence; true.
    bool applicationDidFinishLaunching() override;
    // Frame loop stopped, sound suspended (source 0).
    void applicationDidEnterBackground() override;
    // Frame loop started, sound resumed (source 0), the daily reminder rescheduled when due.
    void applicationWillEnterForeground() override;
    // The engine's end sequence, after the running scene has gone: Release(1).
    void applicationWillEnd() override;

    // The teardown; only the first call acts. The argument is not used.
    void Release(int);

    bool released = false;

    // ---- The holder ----
    // A new application object, deleting the one held before.
    static void sLibraryInit();
    // The held object, or null.
    static GameApplication* sGetInstance();
    // Deletes the held object (the host's exit).
    static void sDestroyInstance();

    // The launch has begun making the data manager (the host thread checks this before it posts a
    // command; the command itself checks for the data manager on the main thread). Any thread.
    static bool sIsDataReady() { return s_bDataReady.load(std::memory_order_acquire); }

    // The design resolution's policy for a frame: exact fit below a height-to-width ratio of 1.5.
    static bool sIsExactFit(const engine::Size& frameSize);

private:
    static void sResetStatics();
    static void sApplyScreenMetrics();

    static std::atomic<bool> s_bDataReady;
};
