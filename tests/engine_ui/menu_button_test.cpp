// Menus, menu items, toggles and the button widget, driven by injected touches.
#include "UiFixture.h"
#include "engine/core/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "support/Inject.h"

namespace {

using engine::Menu;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::MenuItemToggle;
using engine::Node;
using engine::Sprite;
using engine::Vec2;
using engine::ui::Button;

// A layer that claims every touch that reaches it and counts them.
class Floor : public engine::Layer {
public:
    // Touch has to be switched on here, otherwise the layer would count nothing and every check
    // for a touch falling through would read zero.
    static Floor* create() {
        Floor* f = engine::make<Floor>();
        f->setTouchEnabled(true);
        return f;
    }
    // Returning true claims the touch. The count rises once per touch that nothing in front has
    // swallowed.
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
    // Tests that tap in a loop set this back to zero for each case.
    int began = 0;
};

// Logs its three steps, as the game's buttons override them.
class LoggingItem : public MenuItemSprite {
public:
    static LoggingItem* create(Node* normal, Node* selected, Node* disabled, std::vector<std::string>* log) {
        auto* item = new LoggingItem();
        // The log is set before the init call, so that no override can run while log_ is still
        // null.
        item->log_ = log;
        // The callback writes to the same log as the overrides, which puts the callback in
        // sequence with the steps around it.
        item->initWithNormalSprite(normal, selected, disabled,
                                   [log](engine::Ref*) { log->push_back("callback"); });
        item->autorelease();
        return item;
    }
    void selected() override {
        MenuItemSprite::selected();
        log_->push_back("selected");
    }
    void unselected() override {
        MenuItemSprite::unselected();
        log_->push_back("unselected");
    }
    void activate() override {
        // Logged before the base call, because the base call runs the callback. The other way
        // round, "callback" would come before "activate".
        log_->push_back("activate");
        MenuItemSprite::activate();
    }

private:
    // Not owned. It points to the fixture's vector, which has to outlive the item.
    std::vector<std::string>* log_ = nullptr;
};

// Sets up a scene with a touch-counting floor and an empty holder for the menus. A touch that a
// menu takes leaves the floor's count alone, and one that it refuses raises it, so both outcomes
// can be checked from outside.
class MenuTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        manifest("btn.png 80 40\nbtn_on.png 80 40\nbtn_off.png 80 40\nbig.png 200 200\n");
        // The floor goes in before the holder, so the menus added under the holder are asked first
        // and the floor gets what they leave.
        floor_ = Floor::create();
        scene()->addChild(floor_);
        holder_ = Node::create();
        scene()->addChild(holder_);
    }

    // An item 40 × 20 points centred on (100, 100) in a menu at the origin.
    Menu* makeMenu(bool withDisabledImage = false) {
        // The images are 80 by 40 pixels, which makes the item 40 by 20 points. Centred on (100,
        // 100), it covers x from 80 to 120 and y from 90 to 110.
        item_ = LoggingItem::create(Sprite::create("btn.png"), Sprite::create("btn_on.png"),
                                    withDisabledImage ? Sprite::create("btn_off.png") : nullptr, &log_);
        item_->setPosition(100, 100);
        Menu* menu = Menu::create({item_});
        // With the menu at the origin, the item's position is also its place on the screen, so
        // touches can use the same numbers.
        menu->setPosition(0, 0);
        holder_->addChild(menu);
        return menu;
    }

    Floor* floor_ = nullptr;
    Node* holder_ = nullptr;
    // The item of the latest makeMenu call; a second call overwrites it.
    LoggingItem* item_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(MenuTest, TapActivatesUnderTheRightConditions) {
    // Each row changes one thing about a working menu and then taps. The point (120, 110) is the
    // exact corner of the item and still counts as inside, while x = 130 is past its right edge at
    // 120.
    struct Case {
        const char* what;
        std::function<void(Menu*, MenuItem*, Node*)> arrange;
        Vec2 at;
        bool activated;
        bool fellThrough;
    } cases[] = {
        {"plain tap", [](Menu*, MenuItem*, Node*) {}, {100, 100}, true, false},
        {"edge of the item", [](Menu*, MenuItem*, Node*) {}, {120, 110}, true, false},
        {"outside the item", [](Menu*, MenuItem*, Node*) {}, {130, 100}, false, true},
        {"disabled item", [](Menu*, MenuItem* i, Node*) { i->setEnabled(false); }, {100, 100}, false, true},
        {"hidden item", [](Menu*, MenuItem* i, Node*) { i->setVisible(false); }, {100, 100}, false, true},
        {"hidden menu", [](Menu* m, MenuItem*, Node*) { m->setVisible(false); }, {100, 100}, false, true},
        {"hidden ancestor", [](Menu*, MenuItem*, Node* h) { h->setVisible(false); }, {100, 100}, false, true},
        {"disabled menu", [](Menu* m, MenuItem*, Node*) { m->setEnabled(false); }, {100, 100}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row's menu has to go, or it would lie under the same point and answer the
        // tap as well.
        holder_->removeAllChildren();
        // The holder outlives the rows, so the row that hides it must not affect the next one.
        holder_->setVisible(true);
        log_.clear();
        floor_->began = 0;
        // This also sets item_, which the arrange step below receives.
        Menu* menu = makeMenu();
        c.arrange(menu, item_, holder_);
        ptest::tap(c.at);
        // The log also holds the selected and activate steps, so only the callback entries are
        // counted.
        EXPECT_EQ(std::count(log_.begin(), log_.end(), "callback"), c.activated ? 1 : 0);
        EXPECT_EQ(floor_->began, c.fellThrough ? 1 : 0);
    }
}

TEST_F(MenuTest, StepsComeInOrderAndTheSelectionFollowsTheFinger) {
    // Follows one finger that presses the item, leaves it, comes back and lifts.
    Menu* menu = makeMenu();
    ptest::touchBegan(0, {100, 100});
    EXPECT_TRUE(item_->getSelectedImage()->isVisible());
    EXPECT_FALSE(item_->getNormalImage()->isVisible());
    ptest::touchMoved(0, {200, 200});
    // Off the item there is no selection, yet the menu still tracks the finger, so coming back can
    // select the item again.
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    EXPECT_TRUE(item_->getNormalImage()->isVisible());
    ptest::touchMoved(0, {101, 101});
    ptest::touchEnded(0, {101, 101});
    // Lifting the finger unselects the item first and activates it afterwards, so the callback
    // sees an item that is already back to its normal look.
    const std::vector<std::string> expected = {"selected",   "unselected", "selected",
                                               "unselected", "activate",   "callback"};
    EXPECT_EQ(log_, expected);
    // The menu must be waiting again, or it would refuse the next touch.
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
}

TEST_F(MenuTest, EndingOffTheItemOrCancellingDoesNotActivate) {
    makeMenu();
    ptest::touchBegan(0, {100, 100});
    // Leaving already unselects the item, so the end outside adds no further step. The second
    // touch is cancelled on the item, which unselects it without activating it.
    ptest::touchMoved(0, {10, 10});
    ptest::touchEnded(0, {10, 10});
    ptest::touchBegan(0, {100, 100});
    ptest::touchCancelled(0, {100, 100});
    const std::vector<std::string> expected = {"selected", "unselected", "selected", "unselected"};
    EXPECT_EQ(log_, expected);
}

TEST_F(MenuTest, SecondFingerIsRefusedWhileOneIsTracked) {
    makeMenu();
    ptest::touchBegan(0, {100, 100});
    ptest::touchBegan(1, {100, 100});
    EXPECT_EQ(floor_->began, 1) << "the second finger falls through";
    // The refused finger must not disturb the first one, whose tap still ends in exactly one
    // callback.
    ptest::touchEnded(0, {100, 100});
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "callback"), 1);
}

TEST_F(MenuTest, DisabledItemShowsItsDisabledImageWhenItHasOne) {
    makeMenu(true);
    item_->setEnabled(false);
    // The disabled image replaces the normal one instead of being drawn over it, and enabling the
    // item swaps them back.
    EXPECT_TRUE(item_->getDisabledImage()->isVisible());
    EXPECT_FALSE(item_->getNormalImage()->isVisible());
    item_->setEnabled(true);
    EXPECT_TRUE(item_->getNormalImage()->isVisible());
    EXPECT_FALSE(item_->getDisabledImage()->isVisible());

    holder_->removeAllChildren();
    makeMenu(false);
    item_->setEnabled(false);
    EXPECT_TRUE(item_->getNormalImage()->isVisible()) << "no disabled image: the normal look stays";
    EXPECT_EQ(item_->getContentSize(), engine::Size(40, 20));
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    auto* item = MenuItemSprite::create(Sprite::create("btn.png"), nullptr, [this](engine::Ref*) {
        // The callback destroys the tree it is called from. It uses only the fixture afterwards,
        // so its own work does not depend on the menu still being there.
        holder_->removeAllChildren();
        log_.push_back("removed");
    });
    item->setPosition(100, 100);
    Menu* menu = Menu::create({item});
    menu->setPosition(0, 0);
    holder_->addChild(menu);
    ptest::tap({100, 100});
    EXPECT_EQ(log_, std::vector<std::string>{"removed"});
    EXPECT_EQ(holder_->getChildrenCount(), 0u);
    // Runs a step after the removal, when the remaining creation references go, to show that
    // nothing still reaches for the removed menu.
    step.tick();
}

TEST_F(MenuTest, SelectedItemRemovedMidTouchIsNotActivated) {
    Menu* menu = makeMenu();
    ptest::touchBegan(0, {100, 100});
    // The item leaves while the menu has it selected. The menu must forget it, so the log ends at
    // "selected" with neither an unselect nor an activation after it.
    menu->removeChild(item_, true);
    ptest::touchMoved(0, {101, 100});
    ptest::touchEnded(0, {101, 100});
    EXPECT_EQ(log_, std::vector<std::string>{"selected"});
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    step.tick();
}

TEST_F(MenuTest, MenuWithoutListenerLeavesTouchesToItsOwner) {
    item_ = LoggingItem::create(Sprite::create("btn.png"), nullptr, nullptr, &log_);
    item_->setPosition(100, 100);
    // Such a menu takes no touches itself: the tap reaches the floor. Its owner can still find the
    // item with getItemForPoint, which returns null where there is none.
    Menu* menu = Menu::createWithoutListener({item_});
    menu->setPosition(0, 0);
    holder_->addChild(menu);
    ptest::tap({100, 100});
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(floor_->began, 1);
    EXPECT_EQ(menu->getItemForPoint({100, 100}), item_);
    EXPECT_EQ(menu->getItemForPoint({0, 0}), nullptr);
}

TEST_F(MenuTest, ToggleMovesOnThenCallsBackAndSetSelectedIndexIsSilent) {
    std::vector<unsigned> seen;
    // Declared before it is assigned because the callback captures it by reference and compares it
    // with the sender later.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::createWithCallback(
        [&](engine::Ref* sender) {
            EXPECT_EQ(sender, toggle);
            // Reading the index inside the callback shows that the toggle has already moved on:
            // from 0, three taps report 1, 0 and 1.
            seen.push_back(toggle->getSelectedIndex());
        },
        {MenuItemSprite::create(Sprite::create("btn_on.png"), nullptr),
         MenuItemSprite::create(Sprite::create("btn_off.png"), nullptr)});
    toggle->setPosition(100, 100);
    Menu* menu = Menu::create({toggle});
    menu->setPosition(0, 0);
    holder_->addChild(menu);

    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    ptest::tap({100, 100});
    ptest::tap({100, 100});
    ptest::tap({100, 100});
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0, 1}));
    // The taps left the index at 1, so this is a real change, and it must not call back.
    toggle->setSelectedIndex(0);
    // There are two items, so 7 is out of range and the index stays at 0.
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(toggle->getSubItems()[0]->isVisible());
    EXPECT_FALSE(toggle->getSubItems()[1]->isVisible());
    toggle->setEnabled(false);
    ptest::tap({100, 100});
    EXPECT_EQ(seen.size(), 3u);
}

// Reuses the floor and the holder of MenuTest, so a button is judged by the same two signs: its
// clicks and the touches that fall through.
class ButtonTest : public MenuTest {
protected:
    // The button covers the same 40 by 20 points around (100, 100) as the menu item. Empty names
    // mean that it has no pressed or no disabled image.
    Button* makeButton(const std::string& pressed = "", const std::string& disabled = "") {
        Button* b = Button::create("btn.png", pressed, disabled);
        b->setPosition(100, 100);
        b->addClickEventListener([this](engine::Ref*) { ++clicks_; });
        holder_->addChild(b);
        return b;
    }
    int clicks_ = 0;
};

TEST_F(ButtonTest, TapClicksUnderTheRightConditions) {
    // At scale 2 the button covers x from 60 to 140 and y from 80 to 120, so (135, 115) hits it,
    // though it would miss at scale 1. A button that does not swallow clicks and also lets the
    // floor count the touch.
    struct Case {
        const char* what;
        std::function<void(Button*, Node*)> arrange;
        Vec2 at;
        bool clicked;
        bool fellThrough;
    } cases[] = {
        {"plain tap", [](Button*, Node*) {}, {100, 100}, true, false},
        {"outside", [](Button*, Node*) {}, {125, 100}, false, true},
        {"disabled", [](Button* b, Node*) { b->setEnabled(false); }, {100, 100}, false, true},
        {"touch disabled", [](Button* b, Node*) { b->setTouchEnabled(false); }, {100, 100}, false, true},
        {"hidden", [](Button* b, Node*) { b->setVisible(false); }, {100, 100}, false, true},
        {"hidden ancestor", [](Button*, Node* h) { h->setVisible(false); }, {100, 100}, false, true},
        {"not swallowing", [](Button* b, Node*) { b->setSwallowTouches(false); }, {100, 100}, true, true},
        {"scaled up", [](Button* b, Node*) { b->setScale(2); }, {135, 115}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        holder_->removeAllChildren();
        holder_->setVisible(true);
        clicks_ = 0;
        floor_->began = 0;
        // A new button for each row, so no row inherits a disabled, hidden or scaled one.
        c.arrange(makeButton(), holder_);
        ptest::tap(c.at);
        EXPECT_EQ(clicks_, c.clicked ? 1 : 0);
        EXPECT_EQ(floor_->began, c.fellThrough ? 1 : 0);
    }
}

TEST_F(ButtonTest, ClickNeedsTheEndInside) {
    makeButton();
    ptest::touchBegan(0, {100, 100});
    // Where the touch ends decides: ending at (300, 300) gives no click, but leaving and coming
    // back before the end does.
    ptest::touchMoved(0, {300, 300});
    ptest::touchEnded(0, {300, 300});
    EXPECT_EQ(clicks_, 0);
    ptest::touchBegan(0, {100, 100});
    ptest::touchMoved(0, {300, 300});
    ptest::touchMoved(0, {105, 100});
    ptest::touchEnded(0, {105, 100});
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, PressedLookAndZoom) {
    // With a pressed image, the press swaps the two renderers and the release swaps them back.
    Button* withImage = makeButton("btn_on.png");
    ptest::touchBegan(0, {100, 100});
    EXPECT_TRUE(withImage->getRendererClicked()->isVisible());
    EXPECT_FALSE(withImage->getRendererNormal()->isVisible());
    ptest::touchEnded(0, {100, 100});
    EXPECT_FALSE(withImage->getRendererClicked()->isVisible());
    EXPECT_TRUE(withImage->getRendererNormal()->isVisible());

    holder_->removeAllChildren();
    Button* plain = makeButton();
    ptest::touchBegan(0, {100, 100});
    EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScale(), 1.0f) << "no zoom unless asked";
    ptest::touchEnded(0, {100, 100});
    // Zoom is off by default and is meant for buttons without a pressed image here: the press
    // scales the normal renderer to 1.1 and the release returns it to 1.0.
    plain->setPressedActionEnabled(true);
    ptest::touchBegan(0, {100, 100});
    EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScale(), 1.1f);
    ptest::touchEnded(0, {100, 100});
    EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScale(), 1.0f);
}

TEST_F(ButtonTest, DisabledKeepsTheNormalLookUnlessItHasADisabledImage) {
    // It has a pressed image but no disabled one, and the pressed image must not stand in for it.
    Button* plain = makeButton("btn_on.png");
    plain->setEnabled(false);
    EXPECT_TRUE(plain->getRendererNormal()->isVisible());
    EXPECT_FALSE(plain->getRendererClicked()->isVisible());

    Button* greyed = makeButton("", "btn_off.png");
    greyed->setEnabled(false);
    EXPECT_TRUE(greyed->getRendererDisabled()->isVisible());
    EXPECT_FALSE(greyed->getRendererNormal()->isVisible());
    greyed->setEnabled(true);
    EXPECT_TRUE(greyed->getRendererNormal()->isVisible());
}

TEST_F(ButtonTest, TitleAndNineSlice) {
    // Written again to add the font, since the fixture's manifest lists only images and a missing
    // font would be logged.
    manifest("btn.png 80 40\nfonts/game.ttf\n");
    Button* b = makeButton();
    b->setTitleText("OK");
    b->setTitleColor(engine::Color3B(255, 239, 182));
    b->setTitleFontName("fonts/game.ttf");
    b->setTitleFontSize(16);
    engine::Label* t = b->getTitleRenderer();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getString(), "OK");
    EXPECT_EQ(t->getLabelType(), engine::Label::Type::TTF);
    EXPECT_FLOAT_EQ(t->getFontSize(), 16);
    // The title colour is given without alpha and is stored as fully opaque.
    EXPECT_EQ(t->getTextColor(), engine::Color4B(255, 239, 182, 255));
    // The title sits at the centre of the 40 by 20 button.
    EXPECT_EQ(t->getPosition(), Vec2(20, 10));
    t->enableOutline(engine::Color4B(113, 92, 19, 255), 1);

    // This puts a different kind of renderer in place, so a renderer pointer fetched earlier
    // should not be relied on.
    b->setScale9Enabled(true);
    EXPECT_NE(dynamic_cast<engine::Scale9Sprite*>(b->getRendererNormal()), nullptr);
    b->setContentSize(engine::Size(120, 30));
    EXPECT_EQ(b->getRendererNormal()->getContentSize(), engine::Size(120, 30));
    EXPECT_EQ(b->getContentSize(), engine::Size(120, 30));
    // At 120 by 30 the button reaches x = 160 and y = 115, so this point hits only if touches use
    // the new size; the old one ended at (120, 110).
    ptest::tap({155, 110});
    EXPECT_EQ(clicks_, 1);
    expectAssetLogEmpty();
}

TEST_F(ButtonTest, MissingImagesGivePlaceholdersNotNull) {
    Button* b = Button::create("popup/none.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->getRendererNormal()->isPlaceholder());
    // The placeholder has a fixed size of 35 by 35 points, and loading a real image afterwards
    // replaces that with the image's own size.
    EXPECT_EQ(b->getContentSize(), engine::Size(35, 35));
    b->loadTextureNormal("btn.png");
    EXPECT_EQ(b->getContentSize(), engine::Size(40, 20));
}

}  // namespace
