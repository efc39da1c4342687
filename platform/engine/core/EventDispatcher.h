#pragma once
// EventDispatcher: delivers touches, keys and custom events to listeners, synchronously, on the
// main thread (injected input arrives between ticks).
//
// Order: fixed-priority listeners below 0 (lowest first), then scene-graph listeners of nodes in the
// running scene, topmost first in draw order (several on one node: in registration order), then
// fixed-priority listeners above 0. There is no filtering by visibility: handlers check it.
//
// Touches: began asks listeners in order; true claims the touch, and a swallowing claim stops the
// dispatch; false lets it fall through. Moved, ended and cancelled go to the claimants only. Every
// touch id is tracked on its own.
//
// Changes during a dispatch: a listener added is not asked; one removed or disabled is not called
// again; a listener whose node stopped running is skipped. Handlers run with their node guarded
// (CallbackGuard).
//
// Global switch: while disabled, no event reaches any listener (each is counted as dropped), and
// disabling forgets the touches in progress, which therefore get no end.
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/EventListener.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener. Misuse, refused: null arguments or a listener already registered.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 belongs to the scene graph and is refused as a misuse.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // A fixed listener at priority 1; returns it.
    EventListenerCustom* addCustomEventListener(const std::string& name,
                                                std::function<void(EventCustom*)> fn);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // ---- Dispatch ----
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    void dispatchKey(EventKeyboard::KeyCode code, bool pressed);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

    // ---- Inspection ----
    std::vector<EventListener*> getListenersForNode(const Node* node) const;
    size_t getListenerCount() const { return listeners_.size(); }
    // Touches claimed and not yet ended.
    size_t getActiveTouchCount() const { return active_.size(); }
    // The listeners that claimed the touch with this id.
    std::vector<EventListenerTouchOneByOne*> getClaimants(int id) const;
    size_t getDroppedCount() const { return dropped_; }

private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimants;
    };

    void registerListener(EventListener* listener, Node* node, int priority);
    // The registered listeners of a type in dispatch order, retained.
    std::vector<RefPtr<EventListener>> collect(EventListener::Type type, const std::string* customName);
    void collectNodes(Node* node);
    void finishTouch(int id, const Vec2& location, EventTouch::EventCode code);
    ActiveTouch* findTouch(int id);
    static bool callable(const EventListener* l);

    std::vector<EventListener*> listeners_;  // retained, registration order
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;
    std::vector<ActiveTouch> active_;
    std::vector<Node*> order_;  // scratch: nodes with listeners, in draw order
    unsigned long long seq_ = 0;
    size_t dropped_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
