/*
 * Runs node updates in priority order and keyed timers in due-time order, on a clock that
 * runTimers() advances. A target address maps to a Target, which holds the paused state, at most
 * one Update and the timers; the entry is deleted when it has neither. Removal marks an item and
 * unhooks it from its Target at once, but the item stays in the run list until a compaction, which
 * is put off while that list is running. freeDoomed() then deletes it. New items wait until frame_
 * has moved on.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Node.h"
#include "engine/core/TimeRules.h"

namespace engine {

struct Scheduler::Timer {
    Callback fn;
    const void* target = nullptr;
    Node* node = nullptr;
    // Valid only while removed is false: dropTargetIfEmpty() may delete the Target, so test
    // removed before reading it.
    Target* owner = nullptr;
    std::string key;
    double interval = 0;
    double first = 0;  // span before the first firing
    unsigned repeat = 0;
    unsigned fired = 0;
    double anchor = 0;  // due time of the first firing, once based
    double due = 0;
    // Breaks ties between equal due times: the timer registered first fires first.
    uint64_t seq = 0;
    uint64_t activeFrom = 0;
    bool based = false;  // elapsed time counts from the tick it became active
    bool removed = false;
};

struct Scheduler::Update {
    Node* node = nullptr;
    Target* owner = nullptr;
    int priority = 0;
    uint64_t seq = 0;
    uint64_t activeFrom = 0;
    bool removed = false;
};

struct Scheduler::Target {
    bool paused = false;
    double pausedAt = 0;
    Update* update = nullptr;
    std::vector<Timer*> timers;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (Update* u : updates_) delete u;
    for (Update* u : updatesAdded_) delete u;
    for (Timer* t : timers_) delete t;
    for (Timer* t : doomedTimers_) delete t;
    for (Update* u : doomedUpdates_) delete u;
    for (auto& kv : targets_) delete kv.second;
}

Scheduler::Target* Scheduler::findTarget(const void* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second;
}

// paused counts only when the entry is created; a target that already has an update or a timer
// keeps its present state.
Scheduler::Target& Scheduler::ensureTarget(const void* target, bool paused) {
    Target*& t = targets_[target];
    if (!t) {
        t = new Target;
        t->paused = paused;
        t->pausedAt = now_;
    }
    return *t;
}

void Scheduler::dropTargetIfEmpty(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    Target* t = it->second;
    if (t->update || !t->timers.empty()) return;
    delete t;
    targets_.erase(it);
}

// ---- Updates ----

void Scheduler::scheduleUpdate(Node* node, int priority, bool paused) {
    ENGINE_ASSERT_MAIN_THREAD("scheduleUpdate");
    if (!node) {
        reportMisuse("scheduleUpdate with a null node");
        return;
    }
    Target& t = ensureTarget(node, paused);
    if (t.update) {
        if (t.update->priority == priority) return;
        Update* old = t.update;
        t.update = nullptr;
        old->removed = true;
        updatesDirty_ = true;
        if (!runningUpdates_) compactUpdates();
    }
    auto* u = new Update;
    u->node = node;
    u->owner = &t;
    u->priority = priority;
    u->seq = ++seq_;
    // Compared with frame_ in runUpdates(), so an update registered while frame_ is 10 first runs
    // when it is 11.
    u->activeFrom = frame_ + 1;
    t.update = u;
    if (runningUpdates_) {
        // runUpdates() walks updates_ by index, so an insert now could shift entries and run one
        // twice; it merges this list afterwards.
        updatesAdded_.push_back(u);
        return;
    }
    // upper_bound puts the entry after those of equal priority: 5 into {0, 5, 9} goes just before
    // 9, so equals run in registration order.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const Update* e) { return p < e->priority; });
    updates_.insert(pos, u);
}

void Scheduler::removeUpdate(Update* u) {
    if (u->removed) return;
    u->removed = true;
    u->owner->update = nullptr;
    updatesDirty_ = true;
    dropTargetIfEmpty(u->node);
    if (!runningUpdates_) compactUpdates();
}

void Scheduler::unscheduleUpdate(Node* node) {
    Target* t = findTarget(node);
    if (t && t->update) removeUpdate(t->update);
}

bool Scheduler::isUpdateScheduled(const Node* node) const {
    Target* t = findTarget(node);
    return t && t->update;
}

void Scheduler::compactUpdates() {
    if (!updatesDirty_) return;
    updatesDirty_ = false;
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [this](Update* u) {
                                      // Collected inside the predicate because remove_if leaves
                                      // unspecified values past the new end, so the removed
                                      // pointers could not be read from there later.
                                      if (u->removed) doomedUpdates_.push_back(u);
                                      return u->removed;
                                  }),
                   updates_.end());
    freeDoomed();
}

void Scheduler::runUpdates(float dt) {
    runningUpdates_ = true;
    const size_t n = updates_.size();  // entries added meanwhile wait in updatesAdded_
    for (size_t i = 0; i < n; ++i) {
        Update* u = updates_[i];
        // removed is tested first because the owner of a removed entry may already be deleted.
        if (u->removed || u->activeFrom > frame_ || u->owner->paused) continue;
        CallbackGuard guard(u->node);
        u->node->update(dt);
    }
    runningUpdates_ = false;
    compactUpdates();
    if (updatesAdded_.empty()) return;
    std::vector<Update*> added;
    added.swap(updatesAdded_);
    for (Update* u : added) {
        if (u->removed) {
            doomedUpdates_.push_back(u);
            continue;
        }
        auto pos = std::upper_bound(updates_.begin(), updates_.end(), u->priority,
                                    [](int p, const Update* e) { return p < e->priority; });
        updates_.insert(pos, u);
    }
    freeDoomed();
}

// ---- Timers ----

void Scheduler::schedule(Callback fn, Node* node, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    addTimer(std::move(fn), node, node, interval, repeat, delay, paused, key);
}

void Scheduler::schedule(Callback fn, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    addTimer(std::move(fn), target, nullptr, interval, repeat, delay, paused, key);
}

void Scheduler::addTimer(Callback fn, void* target, Node* node, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    ENGINE_ASSERT_MAIN_THREAD("schedule");
    if (!fn || !target) {
        reportMisuse("schedule with a null callback or target, key \"" + key + "\"");
        return;
    }
    if (interval < 0 || delay < 0) {
        reportMisuse("schedule with a negative interval or delay, key \"" + key + "\"");
        interval = std::max(interval, 0.0f);
        delay = std::max(delay, 0.0f);
    }
    if (Target* existing = findTarget(target)) {
        for (Timer* t : existing->timers) {
            if (t->key == key) {
                // May delete the Target when this was its only timer, so existing is not used
                // again and ensureTarget() looks it up afresh; the paused argument then applies.
                removeTimer(t);
                break;
            }
        }
    }
    Target& owner = ensureTarget(target, paused);
    auto* t = new Timer;
    t->fn = std::move(fn);
    t->target = target;
    t->node = node;
    t->owner = &owner;
    t->key = key;
    t->interval = interval;
    // With delay 2 and interval 0.5 the due times are 2, 2.5 and 3 after the timer is based;
    // without a delay, the first wait is one interval.
    t->first = delay > 0 ? delay : interval;
    t->repeat = repeat;
    t->seq = ++seq_;
    t->activeFrom = frame_ + 1;
    owner.timers.push_back(t);
    timers_.push_back(t);
}

void Scheduler::removeTimer(Timer* t) {
    if (t->removed) return;
    t->removed = true;
    auto& list = t->owner->timers;
    list.erase(std::find(list.begin(), list.end(), t));
    timersDirty_ = true;
    dropTargetIfEmpty(t->target);
    // Outside runTimers() this may delete t at once, so callers must not touch it afterwards.
    if (!runningTimers_) compactTimers();
}

void Scheduler::compactTimers() {
    if (!timersDirty_) return;
    timersDirty_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [this](Timer* t) {
                                     if (t->removed) doomedTimers_.push_back(t);
                                     return t->removed;
                                 }),
                  timers_.end());
    freeDoomed();
}

// Deleting a callback may release what it captured, and so destroy nodes that unschedule
// themselves: the lists are consistent by then.
void Scheduler::freeDoomed() {
    // A nested call, from a callback's destructor that unschedules something, returns here; the
    // outer loop sees the refilled lists and goes round again.
    if (freeing_) return;
    freeing_ = true;
    while (!doomedTimers_.empty() || !doomedUpdates_.empty()) {
        std::vector<Timer*> timers;
        timers.swap(doomedTimers_);
        for (Timer* t : timers) delete t;
        std::vector<Update*> updates;
        updates.swap(doomedUpdates_);
        for (Update* u : updates) delete u;
    }
    freeing_ = false;
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    Target* owner = findTarget(target);
    if (!owner) return;
    for (Timer* t : owner->timers) {
        if (t->key == key) {
            removeTimer(t);
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    Target* owner = findTarget(target);
    if (!owner) return false;
    for (const Timer* t : owner->timers) {
        if (t->key == key) return true;
    }
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    Target* owner = findTarget(target);
    if (!owner) return;
    if (owner->update) removeUpdate(owner->update);
    // Looked up on each turn because removing the last update or timer deletes the Target.
    while (Target* still = findTarget(target)) {
        if (still->timers.empty()) break;
        removeTimer(still->timers.back());
    }
}

void Scheduler::unscheduleAll() {
    // The addresses are copied because unscheduling erases from targets_, which would break a walk
    // of the map itself.
    std::vector<const void*> keys;
    keys.reserve(targets_.size());
    for (auto& kv : targets_) keys.push_back(kv.first);
    for (const void* k : keys) unscheduleAllForTarget(k);
}

void Scheduler::pauseTarget(const void* target) {
    Target* t = findTarget(target);
    if (!t || t->paused) return;
    t->paused = true;
    t->pausedAt = now_;
}

void Scheduler::resumeTarget(const void* target) {
    Target* t = findTarget(target);
    if (!t || !t->paused) return;
    t->paused = false;
    // Moves the schedule by the time spent paused: paused at 5 with a timer due at 7 and resumed
    // at 9, it becomes due at 11, with the same 2 left to wait. Timers not yet based have no due
    // time to move.
    const double shift = now_ - t->pausedAt;
    for (Timer* timer : t->timers) {
        if (!timer->based) continue;
        timer->anchor += shift;
        timer->due += shift;
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    Target* t = findTarget(target);
    return t && t->paused;
}

size_t Scheduler::getTimerCount() const {
    size_t n = 0;
    for (const Timer* t : timers_) n += t->removed ? 0 : 1;
    return n;
}

size_t Scheduler::getTimerCountForTarget(const void* target) const {
    Target* t = findTarget(target);
    return t ? t->timers.size() : 0;
}

size_t Scheduler::getUpdateCount() const {
    size_t n = 0;
    for (const Update* u : updates_) n += u->removed ? 0 : 1;
    for (const Update* u : updatesAdded_) n += u->removed ? 0 : 1;
    return n;
}

void Scheduler::runTimers(float dt) {
    runningTimers_ = true;
    // Timers registered before this tick start counting now, from the clock before the advance.
    for (Timer* t : timers_) {
        if (t->based || t->removed || t->activeFrom > frame_) continue;
        t->based = true;
        // Timers of a paused target are based at the moment of the pause, so that the shift in
        // resumeTarget() later brings them to the right time.
        t->anchor = (t->owner->paused ? t->owner->pausedAt : now_) + t->first;
        t->due = t->anchor;
    }
    now_ += dt;

    // The heap functions keep the largest element on top, so the comparison is reversed to bring
    // up the earliest due time.
    auto later = [](const Timer* a, const Timer* b) {
        return a->due != b->due ? a->due > b->due : a->seq > b->seq;
    };
    due_.clear();
    for (Timer* t : timers_) {
        if (t->removed || !t->based || t->owner->paused) continue;
        if (reached(now_, t->due)) due_.push_back(t);
    }
    std::make_heap(due_.begin(), due_.end(), later);

    while (!due_.empty()) {
        std::pop_heap(due_.begin(), due_.end(), later);
        Timer* t = due_.back();
        due_.pop_back();
        if (t->removed || t->owner->paused) continue;

        // The callback gets the span it was scheduled to wait, not the time really passed: first
        // on the first firing, then interval. A timer with no interval gets dt.
        const float arg = t->interval > 0 ? static_cast<float>(t->fired == 0 ? t->first : t->interval) : dt;
        ++t->fired;
        // repeat counts the firings after the first: 0 fires once, 2 fires three times.
        const bool last = t->repeat != REPEAT_FOREVER && t->fired > t->repeat;
        // Counted from anchor and not from the last due time, so rounding does not add up: anchor
        // 10.5 and interval 0.5 give 11 after the first firing and 11.5 after the second.
        if (t->interval > 0)
            t->due = t->anchor + t->fired * t->interval;
        else
            t->due = now_;  // once per tick
        // The callback object must outlive its own unscheduling: removal is deferred while
        // runningTimers_ is set.
        if (last) removeTimer(t);
        {
            CallbackGuard guard(t->node);
            t->fn(arg);
        }
        // A timer that is still due goes back into the heap, so a long tick can fire it several
        // times, in due-time order with the others.
        if (!t->removed && t->interval > 0 && reached(now_, t->due)) {
            due_.push_back(t);
            std::push_heap(due_.begin(), due_.end(), later);
        }
    }
    runningTimers_ = false;
    compactTimers();
}

}  // namespace engine
