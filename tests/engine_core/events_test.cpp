// Event dispatch: touch priority by draw order, claiming and swallowing, touch ids, changes during a
// dispatch, the global switch, the back key, custom events, layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "support/EngineTest.h"
#include "support/Inject.h"

namespace {

using engine::EventListenerTouchOneByOne;
using engine::Node;
using engine::Vec2;
using Log = std::vector<std::string>;

// These tests inject touches, key presses and custom events, then compare what the listeners
// recorded with an exact expected sequence. Touch listeners made by listen() write name, phase and
// touch id into one shared log, so a single comparison checks who was called, how often and in
// what order. The answer a listener gives to a touch's beginning decides whether it hears the rest
// of that touch, and swallowing decides whether listeners further down are asked. Tests that
// inject several gestures either clear the log between them or compare the whole history at the
// end.
class Events : public ptest::EngineTest {
protected:
    engine::EventDispatcher* events() { return director()->getEventDispatcher(); }

    // A node at z with a touch listener that logs and answers `claim`.
    EventListenerTouchOneByOne* listen(const std::string& name, Node* node, bool claim, bool swallow) {
        // The handlers run long after this function has returned, so they copy name and claim and
        // reach the log through the fixture. A false claim means the listener's moved, ended and
        // cancelled handlers stay silent for that touch.
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](engine::Touch* t, engine::Event*) {
            log.push_back(name + " began " + std::to_string(t->getID()));
            return claim;
        };
        l->onTouchMoved = [this, name](engine::Touch* t, engine::Event*) {
            log.push_back(name + " moved " + std::to_string(t->getID()));
        };
        l->onTouchEnded = [this, name](engine::Touch* t, engine::Event*) {
            log.push_back(name + " ended " + std::to_string(t->getID()));
        };
        l->onTouchCancelled = [this, name](engine::Touch* t, engine::Event*) {
            log.push_back(name + " cancelled " + std::to_string(t->getID()));
        };
        events()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // With no parent given the node goes directly under the scene. The tree holds the reference
    // that keeps the node alive, so callers may use the raw pointer only while the node stays
    // attached or is otherwise retained.
    Node* addNode(int z, Node* parent = nullptr) {
        Node* n = Node::create();
        (parent ? parent : scene())->addChild(n, z);
        return n;
    }
    Log log;
};

TEST_F(Events, TouchesAskTheTopmostFirstInDrawOrder) {
    Node* low = addNode(-1);
    Node* first = addNode(0);
    Node* second = addNode(0);
    Node* top = addNode(1);
    Node* nested = addNode(-1, top);  // below its parent, above everything under the parent
    // All five refuse the touch, so one press walks the entire order instead of stopping at a
    // claimant.
    listen("low", low, false, false);
    listen("first", first, false, false);
    listen("second", second, false, false);
    listen("top", top, false, false);
    listen("nested", nested, false, false);
    ptest::touchBegan(0, Vec2(1, 1));
    // The order is the reverse of drawing. The nested node has z -1, but only relative to its
    // parent top, so it still comes before the scene's z 0 nodes. Of the two nodes at z 0, second
    // was added later, is drawn later and is asked sooner.
    EXPECT_EQ(log, (Log{"top began 0", "nested began 0", "second began 0", "first began 0", "low began 0"}));
    log.clear();
    // The z-order does not change in value here, yet the call still moves the node behind its
    // equals in drawing order, which swaps first and second in the next log.
    first->setLocalZOrder(0);  // a new arrival: now above second
    // Touch 0 has not been ended, so the second press uses another id.
    ptest::touchBegan(1, Vec2(1, 1));
    EXPECT_EQ(log, (Log{"top began 1", "nested began 1", "first began 1", "second began 1", "low began 1"}));
}

TEST_F(Events, ClaimsSwallowingAndFallingThrough) {
    Node* back = addNode(0);
    Node* middle = addNode(1);
    Node* front = addNode(2);
    listen("back", back, true, true);
    listen("middle", middle, true, false);  // claims but lets it go on
    // Swallowing takes effect only together with a claim. This listener has it switched on but
    // answers false, so middle is still asked.
    listen("front", front, false, true);    // refuses: falls through
    ptest::touchBegan(0, Vec2(1, 1));
    ptest::touchMoved(0, Vec2(2, 2));
    ptest::touchEnded(0, Vec2(3, 3));
    // After the beginning, only claimants are called: front is missing from the moved and ended
    // entries, while middle and back get both, still topmost first.
    EXPECT_EQ(log, (Log{"front began 0", "middle began 0", "back began 0", "middle moved 0", "back moved 0",
                        "middle ended 0", "back ended 0"}));
    log.clear();
    Node* blocker = addNode(3);
    listen("blocker", blocker, true, true);
    ptest::tap(Vec2(1, 1));
    // A tap is a beginning and an end without a move. The blocker claims and swallows, so none of
    // the three older listeners adds an entry, and id 0 is free for use again after the earlier
    // end.
    EXPECT_EQ(log, (Log{"blocker began 0", "blocker ended 0"}));
}

TEST_F(Events, EachTouchIdIsTrackedOnItsOwn) {
    Node* a = addNode(0);
    Node* b = addNode(1);
    auto* la = listen("a", a, true, true);
    listen("b", b, false, true);
    // b claims only the second finger.
    auto* lb = static_cast<EventListenerTouchOneByOne*>(events()->getListenersForNode(b)[0]);
    // This replaces only the began handler that listen() installed. The cancelled handler remains,
    // and it is the one that later writes "b cancelled 1".
    lb->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        log.push_back("b began " + std::to_string(t->getID()));
        return t->getID() == 1;
    };
    ptest::touchBegan(0, Vec2(10, 10));
    ptest::touchBegan(1, Vec2(50, 50));
    // Touch 0 was refused by b and fell through to a. Touch 1 was claimed and swallowed by b, so a
    // is not among its claimants although it accepts every touch it is asked about.
    EXPECT_EQ(events()->getClaimants(0), (std::vector<EventListenerTouchOneByOne*>{la}));
    EXPECT_EQ(events()->getClaimants(1), (std::vector<EventListenerTouchOneByOne*>{lb}));
    engine::Vec2 delta;
    // The replacement does not log, which is why the final sequence holds no "a moved 0".
    la->onTouchMoved = [&](engine::Touch* t, engine::Event*) {
        delta = t->getDelta();
        EXPECT_EQ(t->getStartLocation(), Vec2(10, 10));
        // This is the first move of the touch, so its previous location is still the start
        // location.
        EXPECT_EQ(t->getPreviousLocation(), Vec2(10, 10));
        EXPECT_EQ(t->getLocation(), Vec2(15, 7));
    };
    ptest::touchMoved(0, Vec2(15, 7));
    // The delta is the new location minus the previous one: (15, 7) - (10, 10) = (5, -3).
    EXPECT_EQ(delta, Vec2(5, -3));
    ptest::touchCancelled(1, Vec2(50, 50));
    ptest::touchEnded(0, Vec2(15, 7));
    EXPECT_EQ(log, (Log{"b began 0", "a began 0", "b began 1", "b cancelled 1", "a ended 0"}));
    // Both a cancel and an end must drop the touch from the tracking, whichever finger goes first.
    EXPECT_EQ(events()->getActiveTouchCount(), 0u);
}

TEST_F(Events, ListenersAddedDuringADispatchWaitAndRemovedOnesAreNotCalledAgain) {
    Node* a = addNode(2);
    Node* b = addNode(1);
    Node* c = addNode(0);
    auto* la = listen("a", a, true, false);
    auto* lb = listen("b", b, true, false);
    listen("c", c, false, false);
    // The original handler is copied so that the replacement can delegate to it and the test can
    // put it back later.
    auto begin = la->onTouchBegan;
    la->onTouchBegan = [&, begin](engine::Touch* t, engine::Event* e) {
        // At this moment a is being asked and b is next in line. The removal must already count
        // within the running dispatch, so b never logs.
        events()->removeEventListener(lb);
        // The new node has z 5 and would be the topmost, but its listener joins only after the
        // current dispatch. It claimed nothing in touch 0, hence no "late ended 0" either.
        listen("late", addNode(5), true, false);
        return begin(t, e);
    };
    ptest::touchBegan(0, Vec2(1, 1));
    ptest::touchEnded(0, Vec2(1, 1));
    EXPECT_EQ(log, (Log{"a began 0", "c began 0", "a ended 0"}));
    log.clear();
    // Without restoring the handler, the next tap would remove b's listener a second time and add
    // another late one.
    la->onTouchBegan = begin;
    ptest::tap(Vec2(1, 1));
    EXPECT_EQ(log, (Log{"late began 0", "a began 0", "c began 0", "late ended 0", "a ended 0"}));
}

TEST_F(Events, TheDispatcherDoesNotFilterByVisibilityButOnlyAsksRunningNodes) {
    Node* hidden = addNode(0);
    hidden->setVisible(false);
    listen("hidden", hidden, false, false);
    // The node is never put into a scene, so the RefPtr is the only thing that holds it. Its
    // listener would claim and swallow, and would show in the log if it were asked.
    engine::RefPtr<Node> offStage = Node::create();
    listen("offStage", offStage.get(), true, true);
    auto* disabled = listen("disabled", addNode(1), true, true);
    // This listener sits above the hidden node and would swallow the touch, so the single expected
    // entry also proves that a disabled listener does not block those below.
    disabled->setEnabled(false);
    ptest::touchBegan(0, Vec2(1, 1));
    EXPECT_EQ(log, (Log{"hidden began 0"}));
}

TEST_F(Events, SwitchedOffNothingArrivesAndATouchInProgressGetsNoEnd) {
    Node* n = addNode(0);
    listen("n", n, true, true);
    int custom = 0, keys = 0;
    events()->addCustomEventListener("ping", [&](engine::EventCustom*) { ++custom; });
    auto* keyboard = engine::EventListenerKeyboard::create();
    keyboard->onKeyReleased = [&](engine::EventKeyboard::KeyCode, engine::Event*) { ++keys; };
    events()->addEventListenerWithFixedPriority(keyboard, 1);

    // The listener claims touch 0 here, so the switch goes off while a claim is open.
    ptest::touchBegan(0, Vec2(1, 1));
    events()->setEnabled(false);
    ptest::touchEnded(0, Vec2(1, 1));
    ptest::tap(Vec2(2, 2));
    ptest::pressBack();
    ptest::fireCustom("ping");
    EXPECT_EQ(log, (Log{"n began 0"}));
    EXPECT_EQ(custom + keys, 0);
    // The six are the touch end, the tap's beginning and end, the back key's press and release,
    // and the custom event: 1 + 2 + 2 + 1.
    EXPECT_EQ(ptest::droppedInjections().size(), 6u);
    EXPECT_EQ(ptest::droppedInjections()[0], "touchEnded 0 (1, 1)");

    events()->setEnabled(true);
    ptest::touchEnded(0, Vec2(1, 1));  // the old touch is forgotten
    EXPECT_EQ(log, (Log{"n began 0"}));
    // The same listeners work again without being registered anew. Counts of exactly one show that
    // the dropped events were not kept and delivered late.
    ptest::pressBack();
    ptest::fireCustom("ping");
    EXPECT_EQ(custom, 1);
    EXPECT_EQ(keys, 1);
}

TEST_F(Events, AHandlerThatSwitchesInputOffEndsTheDispatch) {
    Node* a = addNode(1);
    Node* b = addNode(0);
    auto* la = listen("a", a, false, false);
    listen("b", b, true, true);
    auto begin = la->onTouchBegan;
    // The switch goes off before the original handler runs, so a still logs its own call. It then
    // refuses the touch, which would normally pass on to b; only the switch keeps b from being
    // asked.
    la->onTouchBegan = [&, begin](engine::Touch* t, engine::Event* e) {
        events()->setEnabled(false);
        return begin(t, e);
    };
    ptest::touchBegan(0, Vec2(1, 1));
    EXPECT_EQ(log, (Log{"a began 0"}));
    events()->setEnabled(true);
}

TEST_F(Events, TheBackKeyIsPressedThenReleasedToEveryKeyboardListener) {
    Log keys;
    // With a node the listener takes its place from the scene graph and the fixed value is
    // ignored; with a null node the fixed value decides.
    auto add = [&](const std::string& name, Node* node, int fixed) {
        auto* l = engine::EventListenerKeyboard::create();
        l->onKeyPressed = [&keys, name](engine::EventKeyboard::KeyCode c, engine::Event*) {
            keys.push_back(name + " pressed " + std::to_string(static_cast<int>(c)));
        };
        l->onKeyReleased = [&keys, name](engine::EventKeyboard::KeyCode c, engine::Event*) {
            keys.push_back(name + " released " + std::to_string(static_cast<int>(c)));
        };
        if (node)
            events()->addEventListenerWithSceneGraphPriority(l, node);
        else
            events()->addEventListenerWithFixedPriority(l, fixed);
    };
    // The three are registered out of their expected order, so the result can only come from the
    // priorities: negative fixed ones first, then the scene graph, then positive fixed ones.
    add("after", nullptr, 5);
    add("scene", scene(), 0);
    add("before", nullptr, -5);
    ptest::pressBack();
    // The press goes through all three listeners before the release starts, rather than each
    // listener getting its pair. The 6 is the integer value of the key code that pressBack()
    // sends.
    EXPECT_EQ(keys, (Log{"before pressed 6", "scene pressed 6", "after pressed 6", "before released 6",
                         "scene released 6", "after released 6"}));
}

TEST_F(Events, CustomEventsReachListenersOfTheirNameOnly) {
    Log got;
    events()->addCustomEventListener("event_renderer_recreated", [&](engine::EventCustom* e) {
        got.push_back("fixed " + e->getEventName());
    });
    Node* n = addNode(0);
    events()->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create("event_renderer_recreated",
                                            [&](engine::EventCustom*) { got.push_back("node"); }),
        n);
    events()->addCustomEventListener("other", [&](engine::EventCustom*) { got.push_back("other"); });
    ptest::fireRendererRecreated();
    // The node's listener comes first although it was registered second.
    EXPECT_EQ(got, (Log{"node", "fixed event_renderer_recreated"}));
    got.clear();
    // The extra reference keeps the node alive once the tree lets go, so the listener falls silent
    // because the node left the scene and not because it was destroyed.
    n->retain();
    n->removeFromParent();
    ptest::fireRendererRecreated();
    EXPECT_EQ(got, (Log{"fixed event_renderer_recreated"}));
    n->release();
    events()->removeCustomEventListeners("event_renderer_recreated");
    ptest::fireRendererRecreated();
    // The log was not cleared after the previous check, so the one entry is the old one and this
    // last event added nothing.
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(Events, ZeroIsNotAFixedPriority) {
    auto* l = engine::EventListenerKeyboard::create();
    events()->addEventListenerWithFixedPriority(l, 0);
    expectMisuse("fixed priority 0");
    // The refused call leaves the listener unregistered, so the same object can still be
    // registered with priority 1 below.
    EXPECT_FALSE(l->isRegistered());
    events()->addEventListenerWithFixedPriority(l, 1);
    events()->addEventListenerWithFixedPriority(l, 2);
    expectMisuse("registered twice");
}

// ---- layers ----

class TouchLayer : public engine::Layer {
public:
    bool onTouchBegan(engine::Touch* t, engine::Event*) override {
        // The x is logged in the layer's own space, which shows that the handler can convert the
        // touch: with the layer at x 100, a tap at 130 is logged as 30.
        log.push_back("began " + std::to_string(static_cast<int>(convertTouchToNodeSpace(t).x)));
        return claim;
    }
    void onTouchEnded(engine::Touch*, engine::Event*) override { log.push_back("ended"); }
    Log log;
    bool claim = true;
};

TEST_F(Events, ALayerTakesTouchesThroughItsVirtualHandlers) {
    auto* layer = engine::make<TouchLayer>();
    layer->setPosition(100, 0);
    scene()->addChild(layer, 1);
    EXPECT_EQ(layer->getContentSize(), director()->getWinSize());
    layer->setTouchEnabled(true);
    EXPECT_TRUE(layer->isSwallowsTouches());
    Node* under = addNode(0);
    listen("under", under, true, true);

    ptest::tap(Vec2(130, 5));
    EXPECT_EQ(layer->log, (Log{"began 30", "ended"}));
    // The layer is at z 1 and swallows by default, so the claiming listener at z 0 gets nothing.
    EXPECT_TRUE(log.empty());

    layer->setSwallowsTouches(false);
    ptest::tap(Vec2(130, 5));
    // With swallowing off the same tap reaches both. The layer's own log has grown as well, which
    // is why it is cleared before the next step.
    EXPECT_EQ(log, (Log{"under began 0", "under ended 0"}));

    layer->setTouchEnabled(false);
    layer->log.clear();
    ptest::tap(Vec2(130, 5));
    EXPECT_TRUE(layer->log.empty());
}

TEST_F(Events, ALayerIgnoresItsAnchorForItsPosition) {
    engine::Layer* layer = engine::Layer::create();
    scene()->addChild(layer);
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE);
    // The anchor reports the middle, but the layer's lower left corner still lands exactly on its
    // position. A plain node would be shifted by half its scaled content size.
    EXPECT_EQ(layer->convertToWorldSpace(Vec2::ZERO), Vec2(10, 20));
    EXPECT_EQ(layer->getBoundingBox().origin, Vec2(10, 20));
}

}  // namespace
