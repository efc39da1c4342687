/*
 * Drives a single action through time: step feeds frame time to advance, which turns it into
 * progress for update and returns the time it did not use. startWithTarget resets the per-run
 * state, so it has to come before the first step of each run.
 */
#include "engine/core/Action.h"

#include <algorithm>

#include "engine/core/TimeRules.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target_ = target;
    stopGiven_ = false;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool Action::isDone() const { return true; }

void Action::stopOnce() {
    if (stopGiven_) return;
    // Set before stop() so that a nested stopOnce made from inside it returns at once.
    stopGiven_ = true;
    stop();
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    firstTick_ = true;
    done_ = false;
}

void FiniteTimeAction::step(float dt) { advance(firstTick_ ? 0.0 : static_cast<double>(dt)); }

bool ActionInterval::initWithDuration(float duration) {
    duration_ = duration;
    elapsed_ = 0;
    firstTick_ = true;
    done_ = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

double ActionInterval::advance(double dt) {
    if (done_) return dt;
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
        update(0.0f);
        if (isStopGiven()) return -1;
        // Written as a negation so that a NaN duration also ends here instead of reaching the
        // division below.
        if (!(duration_ > 0)) {
            done_ = true;
            update(1.0f);
            return dt;
        }
    }
    if (!(dt > 0)) return -1;
    elapsed_ += dt;
    if (reached(elapsed_, duration_)) {
        // With 0.95 s elapsed of 1 s, a dt of 0.1 leaves 0.05 for the caller. The clamp covers an
        // end accepted slightly early, where the difference is negative.
        const double left = std::max(0.0, elapsed_ - duration_);
        elapsed_ = duration_;
        done_ = true;
        update(1.0f);
        return left;
    }
    update(static_cast<float>(elapsed_ / duration_));
    return -1;
}

double ActionInstant::advance(double dt) {
    if (done_) return dt;
    firstTick_ = false;
    done_ = true;
    update(1.0f);
    return dt;
}

}  // namespace engine
