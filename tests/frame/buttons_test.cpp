// The push buttons, check buttons and the item bar, pressed by injected touches.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "WidgetTest.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Sprite.h"
#include "frame/ActionBtn.h"
#include "frame/CheckButton.h"
#include "frame/ScaleBtn.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/TabButton.h"
#include "frame/TabLayer.h"
#include "support/Inject.h"

namespace {

using engine::Vec2;

// Holds one menu item at the window centre and a click counter that a test's callback raises. Each
// test gets a new fixture object, so the counter starts at 0 every time.
class Buttons : public frametest::WidgetTest {
protected:
    // An item in a menu at the window centre; the menu takes the item's reference.
    template <class Item>
    Item* inMenu(Item* item) {
        engine::Menu* menu = engine::Menu::createWithItem(item);
        screen()->addChild(menu);
        // The item was made with new, so the test still holds a reference. Dropping it after the
        // menu has taken its own leaves the menu as owner, and the returned pointer is good for as
        // long as the menu keeps the item.
        item->release();
        return item;
    }
    // Touch down and touch up at the same point with no frame between them, so animations make no
    // progress during a press.
    void press(const Vec2& at) {
        ptest::touchBegan(0, at);
        ptest::touchEnded(0, at);
    }
    int clicked = 0;
};

TEST_F(Buttons, AnActionButtonSquashesOnceForQuickPresses) {
    ActionBtn* button = inMenu(new ActionBtn(
        "Go", "popup/btn_play.png", [this](engine::Ref*) { ++clicked; }, true, 16, false));
    ASSERT_NE(button->m_pLabel, nullptr);
    EXPECT_EQ(button->m_pLabel->getString(), "Go");
    EXPECT_EQ(button->m_pLabel->getTextColor(), engine::Color4B(197, 154, 0, 255));
    EXPECT_EQ(button->m_pLabel->getOutlineColor(), engine::Color4B(86, 70, 13, 255));
    // Sets the resting scale. The squash works relative to it and must return to 1.5, not to 1.
    button->SetBtnScale(1.5f, 1.5f);

    // Three presses in three frames. Each one reaches the callback, but while the first squash
    // runs the others start no further one, so a single action is left.
    for (int i = 0; i < 3; ++i) {
        press(g_WinCenter);
        step.tick();
    }
    EXPECT_EQ(clicked, 3);
    EXPECT_TRUE(button->m_bClickAction);
    EXPECT_EQ(button->getNumberOfRunningActions(), 1u);
    // Of the three ticks above, the first took no time and the other two 2/60 s, so this brings
    // the squash to 0.1 s. There the width is 1.5 * 0.9 = 1.35 and the height 1.5 * 1.1 = 1.65.
    step.runFor(0.1 - 2.0 / 60);  // the squash's first step took no time
    EXPECT_NEAR(button->getScaleX(), 1.5f * 0.9f, 0.02);
    EXPECT_NEAR(button->getScaleY(), 1.5f * 1.1f, 0.02);
    step.runFor(0.4);
    EXPECT_FALSE(button->m_bClickAction);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 1.5f);
}

TEST_F(Buttons, AnActionButtonThatPulsesDoesNotSquash) {
    // A null caption makes no label, so code that uses m_pLabel has to check it first.
    ActionBtn* button = inMenu(new ActionBtn(nullptr, "popup/btn_play.png", nullptr, true, 16, false));
    EXPECT_EQ(button->m_pLabel, nullptr);
    button->ReadyAction();
    // The second call must not stack another pulse on the first; two of them would both drive the
    // scale.
    button->ReadyAction();
    EXPECT_EQ(button->getNumberOfRunningActions(), 1u);
    EXPECT_NE(button->getActionByTag(ActionBtn::kTagReady), nullptr);
    // While the pulse runs a press starts no squash, since both change the same scale. The null
    // callback is harmless here.
    press(g_WinCenter);
    EXPECT_FALSE(button->m_bClickAction);
    step.tick();
    step.runFor(0.2);
    EXPECT_NEAR(button->getScaleX(), 1.2f, 0.02);
    button->StopReadyAction();
    EXPECT_EQ(button->getActionByTag(ActionBtn::kTagReady), nullptr);
    // Stopping puts the scale back at once, without waiting for a frame; the pulse had taken it to
    // about 1.2.
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
}

TEST_F(Buttons, NoCaptionMeansNoneWhateverIsGiven) {
    // The last argument suppresses the caption and wins over the text "Go", which is given all the
    // same.
    ActionBtn* button = inMenu(new ActionBtn("Go", "popup/btn_play.png", nullptr, true, 16, true));
    EXPECT_EQ(button->m_pLabel, nullptr);
}

TEST_F(Buttons, AScaleButtonGrowsWhilePressed) {
    ScaleBtn* button = inMenu(new ScaleBtn(
        "OK", "popup/btn_play.png", [this](engine::Ref*) { ++clicked; }, true, 16));
    ASSERT_NE(button->m_pLabel, nullptr);
    EXPECT_EQ(button->m_pLabel->getTextColor(), engine::Color4B(255, 239, 182, 255));
    // Only the touch down is sent, so the button stays held while it grows. The tick starts the
    // action and 0.05 s complete it at 1.05.
    ptest::touchBegan(0, g_WinCenter);
    step.tick();
    step.runFor(0.05);
    EXPECT_FLOAT_EQ(button->getScale(), 1.05f);
    ptest::touchEnded(0, g_WinCenter);
    // The click is reported on release, before the button has shrunk back.
    EXPECT_EQ(clicked, 1);
    step.tick();
    step.runFor(0.05);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
}

TEST_F(Buttons, PushButtonsMadeDisabledStartHiddenAndShowOnlyAfterTheFade) {
    ScaleBtn* item = inMenu(new ScaleBtn(
        nullptr, "popup/btn_play.png", [this](engine::Ref*) { ++clicked; }, false, 16));
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(item->getOpacity(), 0);
    // A button made disabled is transparent and also takes no press; opacity alone would not keep
    // touches away.
    press(g_WinCenter);
    EXPECT_EQ(clicked, 0);

    item->StartShow();
    step.tick();
    // The tick started the fade, and this stops one frame short of its 0.3 s. The button becomes
    // enabled only in the frame that completes the fade, so it cannot be pressed while half
    // visible.
    step.runFor(0.3 - 1.0 / 60);
    EXPECT_FALSE(item->isEnabled());
    step.tick();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->getOpacity(), 255);
    press(g_WinCenter);
    EXPECT_EQ(clicked, 1);

    item->StartHide();
    // Hiding works in the opposite order to showing: input goes first, then the opacity, so a
    // press during the fade out is not counted.
    EXPECT_FALSE(item->isEnabled()) << "disabled at once";
    step.tick();
    step.runFor(0.3);
    EXPECT_EQ(item->getOpacity(), 0);
}

TEST_F(Buttons, TheButtonWidgetCarriesTheCaptionStyleAndKeepsItsLookWhenDisabled) {
    // Unlike the menu items above, this widget comes from a create function and is added to the
    // screen directly, so the test has no reference of its own to release.
    ScaleBtn2* button = ScaleBtn2::create(
        "Play", "popup/btn_play.png", [this](engine::Ref*) { ++clicked; }, true, 20);
    button->setPosition(100, 100);
    screen()->addChild(button);
    EXPECT_EQ(button->getTitleText(), "Play");
    EXPECT_EQ(button->getTitleColor(), engine::Color3B(255, 239, 182));
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 20);
    ASSERT_NE(button->getTitleRenderer(), nullptr);
    EXPECT_EQ(button->getTitleRenderer()->getOutlineColor(), engine::Color4B(113, 92, 19, 255));
    EXPECT_TRUE(button->isScale9Enabled());
    EXPECT_TRUE(button->isCascadeOpacityEnabled());
    // The widget is built with the normal image alone. Code that asks for the pressed or disabled
    // renderer gets null.
    EXPECT_EQ(button->getRendererClicked(), nullptr);
    EXPECT_EQ(button->getRendererDisabled(), nullptr);

    press(Vec2(100, 100));
    EXPECT_EQ(clicked, 1);
    button->StartHide();
    // No frame has passed since StartHide, so the count staying at 1 shows that the widget is
    // disabled by the call itself and not by the end of its fade.
    press(Vec2(100, 100));
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(button->getRendererNormal()->isVisible()) << "no disabled image: the normal look stays";
    button->StartShow();
    step.tick();
    step.runFor(0.3);
    press(Vec2(100, 100));
    EXPECT_EQ(clicked, 2);

    // Made disabled, it starts transparent like the menu items, and a null caption becomes an
    // empty title.
    ScaleBtn2* off = ScaleBtn2::create(nullptr, "popup/btn_play.png", nullptr, false, 20);
    EXPECT_FALSE(off->isEnabled());
    EXPECT_EQ(off->getOpacity(), 0);
    EXPECT_EQ(off->getTitleText(), "");
}

// Puts a check button with id 7 on the screen and records each callback as a pair of id and new
// state, so a test can check the order of the calls as well as their number.
class CheckButtons : public frametest::WidgetTest {
protected:
    // The second image becomes the extra sprite that is shown together with the check mark, and
    // the label stands beside the box. Left null, neither is made, which changes the number of
    // children.
    CheckButton* make(const char* second = nullptr, const char* label = nullptr) {
        auto* button = new CheckButton([this](int id, bool on) { reports.emplace_back(id, on); }, 7,
                                       "popup/btn_option.png", label, 12, "popup/o.png", second);
        button->setPosition(160, 240);
        screen()->addChild(button);
        button->release();
        return button;
    }
    // A listener under the check button that sees what it does not swallow.
    void catchBelow() {
        auto* below = engine::EventListenerTouchOneByOne::create();
        below->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++fellThrough;
            // Refusing the touch makes this listener a pure counter. Priority 1 puts it behind the
            // button, so fellThrough rises only for touches the button did not swallow.
            return false;
        };
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(below, 1);
    }
    std::vector<std::pair<int, bool>> reports;
    int fellThrough = 0;
};

TEST_F(CheckButtons, ATouchTogglesOnTouchDownAndIsSwallowed) {
    CheckButton* box = make("popup/x.png");
    catchBelow();
    ptest::touchBegan(0, Vec2(160, 240));
    // The state has already changed on touch down, before any release. The touch up that follows
    // must not toggle it again, or the tap after it would check the box instead of clearing it.
    EXPECT_TRUE(box->m_bCheck);
    EXPECT_TRUE(box->m_pCheckSpr->isVisible());
    EXPECT_TRUE(box->m_pAddSpr->isVisible());
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{7, true}}));
    ptest::touchEnded(0, Vec2(160, 240));
    ptest::tap(Vec2(160, 240));
    EXPECT_FALSE(box->m_bCheck);
    EXPECT_FALSE(box->m_pAddSpr->isVisible());
    EXPECT_EQ(fellThrough, 0);
    // Outside its rectangle the touch is not taken.
    ptest::tap(Vec2(10, 10));
    EXPECT_EQ(fellThrough, 1);
    // Two touches hit the box and each made one report; the one outside made none.
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(CheckButtons, LockedOrHiddenTakesNoTouch) {
    CheckButton* box = make();
    catchBelow();
    box->SetLockSpr("popup/x.png");
    engine::Sprite* lock = box->m_pLockSpr;
    box->SetLockSpr("popup/o.png");  // only the first call counts
    // The pointer is unchanged after the second call, so the first lock image stays in use and is
    // not rebuilt.
    EXPECT_EQ(box->m_pLockSpr, lock);
    box->SetLock(true);
    EXPECT_TRUE(lock->isVisible());
    ptest::tap(Vec2(160, 240));
    EXPECT_FALSE(box->m_bCheck);
    EXPECT_EQ(fellThrough, 1) << "a locked button does not swallow";

    box->SetLock(false);
    EXPECT_FALSE(lock->isVisible());
    // It is the parent that is hidden, while the box's own flag remains set. The button therefore
    // has to look at its ancestors too before it takes a touch.
    screen()->setVisible(false);
    ptest::tap(Vec2(160, 240));
    EXPECT_FALSE(box->m_bCheck);
    screen()->setVisible(true);
    EXPECT_TRUE(reports.empty());
}

TEST_F(CheckButtons, SetCheckChangesTheLookAndCallsBackOnlyWhenAsked) {
    CheckButton* box = make();
    // The second argument decides whether the callback runs. With false the look changes silently,
    // which lets code restore a state without setting off its effects.
    box->SetCheck(true, false);
    EXPECT_TRUE(box->m_pCheckSpr->isVisible());
    EXPECT_TRUE(reports.empty());
    box->SetCheck(false, true);
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{7, false}}));
}

TEST_F(CheckButtons, ExtrasSitWhereTheyBelong) {
    CheckButton* box = make(nullptr, "x3");
    ASSERT_NE(box->m_pLabel, nullptr);
    EXPECT_EQ(box->m_pLabel->getTextColor(), engine::Color4B(255, 255, 0, 255));
    EXPECT_EQ(box->m_pLabel->getAnchorPoint(), Vec2(0, 0.5f));
    // With its anchor at the middle of the left edge and its position at the box's right edge, the
    // text begins exactly where the box ends, centred on its height.
    EXPECT_EQ(box->m_pLabel->getPosition(),
              Vec2(box->getContentSize().width, box->getContentSize().height * 0.5f));
    box->SetPieceSpr(2, 3);
    // No second image was given to make, so there is no extra sprite to count.
    EXPECT_EQ(box->getChildrenCount(), 3u);  // check mark, label, piece
}

// A count handed to SetItemCount and the count that must be stored and shown for it.
struct CountCase {
    int given;
    int shown;
};

TEST_F(CheckButtons, CountBadgesAreClampedOnBoxesAndTabs) {
    // Badges exist for 0 to 4, so -3 becomes 0 and 9 becomes 4, while 2 passes unchanged. The
    // stored count is clamped too, not just the picture.
    const CountCase cases[] = {{-3, 0}, {0, 0}, {2, 2}, {4, 4}, {9, 4}};
    CheckButton* box = make();
    auto* tab = new TabButton("item/no_1.png", nullptr, 1, nullptr, engine::Size(60, 60));
    screen()->addChild(tab);
    tab->release();
    // A new tab starts with a count of 0, before any SetItemCount.
    EXPECT_EQ(tab->m_pCountSpr->getResourceName(), "item/no_0.png");
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.given);
        const std::string badge = "item/no_" + std::to_string(c.shown) + ".png";
        box->SetItemCount(c.given);
        EXPECT_EQ(box->m_iItemCount, c.shown);
        EXPECT_EQ(box->m_pCountSpr->getResourceName(), badge);
        EXPECT_EQ(box->m_pCountSpr->getPosition(), Vec2(60, 8));
        tab->SetItemCount(c.given);
        EXPECT_EQ(tab->m_iItemCount, c.shown);
        EXPECT_EQ(tab->m_pCountSpr->getResourceName(), badge);
    }
}

// The item bar, with the controller's turn state played by the test.
class TestTabLayer : public TabLayer {
public:
    using TabLayer::TabLayer;
    // Stands for the controller's answer. A test clears it to play a moment in which the player
    // may not act.
    bool idle = true;

protected:
    bool IsPlayerTurn() const override { return idle; }
};

// A bar of 200 by 60 with three tabs, each 60 wide and 62 apart, which leaves a gap of 2. Their
// callbacks all write to one list, so the order across tabs can be checked.
class ItemBar : public frametest::WidgetTest {
protected:
    void SetUp() override {
        // The base has to be set up first, because the bar is built on the screen it provides.
        WidgetTest::SetUp();
        bar = new TestTabLayer(screen(), engine::Size(200, 60));
        screen()->addChild(bar);
        bar->release();
        for (int i = 0; i < 3; ++i) {
            auto* tab = new TabButton(
                "item/no_1.png", "item/no_0.png", i,
                [this](int id, bool on) { reports.emplace_back(id, on); }, engine::Size(60, 60));
            tab->setPosition(62.0f * i, 0);
            bar->AddTab(tab);
            tabs.push_back(tab);
        }
    }
    // The middle of a tab in window coordinates; for tab 1 that is 62 + 30 = 92. This holds
    // because the bar is never moved from the origin.
    Vec2 on(int i) { return Vec2(62.0f * i + 30, 30); }
    TestTabLayer* bar = nullptr;
    std::vector<TabButton*> tabs;
    std::vector<std::pair<int, bool>> reports;
};

TEST_F(ItemBar, ATapSelectsATabWithItemsAndASecondTapDeselectsIt) {
    // Tabs start empty and an empty tab cannot be selected, so it needs a count before the tap.
    tabs[0]->SetItemCount(2);
    ptest::tap(on(0));
    EXPECT_EQ(bar->m_pSelectTab, tabs[0]);
    EXPECT_TRUE(tabs[0]->m_bSelect);
    ptest::tap(on(0));
    EXPECT_EQ(bar->m_pSelectTab, nullptr);
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}));
    EXPECT_EQ(clicks(), 2);
}

TEST_F(ItemBar, AnEmptyTabLeavesTheSelectionOnTheEarlierTab) {
    tabs[0]->SetItemCount(1);
    ptest::tap(on(0));
    // The tap reports tab 1 as off and clears the selected look of tab 0, but m_pSelectTab keeps
    // pointing at tab 0. The two are therefore not always in step.
    ptest::tap(on(1));  // count 0
    EXPECT_EQ(bar->m_pSelectTab, tabs[0]);
    EXPECT_FALSE(tabs[0]->m_bSelect);
    EXPECT_FALSE(tabs[1]->m_bSelect);
    // Since the pointer still names tab 0, this counts as its second tap: it deselects and reports
    // false instead of selecting again.
    ptest::tap(on(0));
    EXPECT_EQ(bar->m_pSelectTab, nullptr);
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {0, false}}));
}

TEST_F(ItemBar, OnlyTheFirstFingerWhileThePlayerMayActIsTaken) {
    tabs[2]->SetItemCount(3);
    // From here each refused touch fails for one reason alone: a second finger, no turn, a hidden
    // bar, a hidden owner, a point beyond the width of 200. Each condition is put back before the
    // next.
    ptest::touchBegan(1, on(2));
    ptest::touchEnded(1, on(2));
    bar->idle = false;
    ptest::tap(on(2));
    bar->idle = true;
    bar->setVisible(false);
    ptest::tap(on(2));
    bar->setVisible(true);
    screen()->setVisible(false);  // the owner
    ptest::tap(on(2));
    screen()->setVisible(true);
    ptest::tap(Vec2(250, 30));  // outside the bar
    EXPECT_TRUE(reports.empty());
    // The same tap with nothing in its way is taken, which shows that the refusals above did not
    // come from the tab itself.
    ptest::tap(on(2));
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{2, true}}));
}

TEST_F(ItemBar, NullDeselectsSilently) {
    tabs[1]->SetItemCount(1);
    bar->SetSelect(tabs[1], false);
    reports.clear();
    // The call asks for a report, yet with null there is no tab to report on, so neither the
    // callback nor a click follows.
    bar->SetSelect(nullptr, true);
    EXPECT_EQ(bar->m_pSelectTab, nullptr);
    EXPECT_FALSE(tabs[1]->m_bSelect);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(clicks(), 0);
}

// Uses TabLayer's own turn check, which the item bar tests replace. The probe only makes that
// protected method callable, and without a controller the answer is no.
TEST(TabLayerGate, WithoutAPlayControllerTheBarTakesNoTouch) {
    struct Probe : TabLayer {
        using TabLayer::IsPlayerTurn;
        using TabLayer::TabLayer;
    };
    auto* bar = new Probe(nullptr, engine::Size(10, 10));
    EXPECT_FALSE(bar->IsPlayerTurn());
    bar->release();
}

}  // namespace
