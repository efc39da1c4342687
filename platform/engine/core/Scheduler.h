#pragma once
// Scheduler: per-frame node updates (tick phase 3) and interval timers (phase 4).
//
// Updates: each tick, by priority (lower first), then by registration.
//
// Timers, keyed by (target, key):
// - The first firing comes `delay` after scheduling when delay > 0, else one interval after; then
//   one per interval, repeat + 1 firings in all (REPEAT_FOREVER: no bound). Interval 0 fires once
//   every tick.
// - A span is reached when elapsed + 1 µs >= span. A long dt fires a timer several times in one
//   tick; the callback gets the time since its previous firing (the interval; the delay for a
//   delayed first firing; the scaled dt for interval 0).
// - Within a tick, timers fire by due time, then by registration.
// - Scheduling a key that is already scheduled on the target replaces it.
// - A timer is unscheduled before its last firing runs, so its callback may schedule the key anew.
//
// Both: what is registered during tick N (or between ticks N and N+1) starts in tick N+1; elapsed
// time counts from that tick. An entry removed while its phase runs is skipped if not yet reached.
// A paused target's updates and timers stand still; timers keep their remaining time.
// dt is multiplied by the time scale.
//
// Node targets are not retained; a node unschedules everything when it is destroyed. Other targets
// must call unscheduleAllForTarget before they go. Main thread only.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max();

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // ---- Updates (nodes) ----
    // Scheduling again with another priority moves the update; the same priority changes nothing.
    void scheduleUpdate(Node* node, int priority, bool paused);
    void unscheduleUpdate(Node* node);
    bool isUpdateScheduled(const Node* node) const;

    // ---- Timers ----
    // A node target is kept alive while its callback runs. `paused` applies when the target has no
    // entries yet; otherwise the target's current state holds.
    void schedule(Callback fn, Node* node, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback fn, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    // Timers and the update of the target.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // ---- Driven by the director ----
    // Starts tick `frame` (numbers rise by one per tick).
    void beginFrame(uint64_t frame) { frame_ = frame; }
    // Phase 3 and phase 4, with the scaled dt.
    void runUpdates(float dt);
    void runTimers(float dt);

    // Scheduled time: the sum of the scaled dts of phase 4.
    double getTime() const { return now_; }
    size_t getTimerCount() const;
    size_t getTimerCountForTarget(const void* target) const;
    size_t getUpdateCount() const;

private:
    struct Target;
    struct Timer;
    struct Update;

    Target* findTarget(const void* target) const;
    Target& ensureTarget(const void* target, bool paused);
    void dropTargetIfEmpty(const void* target);
    void addTimer(Callback fn, void* target, Node* node, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void removeTimer(Timer* t);
    void removeUpdate(Update* u);
    void compactTimers();
    void compactUpdates();
    void freeDoomed();

    std::unordered_map<const void*, Target*> targets_;
    std::vector<Update*> updates_;       // by (priority, seq)
    std::vector<Update*> updatesAdded_;  // added while updates run
    std::vector<Timer*> timers_;         // by registration
    std::vector<Timer*> due_;            // reused heap of this tick's firings
    std::vector<Timer*> doomedTimers_;   // out of the lists, to be deleted
    std::vector<Update*> doomedUpdates_;
    uint64_t frame_ = 0;
    uint64_t seq_ = 0;
    double now_ = 0;
    float timeScale_ = 1;
    bool runningUpdates_ = false;
    bool runningTimers_ = false;
    bool updatesDirty_ = false;
    bool timersDirty_ = false;
    bool freeing_ = false;
};

}  // namespace engine
