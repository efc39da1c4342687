/*
 * Turns the progress of an interval into an integer and passes it to the node. startWithTarget
 * looks up the delegate interface once, and update uses that pointer on each frame. The arithmetic
 * sits in a static function that needs no running action.
 */
#include "frame/ScrollingNumberAction.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Node.h"

ScrollingNumberAction* ScrollingNumberAction::create(int from, int to, float duration) {
    auto* action = new ScrollingNumberAction();
    action->initWithDuration(duration);
    action->m_iFrom = from;
    action->m_iTo = to;
    action->autorelease();
    return action;
}

ScrollingNumberAction* ScrollingNumberAction::clone() const { return create(m_iFrom, m_iTo, duration_); }

void ScrollingNumberAction::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // Null when the node does not implement the interface, which update checks.
    m_pDelegate = dynamic_cast<ScrollingNumberDelegate*>(target);
}

int ScrollingNumberAction::sValueAt(int from, int to, float t) {
    if (t >= 1.0f) return to;
    // 64 bits: the span of two ints overflows 32, and single precision misses large targets.
    const int64_t span = static_cast<int64_t>(to) - static_cast<int64_t>(from);
    // From 10 to 0 at t = 0.25 the span is -10, the step trunc(-2.5) = -2 and the value 8.
    // Negative progress counts as 0.
    const double step = std::trunc(static_cast<double>(span) * static_cast<double>(t > 0.0f ? t : 0.0f));
    return static_cast<int>(static_cast<int64_t>(from) + static_cast<int64_t>(step));
}

void ScrollingNumberAction::update(float t) {
    if (target_ && m_pDelegate) m_pDelegate->updateScrollingNumber(sValueAt(m_iFrom, m_iTo, t));
}
