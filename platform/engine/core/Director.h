#pragma once
// Director: the frame loop, the running scene, the view metrics and the engine's services.
//
// tick(dt) runs one frame, in these phases:
//   0 frame hooks (the fakes deliver their due events; injected input comes between ticks)
//   1 the main-thread queue: closures posted before this phase, first in, first out
//   2 actions          3 node updates          4 timers      (dt × time scale; skipped while paused)
//   5 scene swap or end sequence
//   6 the autorelease pool is drained
//   7 the render pass over the running scene
// While the frame loop is stopped (stopAnimation) or after the end, tick does nothing and the
// main-thread queue waits. Nothing here reads a clock: dt is the caller's.
//
// Scene swap (phase 5): the old scene gets onExitTransitionDidStart, onExit, cleanup and its
// release; then the new one becomes the running scene and gets onEnter and
// onEnterTransitionDidFinish. A second request before the swap wins; the first scene is released
// without entering.
//
// End sequence (phase 5 of the tick after end()): the running scene exits, is cleaned up and
// released; the task pool finishes its queued tasks and drops their completions; the application
// gets applicationWillEnd; the caches, listeners, actions, timers and main queue are cleared and
// audio ends; then isEnded() is true.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Renderer.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;
class View;

class Director {
public:
    enum class Phase { IDLE, HOOKS, MAIN_QUEUE, ACTIONS, UPDATES, TIMERS, SCENE, FREES, RENDER };

    static Director* getInstance();

    // ---- Scenes ----
    // Both retain the scene, which enters in phase 5 of the next tick (or of this tick, when
    // called before its phase 5). Misuse, refused: a null scene.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    bool isSceneSwapPending() const { return next_ != nullptr; }

    // ---- Frame loop ----
    void tick(float dt);
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }
    // Ticks run so far; the number of the tick in progress.
    uint64_t getTotalFrames() const { return frames_; }
    Phase getPhase() const { return phase_; }
    // While paused, ticks skip actions, updates and timers; the queue, scene swaps and the
    // render pass go on.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // ---- View and sizes ----
    // Retained. Without a view the window size is zero.
    void setView(View* view);
    View* getView() const { return view_; }
    void setContentScaleFactor(float scale) { contentScale_ = scale; }
    float getContentScaleFactor() const { return contentScale_; }
    // In points (see View).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

    // ---- Services ----
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return dispatcher_.get(); }
    Renderer* getRenderer() { return &renderer_; }

    // ---- Caches ----
    // A cache registers how to drop what only it holds (purge) and how to empty itself (clear).
    // Registering a name again replaces it.
    void registerCache(const std::string& name, std::function<void()> purge, std::function<void()> clear);
    void unregisterCache(const std::string& name);
    void purgeCachedData();

    // ---- End ----
    // The end sequence runs in phase 5 of the next tick.
    void end() { endRequested_ = true; }
    bool isEndPending() const { return endRequested_; }
    bool isEnded() const { return ended_; }

    // ---- Phase 0 ----
    // Returns an id for removeFrameHook. Hooks added during phase 0 run from the next tick.
    int addFrameHook(std::function<void()> hook);
    void removeFrameHook(int id);

    // Back to a fresh director: the scenes exit and go, every action, timer, listener, queued
    // closure, frame hook and view is dropped, the caches are cleared, the counters restart.
    // For tests and in-process relaunches; never during a tick.
    void reset();

private:
    Director();
    ~Director() = delete;

    void exitScene(Scene* scene);
    void dropScenes();
    void clearCaches();
    void swapScene();
    void runEndSequence();

    struct Cache {
        std::string name;
        std::function<void()> purge, clear;
    };
    struct Hook {
        int id;
        std::shared_ptr<std::function<void()>> fn;  // shared: a running hook may remove itself
    };

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    Renderer renderer_;
    Scene* running_ = nullptr;  // retained
    Scene* next_ = nullptr;     // retained
    View* view_ = nullptr;      // retained
    std::vector<Cache> caches_;
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    uint64_t frames_ = 0;
    double interval_ = 1.0 / 60.0;
    float contentScale_ = 1;
    Phase phase_ = Phase::IDLE;
    bool animating_ = true;
    bool paused_ = false;
    bool displayStats_ = false;
    bool endRequested_ = false;
    bool ended_ = false;
    bool mainThreadSet_ = false;
};

}  // namespace engine
