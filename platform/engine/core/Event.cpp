/*
 * Creates touches and listeners as autoreleased objects, so whoever keeps one beyond the next pool
 * drain must retain it.
 */
#include "engine/core/Event.h"

#include "engine/core/EventListener.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    auto* t = new Touch();
    t->id_ = id;
    // All three start equal, so a new touch has a zero delta.
    t->location_ = t->previous_ = t->start_ = location;
    t->autorelease();
    return t;
}

// The start stays put: moving from (10, 10) to (13, 14) gives a delta of (3, 4).
void Touch::moveTo(const Vec2& location) {
    previous_ = location_;
    location_ = location;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> fn) {
    auto* l = new EventListenerCustom();
    l->name_ = eventName;
    l->fn_ = std::move(fn);
    l->autorelease();
    return l;
}

}  // namespace engine
