/*
 * Hangs the callback on stop(): the base move is stopped first, then the callback runs from start
 * to finish within the same call, on the same node.
 */
#include "frame/MyMoveTo.h"

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

MyMoveTo* MyMoveTo::create(float duration, const engine::Vec2& position, engine::FiniteTimeAction* callback) {
    auto* action = new MyMoveTo();
    action->initWithDuration(duration, position);
    action->m_pCallback = callback;
    if (callback) callback->retain();
    action->autorelease();
    return action;
}

MyMoveTo::~MyMoveTo() {
    if (m_pCallback) m_pCallback->release();
}

MyMoveTo* MyMoveTo::clone() const { return create(duration_, end_, m_pCallback); }

void MyMoveTo::stop() {
    // Copied before the base stop, so the callback's node does not depend on what target_ holds
    // afterwards.
    engine::Node* target = target_;
    MoveTo::stop();
    if (!target || !m_pCallback) return;
    // The callback may stop or remove things; keep it for the length of its own run.
    engine::RefPtr<engine::FiniteTimeAction> callback(m_pCallback);
    // Progress 1 at once: the callback gets no frames of its own.
    callback->startWithTarget(target);
    callback->update(1.0f);
    callback->stop();
}
