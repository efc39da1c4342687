// One engine frame over a scene of 2,000 nodes with 500 running actions. Target: under 0.2 ms per
// frame on one core.
#include <benchmark/benchmark.h>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"

namespace {

using namespace engine;

// The groups add 20 nodes to the 20 * 99 = 1,980 leaves; the scene itself is not counted.
constexpr int kGroups = 20;
constexpr int kPerGroup = 99;  // with the groups: 2,000 nodes under the scene
constexpr int kLeaves = kGroups * kPerGroup;
constexpr int kActions = 500;

// A running action of one of the kinds the game uses most, chosen by i.
Action* makeAction(int i) {
    // The caller passes a running count, so 500 actions split into 125 of each kind.
    switch (i % 4) {
        case 0:
            // The second move undoes the first, so a leaf does not drift however many times the
            // pair repeats. The other kinds also end a cycle where their next one begins.
            return RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, Vec2(8, 0)), MoveBy::create(0.5f, Vec2(-8, 0))));
        case 1:
            return RepeatForever::create(RotateBy::create(1.0f, 90));
        case 2:
            return RepeatForever::create(Sequence::create(FadeTo::create(0.3f, 64), FadeTo::create(0.3f, 255),
                                                          ScaleTo::create(0.2f, 1.1f),
                                                          ScaleTo::create(0.2f, 1.0f)));
        default:
            return RepeatForever::create(Sequence::create(
                EaseBackOut::create(MoveBy::create(0.4f, Vec2(0, 6))), DelayTime::create(0.1f),
                EaseIn::create(MoveBy::create(0.4f, Vec2(0, -6)), 2)));
    }
}

void BM_Frame(benchmark::State& state) {
    Director* d = Director::getInstance();
    // The library may run this body several times with different iteration counts, so each run
    // starts from a reset director and builds its own scene.
    d->reset();
    View* view = View::create("bench", Size(640, 960));
    d->setView(view);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, fitRuleFor(view->getFrameSize()));
    Scene* scene = Scene::create();
    int count = 0, actions = 0;
    for (int g = 0; g < kGroups; ++g) {
        Node* group = Node::create();
        group->setPosition(16.0f * g, 0);
        scene->addChild(group, g % 3);
        ++count;
        for (int i = 0; i < kPerGroup; ++i) {
            Node* n = Node::create();
            n->setContentSize(Size(20, 20));
            n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            // Ten columns 30 apart and, by integer division, rows 40 apart: i = 57 lands at (210,
            // 200).
            n->setPosition(float(i % 10) * 30, float(i / 10) * 40);
            group->addChild(n, (i % 5) - 2);
            ++count;
            // Spread the actions evenly over the leaves.
            const int leaf = g * kPerGroup + i;
            // True when the scaled count steps up to the next whole number. Leaf 3 is the first: 4
            // * 500 / 1980 is 1 while 3 * 500 / 1980 is 0. The last leaf reaches exactly 500, so
            // no action is lost to rounding.
            if ((leaf + 1) * kActions / kLeaves > leaf * kActions / kLeaves)
                n->runAction(makeAction(actions++));
        }
    }
    d->runWithScene(scene);
    for (int i = 0; i < 120; ++i) d->tick(float(kFrameInterval));  // settle: pool drained, all started

    for (auto _ : state) d->tick(float(kFrameInterval));

    state.counters["nodes"] = count;
    state.counters["actions"] = actions;
    // The draw list is read before the reset below, while it still belongs to the last frame.
    state.counters["drawn"] = double(d->getRenderer()->getDrawList().size());
    d->reset();
}

}  // namespace

BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
