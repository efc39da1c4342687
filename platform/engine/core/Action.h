#pragma once
// Action bases. Derive timed actions from ActionInterval and one-shot ones from ActionInstant:
// override update(t), and startWithTarget/stop/clone as needed (calling the base first).
//
// Time model, relied on by the game:
// - runAction calls startWithTarget at once (the start state is read then). The action takes its
//   first step in the action phase of the next tick, or of the first later tick in which its node
//   is running; until then it waits, paused.
// - Interval actions: the first step calls update(0) and uses no time; each later step adds the
//   scaled dt. When the elapsed time reaches the duration (elapsed + 1 µs >= duration) the action
//   calls update(1) exactly, then is stopped, once. A duration <= 0 gives update(0) and update(1)
//   in the first step.
// - Instant actions call update(1) in their first step.
// - Composites pass leftover time on, so they advance exactly within one step (see
//   ActionComposite.h).
// - stop() is given once per start, whether the action ends or is stopped early; it clears the
//   target. An action stopped during its own step finishes that step but starts nothing further.
//
// Main thread only.
#include <cmath>

#include "engine/core/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // An independent copy, autoreleased and not running.
    virtual Action* clone() const = 0;
    // Binds the action to its target and records its start state. The action manager calls it
    // when the action is run; composites call it when they reach a child.
    virtual void startWithTarget(Node* target);
    // Ends the action and clears its target.
    virtual void stop();
    // One frame of the top-level action, with the scaled dt.
    virtual void step(float dt);
    // Applies progress t: 0 at the start, 1 at the end (eases may overshoot in between).
    virtual void update(float t);
    virtual bool isDone() const;

    // Null once stopped.
    Node* getTarget() const { return target_; }
    // The node the action was last started on.
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // Engine use: stop() unless it was already given since the last startWithTarget.
    void stopOnce();
    bool isStopGiven() const { return stopGiven_; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    friend class ActionManager;
    int tag_ = INVALID_TAG;
    bool stopGiven_ = false;
    // Kept by the action manager.
    void* record_ = nullptr;
    size_t slot_ = 0;
    unsigned long long activeFrom_ = 0;
    bool managed_ = false;
};

// An action of known length (possibly infinite, for repeat-forever).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    bool isFiniteLength() const { return std::isfinite(duration_); }

    // Engine use (the step and the composites): advances by dt; the first call gives update(0)
    // before it adds time. Returns the time it did not use when this call finished the action
    // (after update(1)), or a negative value while it goes on.
    virtual double advance(double dt) = 0;

    void startWithTarget(Node* target) override;
    // The first step uses no time.
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    float duration_ = 0;
    bool firstTick_ = true;
    bool done_ = false;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    // Seconds since the start; exactly the duration once finished.
    float getElapsed() const { return static_cast<float>(elapsed_); }

    void startWithTarget(Node* target) override;
    double advance(double dt) override;

protected:
    double elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    double advance(double dt) override;
};

}  // namespace engine
