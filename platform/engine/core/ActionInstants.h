#pragma once
// Instant actions: they act once, in their first step (or when a sequence's time reaches them).
#include <functional>

#include "engine/core/Action.h"

namespace engine {

// Calls `fn` on the main thread with the target kept alive (see CallbackGuard).
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;
    void update(float t) override;

private:
    CallFunc() = default;
    std::function<void()> fn_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;

private:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;

private:
    Hide() = default;
};

// Removes the target from its parent; the target lives until its step returns.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

private:
    RemoveSelf() = default;
    bool cleanup_ = true;
};

}  // namespace engine
