/*
 * Turns the steps of a press into flags, visible images and a callback. The base class keeps the
 * flags and the callback; the sprite and toggle variants call the base select, unselect and enable
 * steps first, then bring their children into line with the new flags. A toggle's activate() works
 * the other way round: it moves its index before the base step, so the callback already sees the
 * new choice.
 */
#include "engine/ui/MenuItem.h"

#include "engine/core/RefPtr.h"

namespace engine {

// ---- MenuItem ----

MenuItem::MenuItem() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }
MenuItem::~MenuItem() = default;

MenuItem* MenuItem::create(const MenuCallback& callback) {
    auto* item = new MenuItem();
    item->initWithCallback(callback);
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    callback_ = callback;
    return init();
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the item or replace its own callback.
    RefPtr<MenuItem> keep(this);
    // A copy is called because setCallback from inside the callback would otherwise destroy the
    // function object while it is running.
    MenuCallback cb = callback_;
    cb(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }
void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

std::string MenuItem::getDescription() const {
    return Node::getDescription() + (enabled_ ? "" : " disabled") + (selected_ ? " selected" : "");
}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const MenuCallback& callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithNormalSprite(normal, selected, disabled, callback)) {
        // Gives up the reference that new created, since the failed item never reaches
        // autorelease.
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const MenuCallback& callback) {
    // Refusing a null normal image here gives updateImagesVisibility an image to fall back on.
    if (!normal || !initWithCallback(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Swaps one image child. Setting the image already in the slot does nothing, so it is not removed
// and added again.
void MenuItemSprite::Replace(Node** slot, Node* image) {
    if (*slot == image) return;
    if (*slot) removeChild(*slot, true);
    *slot = image;
    if (image) {
        // With its bottom left corner at the item's origin, the normal image covers exactly the
        // rectangle that is hit tested.
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(0, 0);
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) return;
    Replace(&normal_, image);
    // Runs even when the image is unchanged, so setting the same node again picks up a new size.
    setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { Replace(&selectedImage_, image); }
void MenuItemSprite::setDisabledImage(Node* image) { Replace(&disabled_, image); }

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Disabled takes precedence over selected: an item that is both shows the disabled image, or the
// normal one if there is none, but not the selected one.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_;
    if (!isEnabled()) {
        if (disabled_) shown = disabled_;
    } else if (isSelected() && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* n : {normal_, selectedImage_, disabled_}) {
        if (n) n->setVisible(n == shown);
    }
}

// ---- MenuItemToggle ----

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback,
                                                   const std::vector<MenuItem*>& items) {
    auto* t = new MenuItemToggle();
    t->initWithCallback(callback, items);
    t->autorelease();
    return t;
}

bool MenuItemToggle::initWithCallback(const MenuCallback& callback, const std::vector<MenuItem*>& items) {
    if (!MenuItem::initWithCallback(callback)) return false;
    for (MenuItem* item : items) addSubItem(item);
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    items_.push_back(item);
    addChild(item);
    // Applies the current index again, which hides the newcomer unless it is the one at that
    // index; the first item added to an empty toggle therefore shows at once.
    setSelectedIndex(index_);
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    // Also covers the empty list, where even index 0 is out of range.
    if (index >= items_.size()) return;
    index_ = index;
    MenuItem* shown = items_[index];
    for (MenuItem* item : items_) item->setVisible(item == shown);
    const Size s = shown->getContentSize();
    setContentSize(s);
    // Items are anchored at their middle by default, so half the size fits the shown one over the
    // toggle: an 80 by 30 item goes to (40, 15).
    shown->setPosition(s.width / 2, s.height / 2);
}

void MenuItemToggle::activate() {
    // With three items, index 2 goes to (2 + 1) % 3 = 0. A disabled toggle keeps its index.
    if (isEnabled() && !items_.empty()) setSelectedIndex((index_ + 1) % unsigned(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden items are updated too, so they have the right state when their turn comes.
    for (MenuItem* item : items_) item->setEnabled(enabled);
}

}  // namespace engine
