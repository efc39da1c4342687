/*
 * Drives the engine frame by frame and decides when nothing is left to wait for. Every wait ends
 * up in tick(double), which calls the tick listeners, then the director, and then counts the
 * frame. Listeners and pending sources sit in process-wide registries shared by all steppers, so
 * whoever adds one must remove it by its id before anything it captures goes away.
 */
#include "support/Stepper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/MainQueue.h"
#include "engine/core/Scene.h"
#include "engine/core/TaskPool.h"
#include "engine/core/TimeRules.h"
#include "support/SceneQuery.h"

namespace ptest {
namespace {

// Entries keep the order in which they were added. Ids count up from 1 and are not reused, so a
// stale id removes nothing.
template <class Fn>
struct Registry {
    std::vector<std::pair<int, Fn>> entries;
    int nextId = 1;
    int add(Fn fn) {
        entries.emplace_back(nextId, std::move(fn));
        return nextId++;
    }
    void remove(int id) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->first == id) {
                entries.erase(it);
                return;
            }
        }
    }
};

struct PendingSource {
    std::string name;
    std::function<size_t()> count;
};

Registry<PendingSource>& pendingSources() {
    // Built on first use, so a source can be added even while other statics are still being
    // constructed.
    static Registry<PendingSource> r;
    return r;
}

Registry<std::function<void(double)>>& tickListeners() {
    static Registry<std::function<void(double)>> r;
    return r;
}

size_t workerTasks() { return engine::TaskPool::getInstance()->pending(); }

}  // namespace

void Stepper::tick() { tick(dt_); }

void Stepper::tick(double dt) {
    // Listeners run first, so a fake clock has already moved when the engine runs the frame. A
    // listener must not add or remove listeners from here, as that would invalidate the loop.
    for (auto& l : tickListeners().entries) l.second(dt);
    engine::Director::getInstance()->tick(static_cast<float>(dt));
    ++frames_;
}

void Stepper::ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
}

int Stepper::runFor(double seconds) {
    // Multiplying n by dt_ avoids piling up rounding errors. With a dt of 1/60, 0.1 seconds stops
    // at n = 6, and a time of zero or less runs no frame. dt_ must be above 0, or a positive time
    // is not reached.
    int n = 0;
    while (!engine::reached(n * dt_, seconds)) ++n;
    ticks(n);
    return n;
}

bool Stepper::runUntil(const std::function<bool()>& pred, int maxFrames, const std::string& what) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        tick();
    }
    // The loop checks before each frame, so the result of the last frame is still unchecked here.
    // With maxFrames 0 this is the only check.
    if (pred()) return true;
    engine::Director* d = engine::Director::getInstance();
    ADD_FAILURE() << "gave up waiting for " << what << " after " << maxFrames << " frames (frame "
                  << d->getTotalFrames() << "); pending: " << pendingReport() << "\n"
                  << dumpTree(d->getRunningScene());
    return false;
}

bool Stepper::runUntilIdle(int maxFrames) { return runUntil(isIdle, maxFrames, "idle"); }

bool isIdle() {
    engine::Director* d = engine::Director::getInstance();
    // Workers first: a task counts as pending until its completion is in the main queue.
    if (workerTasks() > 0 || engine::pendingMainQueue() > 0) return false;
    if (d->isSceneSwapPending() || d->isEndPending()) return false;
    if (d->getActionManager()->getRunningFiniteCount() > 0) return false;
    for (auto& s : pendingSources().entries) {
        if (s.second.count() > 0) return false;
    }
    return true;
}

std::string pendingReport() {
    engine::Director* d = engine::Director::getInstance();
    std::ostringstream out;
    // The counts are read afresh, and sources are listed even when their count is 0.
    out << "main queue " << engine::pendingMainQueue() << ", worker tasks " << workerTasks()
        << ", finite actions " << d->getActionManager()->getRunningFiniteCount() << ", scene swap "
        << (d->isSceneSwapPending() ? "yes" : "no") << ", end " << (d->isEndPending() ? "yes" : "no");
    for (auto& s : pendingSources().entries) out << ", " << s.second.name << " " << s.second.count();
    return out.str();
}

int addPendingSource(const std::string& name, std::function<size_t()> count) {
    return pendingSources().add(PendingSource{name, std::move(count)});
}

void removePendingSource(int id) { pendingSources().remove(id); }

int addTickListener(std::function<void(double)> listener) { return tickListeners().add(std::move(listener)); }

void removeTickListener(int id) { tickListeners().remove(id); }

}  // namespace ptest
