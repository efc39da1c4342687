/*
 * Decides at the moment of each touch whether the popup is on screen, by walking up its parents.
 * Hiding the popup or an ancestor is therefore enough to let touches through; the listener can
 * stay registered.
 */
#include "frame/PopupTouch.h"

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Node.h"

namespace popuptouch {

bool IsShown(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    // Reached after the root, and at once for a null node, which so counts as shown.
    return true;
}

void SwallowWhileShown(engine::Node* popup, std::function<void()> onTap) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [popup, onTap](engine::Touch* touch, engine::Event*) {
        // Returning false leaves the touch unclaimed, and onTap does not run.
        if (touch->getID() != 0 || !IsShown(popup)) return false;
        if (onTap) onTap();
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  popup);
}

}  // namespace popuptouch
