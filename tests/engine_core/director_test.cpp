// The director: phase order of a tick, scene replacement, the frame loop switches, the end
// sequence, view metrics and the render pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/Application.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Handle.h"
#include "engine/core/MainQueue.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"
#include "support/EngineTest.h"
#include "support/SceneQuery.h"

namespace {

using engine::Director;
using engine::Node;
using engine::Scene;
using Log = std::vector<std::string>;

// Logs each hook on entry, then does what the engine does.
template <class Base>
class Logged : public Base {
public:
    // The log is borrowed and written to even from the destructor, so it has to outlive the
    // object.
    Logged(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Logged() override { log_->push_back(name_ + " destroyed"); }
    void onEnter() override {
        log_->push_back(name_ + " enter");
        // Taken before the base call to show what the director already reports while the scene is
        // still entering.
        runningAtEnter = Director::getInstance()->getRunningScene();
        // The base passes the hook on to the children. As the name is logged first, a parent
        // always stands before its children in the log.
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back(name_ + " enterTransitionDidFinish");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        log_->push_back(name_ + " exitTransitionDidStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        log_->push_back(name_ + " exit");
        Base::onExit();
    }
    void cleanup() override {
        log_->push_back(name_ + " cleanup");
        Base::cleanup();
    }
    // Unlike the hooks above, this and draw only log and do not call the base.
    void update(float) override { log_->push_back(name_ + " update"); }
    void draw(engine::Renderer*, const engine::AffineTransform&) override {
        log_->push_back(name_ + " draw");
    }

    Scene* runningAtEnter = nullptr;

private:
    Log* log_;
    std::string name_;
};

using LoggedScene = Logged<Scene>;
using LoggedNode = Logged<Node>;

class DirectorTest : public ptest::EngineTest {
protected:
    // A scene with one child, both logging.
    LoggedScene* makeScene(const std::string& name) {
        // The child is added before the scene runs, so its enter hook comes from the scene's own
        // entering and not from addChild.
        auto* s = engine::make<LoggedScene>(&log, name);
        s->addChild(engine::make<LoggedNode>(&log, name + "Child"));
        return s;
    }
    Log log;
};

TEST_F(DirectorTest, ReplacingASceneExitsAndFreesTheOldOneBeforeTheNewOneEnters) {
    director()->replaceScene(makeScene("old"));
    // Makes the old scene the running one and lets the pool drop its creation reference. After
    // that the old scene can be destroyed in the swap itself.
    step.tick();
    log.clear();
    LoggedScene* fresh = makeScene("new");
    director()->replaceScene(fresh);
    step.tick();
    // The old tree goes through each stage as a whole, parent first, and is destroyed before the
    // new one enters, so the two scenes are never active together. The new scene is drawn in the
    // same tick.
    EXPECT_EQ(log, (Log{"old exitTransitionDidStart", "oldChild exitTransitionDidStart", "old exit",
                        "oldChild exit", "old cleanup", "oldChild cleanup", "old destroyed",
                        "oldChild destroyed", "new enter", "newChild enter", "new enterTransitionDidFinish",
                        "newChild enterTransitionDidFinish", "new draw", "newChild draw"}));
    EXPECT_EQ(director()->getRunningScene(), fresh);
    // The director has already switched its running scene when onEnter is called, so code in that
    // hook can rely on getRunningScene.
    EXPECT_EQ(fresh->runningAtEnter, fresh);
}

TEST_F(DirectorTest, ASecondRequestInOneTickWinsAndTheFirstSceneNeverEnters) {
    // A handle and not a reference, so that the dropped scene can really be freed. It reads as
    // null afterwards.
    engine::Handle<Scene> first(makeScene("first"));
    director()->replaceScene(first.get());
    LoggedScene* second = makeScene("second");
    director()->replaceScene(second);
    step.tick();
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(first.get(), nullptr);
    // Other entries for the first scene, such as its destruction, are allowed. Only entering is
    // ruled out.
    for (const std::string& e : log) EXPECT_EQ(e.find("first enter"), std::string::npos) << e;
}

TEST_F(DirectorTest, ASwapAskedDuringActionsHappensInThatTicksPhaseFive) {
    Scene* next = Scene::create();
    uint64_t askedIn = 0, ranIn = 0;
    scene()->runAction(engine::CallFunc::create([&] {
        askedIn = frame();
        director()->replaceScene(next);
        // The new scene is not running yet, so its action waits paused. By the time the scene
        // enters, this tick's actions are over, and the first step comes in the next tick.
        next->runAction(engine::CallFunc::create([&] { ranIn = frame(); }));
    }));
    step.tick();
    EXPECT_EQ(director()->getRunningScene(), next);
    // No tick has passed since the request, so the swap checked above took place in the tick that
    // asked for it.
    EXPECT_EQ(askedIn, frame());
    step.tick();
    EXPECT_EQ(ranIn, askedIn + 1);
}

TEST_F(DirectorTest, OneTickRunsItsPhasesInOrder) {
    LoggedScene* next = makeScene("next");
    // Asked for before everything else, yet carried out after the timers: a request waits for its
    // own phase.
    director()->replaceScene(next);
    auto* updater = engine::make<LoggedNode>(&log, "node");
    scene()->addChild(updater);
    updater->scheduleUpdate();
    // With a delay of 0 the timer is due in the coming tick, so it can be placed against the other
    // phases.
    updater->scheduleOnce([&](float) { log.push_back("timer"); }, 0, "t");
    updater->runAction(engine::CallFunc::create([&] { log.push_back("action"); }));
    engine::runOnMainThread([&] {
        log.push_back("queue");
        // Work posted while the queue is being drained waits for the next tick, so a callback that
        // keeps posting itself cannot hold up the frame.
        engine::runOnMainThread([&] { log.push_back("queued during the drain"); });
    });
    director()->addFrameHook([&] { log.push_back("hook"); });
    // Nothing takes this node, so the pool holds its one reference and its destruction marks the
    // moment the pool is drained.
    engine::make<LoggedNode>(&log, "unclaimed");
    // Adding the updater to the running scene has already logged its enter hooks, which do not
    // belong to the tick under test.
    log.clear();
    step.tick();
    const Log expected{"hook", "queue", "action", "node update", "timer", "node exitTransitionDidStart",
                       "node exit", "node cleanup", "next enter", "nextChild enter",
                       "next enterTransitionDidFinish", "nextChild enterTransitionDidFinish",
                       // the pool drops the creation references of this test's nodes
                       "node destroyed", "unclaimed destroyed", "next draw", "nextChild draw"};
    // The updater leaves with the old scene but is destroyed only when the pool is drained,
    // because it was made in this same tick and the pool still holds its creation reference.
    EXPECT_EQ(log, expected);
    log.clear();
    step.tick();
    // The hook stays registered and runs again. The timer, the action and the first queued call
    // were used up in the tick before.
    EXPECT_EQ(log, (Log{"hook", "queued during the drain", "next draw", "nextChild draw"}));
}

TEST_F(DirectorTest, FrameHooksMayRemoveThemselvesAndAddOthers) {
    int a = 0, b = 0, idA = 0;
    idA = director()->addFrameHook([&] {
        ++a;
        // The id is captured by reference because it is assigned only after addFrameHook returns.
        // The closure goes on using its captures after removing itself, so it has to stay alive
        // until its call is over.
        director()->removeFrameHook(idA);
        for (int i = 0; i < 8; ++i) director()->addFrameHook([&] { ++b; });  // from the next tick
    });
    step.tick();
    EXPECT_EQ(a, 1);
    // Hooks added while hooks are running do not join the round in progress. All eight run for the
    // first time in the next tick.
    EXPECT_EQ(b, 0);
    step.tick();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 8);
}

TEST_F(DirectorTest, AStoppedFrameLoopDoesNothingAndTheQueueWaits) {
    int ran = 0;
    scene()->runAction(engine::CallFunc::create([&] { ++ran; }));
    engine::runOnMainThread([&] { ++ran; });
    director()->stopAnimation();
    const auto frames = frame();
    step.ticks(5);
    // A tick with the loop stopped does not even count as a frame, so frame numbers have no gap
    // after a restart.
    EXPECT_EQ(frame(), frames);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(engine::pendingMainQueue(), 1u);
    director()->startAnimation();
    step.tick();
    // One tick after the restart is enough for both, so neither the posted call nor the action was
    // lost.
    EXPECT_EQ(ran, 2);
}

class EndingApp : public engine::Application {
public:
    explicit EndingApp(Log* log) : log_(log) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationWillEnd() override {
        // Records whether the running scene was already gone when the application was told about
        // the end.
        log_->push_back(std::string("willEnd, scene ") +
                        (Director::getInstance()->getRunningScene() ? "present" : "gone"));
    }

private:
    Log* log_;
};

TEST_F(DirectorTest, TheEndSequenceExitsTheSceneBeforeTheApplicationEnds) {
    // The director is not handed the object here, so constructing it must be enough for it to be
    // told of the end.
    EndingApp app(&log);
    director()->replaceScene(makeScene("s"));
    step.tick();
    int timer = 0, custom = 0, queued = 0;
    // The address of the counter serves as the timer's target key. With an interval of 0 and
    // endless repeats it would fire in each tick until something removes it.
    director()->getScheduler()->schedule([&](float) { ++timer; }, &timer, 0, engine::REPEAT_FOREVER, 0, false,
                                         "t");
    director()->getEventDispatcher()->addCustomEventListener("x", [&](engine::EventCustom*) { ++custom; });
    log.clear();
    director()->end();
    // end() only makes a request. The director counts as ended after the next tick has gone
    // through its earlier phases.
    EXPECT_FALSE(director()->isEnded());
    engine::runOnMainThread([&] { ++queued; });  // phase 1 comes before the end
    step.tick();
    EXPECT_TRUE(director()->isEnded());
    // There is no draw entry: the tick that ends the director does not render the scene it has
    // just released.
    EXPECT_EQ(log,
              (Log{"s exitTransitionDidStart", "sChild exitTransitionDidStart", "s exit", "sChild exit",
                   "s cleanup", "sChild cleanup", "s destroyed", "sChild destroyed", "willEnd, scene gone"}));
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(timer, 1);  // phase 4 came before the end too
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), 0u);
    EXPECT_EQ(director()->getScheduler()->getTimerCount(), 0u);

    // After the end, ticks change nothing: the frame number stands still and newly posted work is
    // not run. The event sent below finds no listener either, so its counter stays 0.
    engine::runOnMainThread([&] { ++queued; });
    const auto frames = frame();
    step.ticks(3);
    director()->getEventDispatcher()->dispatchCustomEvent("x");
    EXPECT_EQ(frame(), frames);
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(timer, 1);
    EXPECT_EQ(custom, 0);
}

// ---- view metrics ----

struct FrameCase {
    // The size of the frame in pixels. The other members are what is expected after a design
    // resolution of 320 x 480 has been set.
    float w, h;
    engine::ResolutionPolicy policy;
    float winW, winH, scaleX, scaleY;
};

class ViewMetrics : public DirectorTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ViewMetrics, TheFitRuleGivesTheWindowAndScales) {
    const FrameCase c = GetParam();
    engine::View* view = engine::View::create("v", engine::Size(c.w, c.h));
    director()->setView(view);
    director()->setContentScaleFactor(2);
    // Until a design resolution is set, the window size is simply the frame size.
    EXPECT_EQ(director()->getWinSize(), engine::Size(c.w, c.h));  // before the design resolution
    view->setDesignResolutionSize(320, 480, engine::fitRuleFor(view->getFrameSize()));
    EXPECT_EQ(view->getResolutionPolicy(), c.policy);
    EXPECT_NEAR(director()->getWinSize().width, c.winW, 1e-3);
    // The looser tolerance is needed because the table holds a rounded value: 1920 / 3.375 is
    // 568.8889, which is more than 0.001 away from 568.89.
    EXPECT_NEAR(director()->getWinSize().height, c.winH, 1e-2);
    EXPECT_EQ(director()->getVisibleSize(), director()->getWinSize());
    EXPECT_EQ(director()->getVisibleOrigin(), engine::Vec2::ZERO);
    EXPECT_NEAR(view->getScaleX(), c.scaleX, 1e-4);
    EXPECT_NEAR(view->getScaleY(), c.scaleY, 1e-4);
    // The content scale is set separately and must survive the change of design resolution.
    EXPECT_EQ(director()->getContentScaleFactor(), 2.0f);
    // A scene made now has the window's size.
    EXPECT_EQ(Scene::create()->getContentSize(), director()->getWinSize());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ViewMetrics,
    ::testing::Values(FrameCase{1080, 1920, engine::ResolutionPolicy::FIXED_WIDTH, 320, 568.89f, 3.375f,
                                3.375f},
                      FrameCase{1536, 2048, engine::ResolutionPolicy::EXACT_FIT, 320, 480, 4.8f, 4.26667f},
                      FrameCase{640, 960, engine::ResolutionPolicy::FIXED_WIDTH, 320, 480, 2, 2},
                      FrameCase{768, 1024, engine::ResolutionPolicy::EXACT_FIT, 320, 480, 2.4f, 2.13333f}));

// ---- render pass ----

TEST_F(DirectorTest, TheRenderPassDrawsVisibleNodesInDrawOrder) {
    Node* parent = Node::create();
    parent->setName("parent");
    scene()->addChild(parent);
    auto named = [&](const char* name, int z) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    };
    // Added out of order on purpose, so neither list below can come out right from insertion order
    // alone.
    Node* d = named("d", 1);
    Node* b = named("b", 0);
    named("c", 0);
    named("a", -1);
    Node* e = named("e", 2);
    e->addChild(Node::create());
    e->setVisible(false);
    b->setLocalZOrder(0);  // a new arrival: now above c
    step.tick();
    std::vector<std::string> order;
    for (const auto& entry : director()->getRenderer()->getDrawList()) {
        // The scene has no name here and is left out, so the list holds only the nodes under test.
        if (!entry.node->getName().empty()) order.push_back(entry.node->getName());
    }
    // Children with a negative order are drawn before their parent, the rest after it. The
    // invisible node is missing.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "parent", "c", "b", "d"}));
    std::vector<std::string> children;
    for (Node* child : parent->getChildren()) children.push_back(child->getName());
    // The child list is sorted in the same way but keeps the invisible node, and it naturally does
    // not contain the parent.
    EXPECT_EQ(children, (std::vector<std::string>{"a", "c", "b", "d", "e"}));
    EXPECT_TRUE(ptest::wasDrawn(d));
    EXPECT_FALSE(ptest::wasDrawn(e));
    // This child's own visible flag was never cleared. It is skipped because its parent is hidden.
    EXPECT_FALSE(ptest::wasDrawn(e->getChildren()[0]));
    EXPECT_FALSE(ptest::isEffectivelyVisible(e->getChildren()[0]));
}

class Meddler : public Node {
public:
    void draw(engine::Renderer*, const engine::AffineTransform&) override {
        addChild(Node::create());
        // The guard avoids asking for a removal when there is no parent, which would not be the
        // case under test.
        if (getParent()) removeFromParent();
    }
};

TEST_F(DirectorTest, ChangingTheTreeDuringTheRenderPassIsRefused) {
    auto* m = engine::make<Meddler>();
    scene()->addChild(m);
    step.tick();
    expectMisuse("during the render pass");
    // Both changes must be refused completely: no child was added and the node is still in the
    // scene.
    EXPECT_EQ(m->getChildrenCount(), 0u);
    EXPECT_EQ(m->getParent(), scene());
    // Outside the render pass the same call is allowed. It also keeps a later pass from drawing
    // the node and reporting the misuse again.
    m->removeFromParent();
}

}  // namespace
