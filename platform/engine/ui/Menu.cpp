/*
 * Follows one touch at a time across the child items. The touch handlers share the tracking state
 * and the selected item: an accepted began sets both, moved changes only the item, and ended or
 * cancelled resets both. Began and moved find the item through the same hit test, so they agree on
 * what lies under the finger. Every create function ends in initWithArray, whose listen flag
 * decides whether the layer's own touch handling is switched on.
 */
#include "engine/ui/Menu.h"

#include "engine/core/Director.h"
#include "engine/core/Event.h"

namespace engine {
namespace {

// Checks the node itself first, then each parent up to the root.
bool VisibleUpwards(const Node* n) {
    for (; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

}  // namespace

Menu::Menu() = default;

Menu* Menu::create() { return createWithArray({}); }
Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}
Menu* Menu::createWithItem(MenuItem* item) { return createWithArray({item}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    m->initWithArray(items, true);
    m->autorelease();
    return m;
}

Menu* Menu::createWithoutListener(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    m->initWithArray(items, false);
    m->autorelease();
    return m;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items, bool listen) {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    if (listen) {
        setSwallowsTouches(true);
        setTouchEnabled(true);
    }
    return true;
}

MenuItem* Menu::getItemForPoint(const Vec2& worldPoint) const {
    // Walks from the last child to the first, so where two items overlap the later child wins.
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // The test runs in the item's own space, where its rectangle starts at (0, 0) whatever the
        // anchor: local (50, 20) hits a 100 by 40 item.
        const Vec2 local = item->convertToNodeSpace(worldPoint);
        const Size& s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

MenuItem* Menu::getItemForTouch(const Touch* touch) const {
    return touch ? getItemForPoint(touch->getLocation()) : nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (state_ != State::WAITING || !enabled_ || !VisibleUpwards(this)) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    selected_ = item;
    state_ = State::TRACKING_TOUCH;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (state_ != State::TRACKING_TOUCH) return;
    MenuItem* item = getItemForTouch(touch);
    // Off every item the selection becomes null but tracking goes on, so a finger that slides back
    // selects again.
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch*, Event*) {
    if (state_ != State::TRACKING_TOUCH) return;
    // State and selection are reset before the item is told, so a callback run by activate() finds
    // the menu waiting; the local reference holds the item meanwhile.
    state_ = State::WAITING;
    RefPtr<MenuItem> item = std::move(selected_);
    selected_ = nullptr;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (state_ != State::TRACKING_TOUCH) return;
    state_ = State::WAITING;
    RefPtr<MenuItem> item = std::move(selected_);
    selected_ = nullptr;
    if (item) item->unselected();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // A selected item that leaves is no longer tracked.
    if (child && child == selected_.get()) {
        selected_ = nullptr;
        state_ = State::WAITING;
    }
    Layer::removeChild(child, cleanup);
}

}  // namespace engine
