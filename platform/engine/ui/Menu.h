#pragma once
// Menu: a full-window layer whose MenuItem children are pressed by touch. Like a layer it ignores
// its anchor; it starts at the window centre, so an item at (0, 0) sits there.
//
// Its own swallowing touch listener (not with createWithoutListener):
// - began: refused while a touch is tracked, while the menu is disabled, or when the menu or any
//   ancestor is hidden; otherwise the topmost enabled, visible item under the point is selected
//   (selected()) and the touch claimed. No item: not claimed.
// - moved: the selection follows the point (unselected() on the old item, selected() on the new).
// - ended: unselected(), then activate(), on the selected item.
// - cancelled: unselected().
// createWithoutListener leaves getItemForTouch and these steps to its owner.
//
// Main thread only.
#include <initializer_list>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/MenuItem.h"

namespace engine {

class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };

    Menu();
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    static Menu* createWithoutListener(const std::vector<MenuItem*>& items);
    bool initWithArray(const std::vector<MenuItem*>& items, bool listen = true);

    // The topmost enabled, visible item child whose rectangle holds the touch (or world point).
    MenuItem* getItemForTouch(const Touch* touch) const;
    MenuItem* getItemForPoint(const Vec2& worldPoint) const;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    State getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selected_.get(); }
    // For an owner that does the touch steps itself (createWithoutListener); null clears it. The
    // item's own select and unselect steps are the owner's to call.
    void setSelectedItem(MenuItem* item) { selected_ = item; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void removeChild(Node* child, bool cleanup = true) override;
    using Node::removeChild;

private:
    RefPtr<MenuItem> selected_;
    State state_ = State::WAITING;
    bool enabled_ = true;
};

}  // namespace engine
