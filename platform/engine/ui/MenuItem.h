#pragma once
// Menu items: the pressable children of a Menu.
//
// MenuItem: a callback with enabled and selected flags. The Menu calls selected() when a touch
// lands on it, unselected() when the touch leaves or ends, and activate() when it ends on it.
// activate() calls the callback (with the item) only while the item is enabled. The game's buttons
// override the three steps and call the base ones.
//
// MenuItemSprite: three images (nodes, usually sprites) as children: the normal one, an optional
// selected one shown while selected, and an optional disabled one shown while disabled. Without
// the selected or disabled image the normal one shows. The item's size is the normal image's.
//
// MenuItemToggle: several items, one shown at a time; activate() moves to (index + 1) % count,
// then calls back. setSelectedIndex never calls back.
//
// Items are Nodes; construct them with the create functions, or derive and call the init
// functions from the constructor's caller. Main thread only.
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    MenuItem();
    static MenuItem* create(const MenuCallback& callback = nullptr);
    bool initWithCallback(const MenuCallback& callback);

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(const MenuCallback& callback) { callback_ = callback; }

    // The item's rectangle in its parent's space.
    Rect rect() const { return getBoundingBox(); }

    std::string getDescription() const override;

protected:
    ~MenuItem() override;

private:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemSprite : public MenuItem {
public:
    // The normal image is required; null gives null.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  const MenuCallback& callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    // Each replaces the image (the old one leaves); null removes a selected or disabled image.
    virtual void setNormalImage(Node* image);
    virtual void setSelectedImage(Node* image);
    virtual void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void updateImagesVisibility();

private:
    void Replace(Node** slot, Node* image);
    Node* normal_ = nullptr;  // children
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

class MenuItemToggle : public MenuItem {
public:
    // Items are added as children; null items are skipped. The first item shows.
    static MenuItemToggle* createWithCallback(const MenuCallback& callback,
                                              const std::vector<MenuItem*>& items);
    static MenuItemToggle* createWithCallback(const MenuCallback& callback,
                                              std::initializer_list<MenuItem*> items) {
        return createWithCallback(callback, std::vector<MenuItem*>(items));
    }
    bool initWithCallback(const MenuCallback& callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return items_; }
    // Out of range is ignored. Never calls back.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const { return items_.empty() ? nullptr : items_[index_]; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    std::vector<MenuItem*> items_;  // children
    unsigned index_ = 0;
};

}  // namespace engine
