#pragma once
// Easing wrappers. An ease has its inner action's duration, forwards start and stop to it, and
// drives it with eased progress; every easing maps 0 to 0 and 1 to 1 exactly.
#include "engine/core/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

    // The easing curve itself.
    virtual float ease(float t) const = 0;

protected:
    ActionEase() = default;
    ~ActionEase() override;
    // False (nothing retained) for a null action.
    bool initWithAction(ActionInterval* action);
    // Initialises e around `action` and autoreleases it; null (e gone) for a null action.
    template <class E>
    static E* wrap(E* e, ActionInterval* action) {
        if (!static_cast<ActionEase*>(e)->initWithAction(action)) {
            e->release();
            return nullptr;
        }
        e->autorelease();
        return e;
    }

    ActionInterval* inner_ = nullptr;
};

// t^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    float ease(float t) const override;

private:
    EaseIn() = default;
    float rate_ = 1;
};

// t^(1/rate).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    float ease(float t) const override;

private:
    EaseOut() = default;
    float rate_ = 1;
};

// u = t - 1; u²(2.70158u + 1.70158) + 1: overshoots, then settles.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    float ease(float t) const override;

private:
    EaseBackOut() = default;
};

// Four arcs of 7.5625·x², breaking at 1, 2 and 2.5 over 2.75.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;
    float ease(float t) const override;

private:
    EaseBounceOut() = default;
};

}  // namespace engine
