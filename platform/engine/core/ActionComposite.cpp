/*
 * Combines finite actions so that time flows through them within one step. In the containers,
 * advance and update both lead to run, which hands time to the children and acts on what they
 * return: a negative value means still busy, anything else is unused time for the next child, the
 * next loop or the caller. Each call into a child is followed by an isStopGiven check, because a
 * callback there may have stopped the container. startWithTarget only resets the state; children
 * are started from run.
 */
#include "engine/core/ActionComposite.h"

#include <algorithm>
#include <limits>

#include "engine/core/Diagnostics.h"
#include "engine/core/TimeRules.h"

namespace engine {
namespace {

std::vector<FiniteTimeAction*> retainAll(const std::vector<FiniteTimeAction*>& in) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(in.size());
    for (FiniteTimeAction* a : in) {
        if (!a) continue;
        a->retain();
        out.push_back(a);
    }
    return out;
}

// The copies arrive autoreleased and are not retained here, so the vector must go straight to a
// create(), which retains them.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& in) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(in.size());
    for (FiniteTimeAction* a : in) out.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return out;
}

void releaseAll(std::vector<FiniteTimeAction*>& v) {
    for (FiniteTimeAction* a : v) a->release();
    v.clear();
}

// How far update(t) moves a composite driven from outside (by an ease): to t × duration, never
// back, all the way at t >= 1; t = 0 still begins it. Negative: nothing to do.
double advanceFor(float t, double duration, double elapsed, bool begun) {
    // With 0.4 s elapsed of 1 s, t = 1 gives 0.6 plus the tolerance, so rounding in the children's
    // own sums cannot leave the last one unfinished. An infinite duration has no end to jump to.
    if (t >= 1.0f) return std::isfinite(duration) ? std::max(0.0, duration - elapsed) + kTimeTolerance : -1.0;
    const double to = t * duration;
    // For a duration of 2 s with 1 s elapsed, t = 0.75 asks for 0.5 s more, while t = 0.4 means
    // 0.8 s, which is already past and is ignored.
    if (to > elapsed) return to - elapsed;
    return begun ? -1.0 : 0.0;
}

}  // namespace

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}

DelayTime* DelayTime::clone() const { return create(duration_); }

// ---- Sequence ----

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    s->children_ = retainAll(actions);
    double total = 0;
    // A negative duration counts as zero, so it cannot shorten the total: 1, -1 and 2 add up to 3.
    for (FiniteTimeAction* a : s->children_) total += std::max(0.0f, a->getDuration());
    s->initWithDuration(static_cast<float>(total));
    s->autorelease();
    return s;
}

Sequence::~Sequence() { releaseAll(children_); }

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies = cloneAll(children_);
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    cur_ = 0;
    begun_ = false;
}

void Sequence::stop() {
    // Only the current child can be running: run() has stopped the earlier ones and has not
    // started the later ones. Before begun_ is set, no child belongs to this run yet.
    if (begun_ && cur_ < children_.size()) children_[cur_]->stopOnce();
    ActionInterval::stop();
}

double Sequence::advance(double dt) {
    // The base advance is not called, so the flag is cleared here; otherwise step() would pass 0
    // every time and the sequence would never move.
    firstTick_ = false;
    return run(dt);
}

void Sequence::update(float t) {
    const double dt = advanceFor(t, duration_, elapsed_, begun_);
    if (dt >= 0) run(dt);
}

double Sequence::run(double dt) {
    if (done_) return dt;
    if (!begun_) {
        begun_ = true;
        if (children_.empty()) {
            done_ = true;
            return dt;
        }
        children_[0]->startWithTarget(target_);
        if (isStopGiven()) return -1;
    }
    elapsed_ += dt;
    double left = dt;
    // Take a 1 s delay at 0.95 followed by a CallFunc, with dt = 0.1. The delay returns 0.05, the
    // CallFunc starts, acts and returns the same 0.05, and the sequence hands that on to its
    // caller.
    while (cur_ < children_.size()) {
        FiniteTimeAction* child = children_[cur_];
        const double rest = child->advance(left);
        if (isStopGiven() || rest < 0) return -1;
        child->stopOnce();
        if (isStopGiven()) return -1;
        left = rest;
        if (++cur_ < children_.size()) {
            children_[cur_]->startWithTarget(target_);
            if (isStopGiven()) return -1;
        }
    }
    done_ = true;
    elapsed_ = duration_;
    return left;
}

// ---- Spawn ----

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    s->children_ = retainAll(actions);
    s->childDone_.assign(s->children_.size(), 0);
    float longest = 0;
    // Starting from 0 keeps the spawn's duration from going negative, and gives 0 for an empty
    // list.
    for (FiniteTimeAction* a : s->children_) longest = std::max(longest, a->getDuration());
    s->initWithDuration(longest);
    s->autorelease();
    return s;
}

Spawn::~Spawn() { releaseAll(children_); }

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies = cloneAll(children_);
    return create(copies);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    begun_ = false;
    std::fill(childDone_.begin(), childDone_.end(), 0);
}

// Children marked done were already stopped by run(), so only those still open are stopped here.
void Spawn::stop() {
    if (begun_) {
        for (size_t i = 0; i < children_.size(); ++i) {
            if (!childDone_[i]) children_[i]->stopOnce();
        }
    }
    ActionInterval::stop();
}

double Spawn::advance(double dt) {
    firstTick_ = false;
    return run(dt);
}

void Spawn::update(float t) {
    const double dt = advanceFor(t, duration_, elapsed_, begun_);
    if (dt >= 0) run(dt);
}

double Spawn::run(double dt) {
    if (done_) return dt;
    if (!begun_) {
        begun_ = true;
        for (FiniteTimeAction* child : children_) {
            child->startWithTarget(target_);
            if (isStopGiven()) return -1;
        }
        if (children_.empty()) {
            done_ = true;
            return dt;
        }
    }
    elapsed_ += dt;
    // The longest child leaves the least time, so the minimum is what the whole spawn did not use:
    // children of 0.3 and 0.5 s that have both begun return 0.3 and 0.1 for a dt of 0.6, and the
    // result is 0.1. Children that ended in an earlier step take no part.
    double left = std::numeric_limits<double>::infinity();
    bool all = true;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (childDone_[i]) continue;
        const double rest = children_[i]->advance(dt);
        if (isStopGiven()) return -1;
        if (rest < 0) {
            all = false;
            continue;
        }
        // Marked before stopOnce so that a Spawn::stop triggered from inside it passes over this
        // child.
        childDone_[i] = 1;
        children_[i]->stopOnce();
        if (isStopGiven()) return -1;
        left = std::min(left, rest);
    }
    if (!all) return -1;
    done_ = true;
    elapsed_ = duration_;
    return left;
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, int times) {
    if (!action) {
        reportMisuse("Repeat of a null action");
        return nullptr;
    }
    if (times < 0) {
        reportMisuse("Repeat with a negative count");
        times = 0;
    }
    auto* r = new Repeat();
    r->init(action, static_cast<unsigned>(times));
    r->autorelease();
    return r;
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    action->retain();
    inner_ = action;
    times_ = times;
    // Reads forever_, so that flag has to be set before init is called.
    initWithDuration(forever_ ? std::numeric_limits<float>::infinity()
                              : static_cast<float>(std::max(0.0f, action->getDuration()) * double(times)));
    return true;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const {
    // times_ came from a non-negative int, so the cast back loses nothing. RepeatForever needs its
    // own clone because its count does not fit an int.
    return create(static_cast<FiniteTimeAction*>(inner_->clone()), static_cast<int>(times_));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    loops_ = 0;
    begun_ = false;
    restart_ = false;
}

void Repeat::stop() {
    // While restart_ is set, the inner action has been stopped and its next loop has not started,
    // so there is nothing to stop.
    if (begun_ && !restart_) inner_->stopOnce();
    ActionInterval::stop();
}

double Repeat::advance(double dt) {
    firstTick_ = false;
    return run(dt);
}

void Repeat::update(float t) {
    // With an infinite duration, no t stands for a definite moment, so a forever loop ignores
    // progress set from outside.
    if (forever_) return;
    const double dt = advanceFor(t, duration_, elapsed_, begun_);
    if (dt >= 0) run(dt);
}

double Repeat::run(double dt) {
    if (done_) return dt;
    if (!begun_) {
        begun_ = true;
        // Zero loops end here without starting the inner action, and the whole dt goes back to the
        // caller.
        if (!forever_ && times_ == 0) {
            done_ = true;
            return dt;
        }
        inner_->startWithTarget(target_);
        if (isStopGiven()) return -1;
    } else if (restart_) {
        restart_ = false;
        inner_->startWithTarget(target_);
        if (isStopGiven()) return -1;
    }
    elapsed_ += dt;
    double left = dt;
    // Each pass finishes at most one loop. With an inner action of 0.3 s standing at 0.25, dt =
    // 0.1 ends the loop with 0.05 over; the inner action is started again and receives that 0.05
    // in the next pass. A large dt can therefore complete several loops in one call.
    for (;;) {
        const double rest = inner_->advance(left);
        if (isStopGiven() || rest < 0) return -1;
        inner_->stopOnce();
        if (isStopGiven()) return -1;
        ++loops_;
        if (!forever_ && loops_ >= times_) {
            done_ = true;
            elapsed_ = duration_;
            return rest;
        }
        // An inner action that takes no time returns the time unchanged, so looping on would never
        // end under RepeatForever. The next loop is put off to the next call, and the leftover
        // time is dropped.
        if (!(inner_->getDuration() > kTimeTolerance)) {
            if (forever_ && !warned_) {
                warned_ = true;
                reportMisuse("RepeatForever of an action that takes no time");
            }
            restart_ = true;
            return -1;
        }
        inner_->startWithTarget(target_);
        if (isStopGiven()) return -1;
        left = rest;
    }
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        reportMisuse("RepeatForever of a null action");
        return nullptr;
    }
    auto* r = new RepeatForever();
    // Must precede init, which would otherwise compute a finite duration from the huge count.
    r->forever_ = true;
    r->init(action, std::numeric_limits<unsigned>::max());
    r->autorelease();
    return r;
}

RepeatForever* RepeatForever::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()));
}

}  // namespace engine
