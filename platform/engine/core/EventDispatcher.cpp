/*
 * Keeps the registered listeners and delivers events to them. A dispatch first takes a retained,
 * ordered snapshot of the matching listeners, then checks before calling each handler that its
 * listener may still be called, so handlers can add, remove or disable listeners freely. A touch
 * that some listener claims at its beginning is stored with its claimants, and later events for
 * that id go straight to them without collecting again. Registration keeps three records in step:
 * the main list, the per-node index and the count on the node. The enabled switch is tested on
 * entry and again after each handler.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// The listener is retained but the node is held as a plain pointer. Removal writes to the node's
// count, so a node's listeners must be removed before it is destroyed.
void EventDispatcher::registerListener(EventListener* listener, Node* node, int priority) {
    ENGINE_ASSERT_MAIN_THREAD("adding an event listener");
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = priority;
    // A rising number that settles the order of listeners with equal fixed priority.
    listener->seq_ = ++seq_;
    listeners_.push_back(listener);
    if (node) {
        byNode_[node].push_back(listener);
        ++node->listenerCount_;
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        reportMisuse("addEventListenerWithSceneGraphPriority with a null listener or node");
        return;
    }
    if (listener->registered_) {
        reportMisuse("listener registered twice");
        return;
    }
    registerListener(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) {
        reportMisuse("addEventListenerWithFixedPriority with a null listener");
        return;
    }
    if (listener->registered_) {
        reportMisuse("listener registered twice");
        return;
    }
    if (priority == 0) {
        reportMisuse("fixed priority 0 is the scene graph's");
        return;
    }
    registerListener(listener, nullptr, priority);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> fn) {
    EventListenerCustom* l = EventListenerCustom::create(name, std::move(fn));
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    // A dispatch in progress may still hold this listener in its snapshot; the cleared flag makes
    // callable() skip it there.
    listener->registered_ = false;
    listeners_.erase(std::find(listeners_.begin(), listeners_.end(), listener));
    if (Node* node = listener->node_) {
        auto it = byNode_.find(node);
        auto& v = it->second;
        v.erase(std::find(v.begin(), v.end(), listener));
        if (v.empty()) byNode_.erase(it);
        --node->listenerCount_;
        listener->node_ = nullptr;
    }
    // Comes last because it may destroy the listener.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto it = byNode_.find(node);
    if (it != byNode_.end()) {
        // Works on a copy, since removeEventListener shrinks the indexed vector and erases the map
        // entry once it is empty.
        const std::vector<EventListener*> mine = it->second;
        for (EventListener* l : mine) removeEventListener(l);
    }
    if (recursive) {
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    // Matches are gathered first because removal edits listeners_, which the loop is walking.
    std::vector<EventListener*> matching;
    for (EventListener* l : listeners_) {
        if (l->type_ == EventListener::Type::CUSTOM && static_cast<EventListenerCustom*>(l)->name_ == name)
            matching.push_back(l);
    }
    for (EventListener* l : matching) removeEventListener(l);
}

// Forgetting the active touches means that later moves and ends for them find no claimant and do
// nothing. Taking listeners from the back avoids shifting the rest of the list.
void EventDispatcher::removeAllEventListeners() {
    active_.clear();
    while (!listeners_.empty()) removeEventListener(listeners_.back());
}

void EventDispatcher::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) active_.clear();
}

std::vector<EventListener*> EventDispatcher::getListenersForNode(const Node* node) const {
    auto it = byNode_.find(node);
    return it == byNode_.end() ? std::vector<EventListener*>() : it->second;
}

std::vector<EventListenerTouchOneByOne*> EventDispatcher::getClaimants(int id) const {
    // The pointers are not retained for the caller. An id with no active touch gives an empty
    // result.
    std::vector<EventListenerTouchOneByOne*> out;
    for (const ActiveTouch& a : active_) {
        if (a.touch->getID() != id) continue;
        for (const auto& c : a.claimants) out.push_back(c.get());
    }
    return out;
}

// ---- Ordering ----

void EventDispatcher::collectNodes(Node* node) {
    // Relies on the children being sorted by z order. Those below 0 come before the node and the
    // rest after it: children at -1, 0 and 2 give -1, node, 0, 2. collect() reads this backwards,
    // so the child at 2 is asked first and the one at -1 last.
    const std::vector<Node*>& kids = node->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectNodes(kids[i]);
    if (node->listenerCount_ > 0) order_.push_back(node);
    for (; i < kids.size(); ++i) collectNodes(kids[i]);
}

std::vector<RefPtr<EventListener>> EventDispatcher::collect(EventListener::Type type,
                                                            const std::string* customName) {
    // The cast is valid because a custom name is passed together with the CUSTOM type only.
    auto wanted = [&](const EventListener* l) {
        if (l->type_ != type) return false;
        return !customName || static_cast<const EventListenerCustom*>(l)->name_ == *customName;
    };
    // Fixed listeners are split around the scene graph: priorities 1, -1 and -5 give -5, -1, then
    // graph listeners, then 1.
    std::vector<EventListener*> before, after;
    bool anyGraph = false;
    for (EventListener* l : listeners_) {
        if (!wanted(l)) continue;
        if (l->node_)
            anyGraph = true;
        else
            (l->fixedPriority_ < 0 ? before : after).push_back(l);
    }
    // std::sort is not stable, so equal priorities need the registration number to keep their
    // order.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                      : a->seq_ < b->seq_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);

    std::vector<RefPtr<EventListener>> out;
    out.reserve(before.size() + after.size());
    for (EventListener* l : before) out.emplace_back(l);
    // Graph listeners are found by walking the running scene, so one on a node outside that tree
    // is left out. The walk is skipped when no graph listener matches.
    Scene* scene = Director::getInstance()->getRunningScene();
    if (anyGraph && scene) {
        order_.clear();
        collectNodes(scene);
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            // A node in order_ has a count above zero and therefore an entry in byNode_, so this
            // lookup does not insert one.
            for (EventListener* l : byNode_[*it]) {
                if (wanted(l)) out.emplace_back(l);
            }
        }
    }
    for (EventListener* l : after) out.emplace_back(l);
    return out;
}

// Evaluated just before each call rather than when collecting, so it sees what earlier handlers of
// the same dispatch changed.
bool EventDispatcher::callable(const EventListener* l) {
    return l->registered_ && l->enabled_ && (!l->node_ || l->node_->isRunning());
}

// ---- Touches ----

EventDispatcher::ActiveTouch* EventDispatcher::findTouch(int id) {
    // The result points into active_ and is valid only until that vector changes.
    for (ActiveTouch& a : active_) {
        if (a.touch->getID() == id) return &a;
    }
    return nullptr;
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    if (!enabled_) {
        ++dropped_;
        return;
    }
    // A finger that begins again without an end: the old touch is cancelled first.
    if (ActiveTouch* old = findTouch(id))
        finishTouch(id, old->touch->getLocation(), EventTouch::EventCode::CANCELLED);

    RefPtr<Touch> touch = Touch::create(id, location);
    EventTouch ev(EventTouch::EventCode::BEGAN, touch.get());
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimants;
    for (const RefPtr<EventListener>& l : collect(EventListener::Type::TOUCH_ONE_BY_ONE, nullptr)) {
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
        if (!callable(tl) || !tl->onTouchBegan) continue;
        bool claimed;
        {
            CallbackGuard guard(tl->node_);
            const auto fn = tl->onTouchBegan;  // the handler may replace itself
            claimed = fn(touch.get(), &ev);
        }
        if (!enabled_) return;  // the handler switched input off: this touch is forgotten
        if (!claimed) continue;
        claimants.emplace_back(tl);
        // Claimants gathered so far are kept: if A claims without swallowing and B claims and
        // swallows, both get the later events and C, behind them, is not asked.
        if (tl->isSwallowTouches()) break;
    }
    // Stored only after the asking is over, so a move or end for this id sent from inside a began
    // handler finds no touch. An unclaimed touch is not tracked.
    if (!claimants.empty()) active_.push_back(ActiveTouch{touch, std::move(claimants)});
}

// Serves moves as well as ends and cancels; just the last two remove the touch. An id that is not
// active is ignored and not counted as dropped.
void EventDispatcher::finishTouch(int id, const Vec2& location, EventTouch::EventCode code) {
    if (!enabled_) {
        ++dropped_;
        return;
    }
    ActiveTouch* a = findTouch(id);
    if (!a) return;
    // Touch and claimants are copied because a handler may begin or end other touches, which would
    // invalidate the entry that a points to.
    RefPtr<Touch> touch = a->touch;
    const std::vector<RefPtr<EventListenerTouchOneByOne>> claimants = a->claimants;
    if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) {
        // Removed before the handlers run, so a handler can begin a new touch with the same id.
        // The pointer difference is the entry's index, and a must not be used after this.
        active_.erase(active_.begin() + (a - active_.data()));
    }
    // Done once before the handlers, so all claimants see the same delta. A touch cancelled by a
    // repeated begin is moved to its own location and reports a zero delta.
    touch->moveTo(location);
    EventTouch ev(code, touch.get());
    for (const auto& tl : claimants) {
        if (!callable(tl.get())) continue;
        const auto fn = code == EventTouch::EventCode::MOVED   ? tl->onTouchMoved
                        : code == EventTouch::EventCode::ENDED ? tl->onTouchEnded
                                                               : tl->onTouchCancelled;
        if (!fn) continue;
        CallbackGuard guard(tl->node_);
        fn(touch.get(), &ev);
        // A handler that disables input also stops delivery to the remaining claimants.
        if (!enabled_) return;
    }
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    finishTouch(id, location, EventTouch::EventCode::MOVED);
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    finishTouch(id, location, EventTouch::EventCode::ENDED);
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    finishTouch(id, location, EventTouch::EventCode::CANCELLED);
}

// ---- Keys and custom events ----

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode code, bool pressed) {
    if (!enabled_) {
        ++dropped_;
        return;
    }
    EventKeyboard ev(code, pressed);
    for (const RefPtr<EventListener>& l : collect(EventListener::Type::KEYBOARD, nullptr)) {
        auto* kl = static_cast<EventListenerKeyboard*>(l.get());
        if (!callable(kl)) continue;
        // Copied so the running function stays alive if the handler assigns a new one to its
        // listener.
        const auto fn = pressed ? kl->onKeyPressed : kl->onKeyReleased;
        if (!fn) continue;
        CallbackGuard guard(kl->node_);
        fn(code, &ev);
        if (!enabled_) return;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    if (!enabled_) {
        ++dropped_;
        return;
    }
    // The event lives on the stack for this dispatch, so handlers must not keep its address. The
    // user data pointer is passed on without taking ownership.
    EventCustom ev(name);
    ev.setUserData(userData);
    for (const RefPtr<EventListener>& l : collect(EventListener::Type::CUSTOM, &name)) {
        auto* cl = static_cast<EventListenerCustom*>(l.get());
        if (!callable(cl) || !cl->fn_) continue;
        CallbackGuard guard(cl->node_);
        const auto fn = cl->fn_;
        fn(&ev);
        if (!enabled_) return;
    }
}

}  // namespace engine
