#pragma once
// Timing actions: DelayTime, Sequence, Spawn, Repeat, RepeatForever.
//
// Leftover time passes on, so a composite advances exactly within one step:
// - Sequence: when a child ends with leftover L, the next child starts in the same step with
//   update(0) and then receives L; instant children act in the step in which the sequence's time
//   reaches them. With a fixed dt, Sequence(DelayTime(d), CallFunc) run in tick N calls back in
//   tick N + 1 + ceil(d / dt).
// - Spawn: every child starts together; each gets update(1) at its own end; the spawn ends with
//   its longest child.
// - Repeat, RepeatForever: leftover carries into the next loop. A loop that uses no time runs at
//   most once per tick (for RepeatForever that is a misuse, reported once).
// A composite stopped from one of its children's callbacks starts no further child.
//
// Children are retained and cloned with the composite. Null children are skipped, so a trailing
// nullptr is allowed. Driven through update(t) (inside an ease), composites advance to t × duration
// and never go back.
#include <initializer_list>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
};

class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A... rest) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }

    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;

    const std::vector<FiniteTimeAction*>& getActions() const { return children_; }

private:
    Sequence() = default;
    ~Sequence() override;
    double run(double dt);

    std::vector<FiniteTimeAction*> children_;
    size_t cur_ = 0;
    bool begun_ = false;
};

class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A... rest) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }

    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;

private:
    Spawn() = default;
    ~Spawn() override;
    double run(double dt);

    std::vector<FiniteTimeAction*> children_;
    std::vector<char> childDone_;
    bool begun_ = false;
};

class Repeat : public ActionInterval {
public:
    // `times` loops; a negative count is a misuse and runs no loop. Null for a null action.
    static Repeat* create(FiniteTimeAction* action, int times);

    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    void update(float t) override;

    FiniteTimeAction* getInnerAction() const { return inner_; }
    unsigned getTimes() const { return times_; }

protected:
    Repeat() = default;
    ~Repeat() override;
    double run(double dt);
    bool init(FiniteTimeAction* action, unsigned times);

    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 0;  // forever: the largest value
    unsigned loops_ = 0;
    bool begun_ = false;
    bool restart_ = false;  // a loop that used no time ended; the next waits for the next tick
    bool forever_ = false;
    bool warned_ = false;
};

// Never done; its duration is infinite.
class RepeatForever : public Repeat {
public:
    // Null for a null action.
    static RepeatForever* create(FiniteTimeAction* action);
    RepeatForever* clone() const override;

private:
    RepeatForever() = default;
};

}  // namespace engine
