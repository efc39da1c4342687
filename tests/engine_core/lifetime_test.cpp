// Reference counting, handles, and safe structural change: self-removal from callbacks, cleanup
// ending actions, removal without cleanup, an action whose target is gone.
#include <gtest/gtest.h>

#include <functional>

#include "Probe.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionManager.h"
#include "engine/core/ActionMove.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Handle.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "support/EngineTest.h"
#include "support/Inject.h"
#include "support/SceneQuery.h"

namespace {

using engine::Handle;
using engine::Node;
using engine::RefPtr;
using engine::Vec2;

// These tests watch when nodes die and what happens to their actions, timers and listeners. A
// Handle does not keep its object alive and answers null once the object is gone, so it serves as
// the detector throughout. A newly created node is held by a pending release until a tick, so many
// tests step once after building the tree, leaving the tree as sole owner before they remove
// anything. Callbacks record what they saw into locals or a log, checked after the step.
class Lifetime : public ptest::EngineTest {};

// ---- Ref, RefPtr, Handle, autorelease ----

TEST_F(Lifetime, AnUnclaimedCreationDiesInPhaseSixOfTheNextTick) {
    Handle<Node> h(Node::create());
    EXPECT_NE(h.get(), nullptr);
    bool aliveInActions = false;
    // The action runs inside the same tick but before the pending release is carried out, so it
    // still sees the node; after the tick the node is gone.
    scene()->runAction(engine::CallFunc::create([&] { aliveInActions = h.get() != nullptr; }));
    step.tick();
    EXPECT_TRUE(aliveInActions);
    EXPECT_EQ(h.get(), nullptr);
}

TEST_F(Lifetime, RefPtrKeepsAndLetsGo) {
    Handle<Node> h;
    {
        RefPtr<Node> p = Node::create();
        h = Handle<Node>(p.get());
        // The ticks let the creation's own pending reference go, so the count of 1 that follows
        // belongs to p alone.
        step.ticks(2);
        EXPECT_EQ(h.get(), p.get());
        EXPECT_EQ(p->getReferenceCount(), 1u);
        RefPtr<Node> q = p;
        EXPECT_EQ(p->getReferenceCount(), 2u);
    }
    // Leaving the block destroys q and p, which drops the count from 2 to 0 and frees the node at
    // once.
    EXPECT_EQ(h.get(), nullptr);
}

TEST_F(Lifetime, StaleHandlesStayNullWhenTheSlotIsReused) {
    Handle<Node> first(Node::create());
    step.tick();
    ASSERT_EQ(first.get(), nullptr);
    // The new node may take the place of the dead one, yet the old handle must neither come back
    // to life nor compare equal to the new one.
    RefPtr<Node> second = Node::create();
    Handle<Node> h2(second.get());
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_NE(first, h2);
    EXPECT_EQ(h2.get(), second.get());
}

// A type of its own keeps the count apart from plain nodes such as the scene's.
class Counted : public Node {};

TEST_F(Lifetime, LiveObjectsAreCountedByType) {
    // This instance exists only to obtain the type name. Nobody claims it, so it dies in the tick
    // below, and the count there is 2 and not 3.
    const std::string type = engine::typeNameOf(engine::make<Counted>());
    EXPECT_NE(type.find("Counted"), std::string::npos);
    {
        RefPtr<Node> a = engine::make<Counted>();
        RefPtr<Node> b = engine::make<Counted>();
        step.tick();
        EXPECT_EQ(ptest::liveCount(type), 2u);
    }
    EXPECT_EQ(ptest::liveCount(type), 0u);
}

// ---- callbacks that remove their own node or its parent ----

enum class Kind { Action, Update, Timer, Touch, Key, Custom };

// A node whose update runs a body.
class Hooked : public Node {
public:
    void update(float) override {
        if (body) body();
    }
    std::function<void()> body;
};

// Both tests of this suite run once per callback kind, with fire() hiding how each kind is set up
// and triggered. The event kinds do not step a frame, so a node that dies there dies without the
// help of a tick.
class SelfRemoval : public Lifetime, public ::testing::WithParamInterface<Kind> {
protected:
    // Installs `body` as a callback of the kind on `node`, then makes it fire.
    void fire(Hooked* node, std::function<void()> body) {
        engine::EventDispatcher* events = director()->getEventDispatcher();
        switch (GetParam()) {
            case Kind::Action:
                node->runAction(engine::CallFunc::create(body));
                step.tick();
                break;
            case Kind::Update:
                // The update is unscheduled before the body runs, because the body takes the node
                // out of the tree and is meant to run only once.
                node->body = [node, body] {
                    node->unscheduleUpdate();
                    body();
                };
                node->scheduleUpdate();
                step.tick();
                break;
            case Kind::Timer:
                // A delay of 0 makes the timer due in the very next tick.
                node->scheduleOnce([body](float) { body(); }, 0, "t");
                step.tick();
                break;
            case Kind::Touch: {
                auto* l = engine::EventListenerTouchOneByOne::create();
                l->onTouchBegan = [body](engine::Touch*, engine::Event*) {
                    body();
                    return true;
                };
                events->addEventListenerWithSceneGraphPriority(l, node);
                ptest::touchBegan(0, Vec2(5, 5));
                // The handler claimed the touch and then removed its node, so this end is sent for
                // a claimant that is no longer there. It also leaves no touch open.
                ptest::touchEnded(0, Vec2(5, 5));
                break;
            }
            case Kind::Key: {
                auto* l = engine::EventListenerKeyboard::create();
                // One back key sends a press and a release. Listening only to the release makes
                // the body run once, as the tests require.
                l->onKeyReleased = [body](engine::EventKeyboard::KeyCode, engine::Event*) { body(); };
                events->addEventListenerWithSceneGraphPriority(l, node);
                ptest::pressBack();
                break;
            }
            case Kind::Custom:
                events->addEventListenerWithSceneGraphPriority(
                    engine::EventListenerCustom::create("go", [body](engine::EventCustom*) { body(); }),
                    node);
                ptest::fireCustom("go");
                break;
        }
    }
};

TEST_P(SelfRemoval, ANodeThatRemovesItselfLivesUntilItsCallbackReturns) {
    auto* node = engine::make<Hooked>();
    scene()->addChild(node);
    step.tick();  // only the tree holds the node now
    Handle<Node> h(node);
    int ran = 0;
    // The body captures by reference, which is fine because fire() triggers it before returning.
    // It returns void, as the ASSERT macros demand.
    fire(node, [&] {
        ++ran;
        node->removeFromParentAndCleanup(true);
        ASSERT_EQ(h.get(), node);
        EXPECT_EQ(node->getParent(), nullptr);
        node->setPosition(1, 2);  // still a live object
        EXPECT_EQ(node->getPositionY(), 2.0f);
    });
    EXPECT_EQ(ran, 1);
    // The handle is already null when fire() returns: the reference that protected the node lasted
    // only as long as the callback.
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_P(SelfRemoval, ANodeThatRemovesItsParentKeepsBothAliveUntilItsCallbackReturns) {
    Node* parent = Node::create();
    scene()->addChild(parent);
    auto* node = engine::make<Hooked>();
    parent->addChild(node);
    step.tick();
    Handle<Node> hp(parent), hn(node);
    int ran = 0;
    fire(node, [&] {
        ++ran;
        parent->removeFromParent();
        ASSERT_EQ(hp.get(), parent);
        ASSERT_EQ(hn.get(), node);
        // Only the link between the scene and the parent is cut. The pair stays joined, yet the
        // child no longer runs because its whole subtree left the stage.
        EXPECT_EQ(node->getParent(), parent);
        EXPECT_EQ(parent->getParent(), nullptr);
        EXPECT_FALSE(node->isRunning());
    });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(hp.get(), nullptr);
    EXPECT_EQ(hn.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, SelfRemoval,
                         ::testing::Values(Kind::Action, Kind::Update, Kind::Timer, Kind::Touch, Kind::Key,
                                           Kind::Custom));

TEST_F(Lifetime, AGuardedNodeDiesAsSoonAsItsCallbackReturns) {
    Node* self = Node::create();
    Node* other = Node::create();
    scene()->addChild(self);
    scene()->addChild(other);
    step.tick();
    Handle<Node> h(self);
    bool deadForTheNextAction = false;
    self->runAction(engine::CallFunc::create([&] { self->removeFromParent(); }));
    // Both actions run in the same tick, self's before other's. The second one finds the handle
    // null, so the protected node is freed between the two and not at the end of the tick.
    other->runAction(engine::CallFunc::create([&] { deadForTheNextAction = h.get() == nullptr; }));
    step.tick();
    EXPECT_TRUE(deadForTheNextAction);
}

TEST_F(Lifetime, OtherNodesDieAsSoonAsTheirLastReferenceGoes) {
    Node* button = Node::create();
    Node* controller = Node::create();
    scene()->addChild(controller);
    scene()->addChild(button);
    step.tick();
    Handle<Node> h(controller);
    bool freedBeforeTheNextLine = false;
    // Only the button's callback is running, so only the button is protected. The controller loses
    // its last reference inside removeFromParent() and must not be touched on the next line.
    button->runAction(engine::CallFunc::create([&] {
        controller->removeFromParent();
        freedBeforeTheNextLine = h.get() == nullptr;
    }));
    step.tick();
    EXPECT_TRUE(freedBeforeTheNextLine);
}

// ---- cleanup ----

TEST_F(Lifetime, RemovalWithCleanupStopsEveryActionOnceAndEndsTimers) {
    coretest::Log log;
    Node* parent = Node::create();
    Node* child = Node::create();
    scene()->addChild(parent);
    parent->addChild(child);
    parent->runAction(coretest::Probe::create(1, &log, "parent"));
    child->runAction(coretest::Probe::create(1, &log, "child"));
    int fired = 0;
    // An interval of 0 fires in every frame, so any timer that survived the removal would show in
    // the count within the three ticks below.
    child->schedule([&](float) { ++fired; }, 0, "every");
    child->scheduleUpdate();
    Handle<Node> hc(child);
    step.tick();
    const int firedBefore = fired;
    // This action is added after the tick, so it is stopped without ever having been updated. It
    // must still get its one stop.
    child->runAction(coretest::Probe::create(1, &log, "waiting"));  // never stepped

    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(hc.get(), nullptr);
    EXPECT_EQ(coretest::countOf(log, "parent", "stop"), 1u);
    EXPECT_EQ(coretest::countOf(log, "child", "stop"), 1u);
    EXPECT_EQ(coretest::countOf(log, "waiting", "stop"), 1u);
    // The log size is taken after the stops were recorded; if it grows later, an action was
    // stepped or stopped again.
    const size_t entries = log.size();
    step.ticks(3);
    EXPECT_EQ(fired, firedBefore);
    EXPECT_EQ(log.size(), entries);
    EXPECT_EQ(director()->getScheduler()->getTimerCount(), 0u);
    EXPECT_EQ(director()->getScheduler()->getUpdateCount(), 0u);
}

TEST_F(Lifetime, RemovalWithoutCleanupPausesAndReAddingResumes) {
    coretest::Log log;
    Node* n = Node::create();
    scene()->addChild(n);
    n->runAction(coretest::Probe::create(0.1f, &log, "p"));
    double firedAt = -1;
    n->scheduleOnce([&](float) { firedAt = director()->getScheduler()->getTime(); }, 0.1f, "once");
    // Three frames are 0.05 s, half of both the probe's and the timer's 0.1 s.
    step.ticks(3);
    const double before = director()->getScheduler()->getTime();
    // The reference is held across the move and given back only once the new parent owns the node.
    n->retain();
    n->removeFromParentAndCleanup(false);
    step.ticks(20);
    // The 20 frames off the stage add no update: the three entries are those from before the
    // removal.
    EXPECT_EQ(coretest::recordsOf(log, "p", "update").size(), 3u);
    EXPECT_LT(firedAt, 0);
    Node* other = Node::create();
    scene()->addChild(other);
    other->addChild(n);
    n->release();
    step.ticks(10);
    const auto updates = coretest::recordsOf(log, "p", "update");
    // The first step records progress 0, so the fourth of the action's six frames is 3/6. The
    // action goes on where it stopped instead of starting over or jumping ahead by the time spent
    // away.
    EXPECT_NEAR(updates[3].t, 3.0 / 6.0, 1e-5);
    EXPECT_EQ(updates.back().t, 1.0f);
    // The timer had 0.05 s left when the node left; it kept it.
    EXPECT_NEAR(firedAt - before, 20.0 / 60.0 + 0.05, 1e-5);
}

TEST_F(Lifetime, ANodeRemovedWithoutCleanupAndNeverReAddedStaysAliveWithItsActions) {
    Node* n = Node::create();
    scene()->addChild(n);
    n->runAction(engine::MoveBy::create(5, Vec2(1, 0)));
    Handle<Node> h(n);
    n->removeFromParentAndCleanup(false);
    step.ticks(3);
    ASSERT_NE(h.get(), nullptr);  // a leak, on purpose; the action manager still holds it
    EXPECT_EQ(h.get()->getNumberOfRunningActions(), 1u);
    // The cleanup drops the action, and with it the last reference, so the node is destroyed by
    // this call and the pointer behind it must not be used afterwards.
    h.get()->cleanup();
    EXPECT_EQ(h.get(), nullptr);
}

TEST_F(Lifetime, AnActionWhoseTargetIsGoneEndsQuietly) {
    coretest::Log log;
    Node* parent = Node::create();
    Node* n = Node::create();
    scene()->addChild(parent);
    parent->addChild(n);
    bool after = false;
    // The sibling is added first and so is stepped before the sequence in the first tick. That
    // explains its single update before the removal stops it.
    n->runAction(coretest::Probe::create(1, &log, "sibling"));
    // The first call removes the parent, which takes the target with it. The sequence must not go
    // on to the second call or start the move, even though all three are its own parts.
    n->runAction(engine::Sequence::create(engine::CallFunc::create([&] { parent->removeFromParent(); }),
                                          engine::CallFunc::create([&] { after = true; }),
                                          engine::MoveBy::create(1, Vec2(5, 5))));
    step.ticks(3);
    EXPECT_FALSE(after);
    EXPECT_EQ(coretest::countOf(log, "sibling", "stop"), 1u);
    EXPECT_EQ(coretest::countOf(log, "sibling", "update"), 1u);
    EXPECT_EQ(director()->getActionManager()->getActionCount(), 0u);
}

TEST_F(Lifetime, AddingAChildThatHasAParentIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    a->addChild(c);
    b->addChild(c);
    expectMisuse("already has a parent");
    // A refused addition changes nothing: c stays with its first parent.
    EXPECT_EQ(c->getParent(), a);
    // The parent of a is the scene, which already contains c. Accepting it would close the tree
    // into a loop.
    c->addChild(a->getParent());
    expectMisuse("own subtree");
    a->addChild(nullptr);
    expectMisuse("null child");
}

}  // namespace
