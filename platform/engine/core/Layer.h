#pragma once
// Layer: a full-window node that can take touches through its own virtual handlers. It ignores the
// anchor for its position, so its origin is its bottom left.
#include "engine/core/Node.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

class Layer : public Node {
public:
    Layer();
    // Autoreleased.
    static Layer* create();
    bool init() override;

    // Binds a one-by-one touch listener (scene-graph priority) to the virtual handlers below.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchListener_ != nullptr; }
    // Default true.
    void setSwallowsTouches(bool swallow);
    bool isSwallowsTouches() const { return swallow_; }

    // The default claims the touch.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    ~Layer() override;

private:
    EventListenerTouchOneByOne* touchListener_ = nullptr;  // retained while enabled
    bool swallow_ = true;
};

}  // namespace engine
