/*
 * Drives the frame and owns the scene references. Scene and end requests just record what is
 * wanted; tick acts on them after the hooks, queue, actions, updates and timers have run, so game
 * code does not lose its scene in the middle of those passes. The current phase is shared state:
 * tick uses it to refuse nesting, reset to refuse running mid-frame, and hook removal to choose
 * between marking and erasing. Once the end sequence has run, ticks do nothing until reset.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/core/ActionManager.h"
#include "engine/core/Application.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TaskPool.h"
#include "engine/core/View.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes may still be released during static destruction.
    static Director* s_pDirector = new Director();
    return s_pDirector;
}

Director::Director()
    : scheduler_(new Scheduler), actionManager_(new ActionManager), dispatcher_(new EventDispatcher) {}

// ---- Scenes ----

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    ENGINE_ASSERT_MAIN_THREAD("replaceScene");
    if (!scene) {
        reportMisuse("replaceScene with a null scene");
        return;
    }
    // Retained before the old request is released, so asking again for the scene that is already
    // pending cannot drop its last reference.
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

// Runs the exit callbacks but leaves the release to the caller, which clears running_ first.
void Director::exitScene(Scene* scene) {
    scene->onExitTransitionDidStart();
    scene->onExit();
    scene->cleanup();
}

// The pending scene goes without entering; the running one exits, is cleaned up and released.
void Director::dropScenes() {
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    // running_ still points at the old scene during its exit callbacks, so getRunningScene() works
    // there; it is null by the time the release may destroy the scene.
    if (Scene* old = running_) {
        exitScene(old);
        running_ = nullptr;
        old->release();
    }
}

void Director::clearCaches() {
    for (const Cache& c : caches_) {
        if (c.clear) c.clear();
    }
}

void Director::swapScene() {
    // next_ is emptied before any callback runs. A replaceScene made from an exit or enter handler
    // is therefore kept as a new request for the next tick. The reference held by next_ passes to
    // running_, hence no retain here.
    Scene* next = next_;
    next_ = nullptr;
    if (Scene* old = running_) {
        exitScene(old);
        running_ = nullptr;
        old->release();
    }
    running_ = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// ---- Frame loop ----

void Director::tick(float dt) {
    ENGINE_ASSERT_MAIN_THREAD("Director::tick");
    if (ended_ || !animating_) return;
    if (phase_ != Phase::IDLE) {
        reportMisuse("tick called inside a tick");
        return;
    }
    // The thread of the first tick becomes the main thread. reset() leaves the flag set, so this
    // happens once per process.
    if (!mainThreadSet_) {
        mainThreadSet_ = true;
        setMainThreadHere();
    }
    ++frames_;
    scheduler_->beginFrame(frames_);
    actionManager_->beginFrame(frames_);

    phase_ = Phase::HOOKS;
    // The count is fixed up front, so hooks added by a hook wait for the next tick. Indexing
    // survives a reallocation of hooks_, and the copied pointer keeps a function alive while it
    // removes itself.
    for (size_t i = 0, n = hooks_.size(); i < n; ++i) {
        if (std::shared_ptr<std::function<void()>> fn = hooks_[i].fn) (*fn)();
    }
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return !h.fn; }),
                 hooks_.end());

    phase_ = Phase::MAIN_QUEUE;
    if (pendingMainQueue() > 0) drainMainQueue();

    if (!paused_) {
        // Pause and time scale are read once per tick: with dt 0.1 and scale 2, the three passes
        // get 0.2 even if an action changes the scale or pauses.
        const float scaled = dt * scheduler_->getTimeScale();
        phase_ = Phase::ACTIONS;
        actionManager_->update(scaled);
        phase_ = Phase::UPDATES;
        scheduler_->runUpdates(scaled);
        phase_ = Phase::TIMERS;
        scheduler_->runTimers(scaled);
    }

    phase_ = Phase::SCENE;
    // An end request wins over a pending scene, which dropScenes then releases without entering.
    if (endRequested_)
        runEndSequence();
    else if (next_)
        swapScene();

    phase_ = Phase::FREES;
    drainAutoreleasePool();

    // The end sequence sets ended_, so the tick that ran it skips the render pass.
    if (!ended_) {
        phase_ = Phase::RENDER;
        renderer_.render(running_, frames_);
    }
    phase_ = Phase::IDLE;
}

// Scenes go first, while the services their exit handlers may use are still in place. The main
// queue is cleared after applicationWillEnd, so closures posted there are dropped too.
void Director::runEndSequence() {
    endRequested_ = false;
    dropScenes();
    TaskPool::getInstance()->shutdown();
    if (Application* app = Application::getInstance()) app->applicationWillEnd();
    clearCaches();
    dispatcher_->removeAllEventListeners();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    clearMainQueue();
    AudioEngine::end();
    renderer_.clear();
    ended_ = true;
}

// ---- View ----

void Director::setView(View* view) {
    // Retaining first makes setting the current view again harmless.
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

Size Director::getWinSize() const { return view_ ? view_->getWinSize() : Size::ZERO; }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size::ZERO; }

// ---- Caches ----

void Director::registerCache(const std::string& name, std::function<void()> purge,
                             std::function<void()> clear) {
    // Keeps names unique; a cache registered again moves to the end of the purge and clear order.
    unregisterCache(name);
    caches_.push_back(Cache{name, std::move(purge), std::move(clear)});
}

void Director::unregisterCache(const std::string& name) {
    caches_.erase(
        std::remove_if(caches_.begin(), caches_.end(), [&](const Cache& c) { return c.name == name; }),
        caches_.end());
}

void Director::purgeCachedData() {
    for (const Cache& c : caches_) {
        if (c.purge) c.purge();
    }
}

// ---- Hooks ----

int Director::addFrameHook(std::function<void()> hook) {
    // Ids keep counting across reset(), so an id from before it cannot match a newer hook.
    const int id = nextHookId_++;
    hooks_.push_back(Hook{id, std::make_shared<std::function<void()>>(std::move(hook))});
    return id;
}

void Director::removeFrameHook(int id) {
    for (Hook& h : hooks_) {
        if (h.id == id) h.fn = nullptr;  // erased after phase 0, so a running hook may remove itself
    }
    // During the hook phase tick is indexing hooks_ up to a fixed count, so erasing would shift
    // entries and run past the end; tick erases the emptied ones itself.
    if (phase_ != Phase::HOOKS) {
        hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return !h.fn; }),
                     hooks_.end());
    }
}

// ---- Reset ----

void Director::reset() {
    if (phase_ != Phase::IDLE) {
        reportMisuse("Director::reset during a tick");
        return;
    }
    dropScenes();
    clearCaches();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    dispatcher_->removeAllEventListeners();
    clearMainQueue();
    // Drained before the services are replaced, so objects freed here still find the old ones.
    drainAutoreleasePool();
    // The old service objects are destroyed here; pointers obtained earlier from getScheduler()
    // and its siblings must be fetched again.
    scheduler_.reset(new Scheduler);
    actionManager_.reset(new ActionManager);
    dispatcher_.reset(new EventDispatcher);
    renderer_.clear();
    setView(nullptr);
    hooks_.clear();
    frames_ = 0;
    interval_ = 1.0 / 60.0;
    contentScale_ = 1;
    animating_ = true;
    paused_ = false;
    displayStats_ = false;
    endRequested_ = false;
    ended_ = false;
}

}  // namespace engine
