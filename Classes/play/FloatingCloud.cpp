/*
 * Keeps three clouds crossing the sky in endless rounds. StartMove shuffles the clouds over the
 * lanes, asks PosByType for each path and launches the moves; every finished move reports to
 * EndMove, and the last one starts the next round. The parallel arrays are indexed by lane after a
 * shuffle, so their entries must move together.
 */
#include "play/FloatingCloud.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Random.h"
#include "frame/AniSprite.h"

namespace {
struct CloudRange {
    int delayLo, delayHi, startLo, startHi;
};
// The delay ranges lie 30 s apart, so in later rounds the clouds enter one after another instead
// of as a group.
constexpr CloudRange kRanges[FloatingCloud::kClouds] = {
    {1, 5, 70, 90}, {31, 35, 150, 170}, {61, 65, 230, 250}};
constexpr int kTravelLo = 101;
constexpr int kTravelHi = 120;
constexpr int kShuffles = 10;
}  // namespace

FloatingCloud::FloatingCloud() {
    for (int i = 0; i < kClouds; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "play/cloud_%d.png", i + 1);
        clouds[i] = new AniSprite(name, false);
        addChild(clouds[i]);
        // The parent now holds the cloud, so the reference from new is given up.
        clouds[i]->release();
        delays[i] = engine::randomInt(kRanges[i].delayLo, kRanges[i].delayHi);
        travelTimes[i] = engine::randomInt(kTravelLo, kTravelHi);
        startX[i] = engine::randomInt(kRanges[i].startLo, kRanges[i].startHi);
    }
    // StartMove reads this flag while it builds the actions, so it can be cleared as soon as the
    // call returns.
    firstRun = true;
    StartMove();
    firstRun = false;
}

void FloatingCloud::ShuffleCloud() {
    for (int n = 0; n < kShuffles; ++n) {
        const int a = rand() % kClouds;
        const int b = rand() % kClouds;
        std::swap(clouds[a], clouds[b]);
        std::swap(delays[a], delays[b]);
        std::swap(travelTimes[a], travelTimes[b]);
        // Start positions matter only in the first round, where each cloud keeps the x drawn for
        // it.
        if (firstRun) std::swap(startX[a], startX[b]);
    }
}

void FloatingCloud::PosByType(engine::Vec2& start, engine::Vec2& end, int dir, int lane, float w) const {
    const float y = LaneY(lane);
    // Half a width beyond each edge hides the cloud fully: a width of 60 gives -30 and 350.
    const float left = -w / 2.0f, right = kWidth + w / 2.0f;
    const bool toLeft = MovesLeft(dir, lane);
    if (firstRun) {
        start = engine::Vec2(float(startX[lane]), y);
    } else {
        start = engine::Vec2(toLeft ? right : left, y);
    }
    end = engine::Vec2(toLeft ? left : right, y);
}

void FloatingCloud::StartMove() {
    using namespace engine;
    arrivals = 0;
    direction = randomInt(0, 1);
    ShuffleCloud();
    for (int lane = 0; lane < kClouds; ++lane) {
        AniSprite* cloud = clouds[lane];
        Vec2 start, end;
        PosByType(start, end, direction, lane, cloud->getContentSize().width);
        cloud->setPosition(start);
        cloud->runAction(Sequence::create(DelayTime::create(firstRun ? 0.0f : float(delays[lane])),
                                          MoveTo::create(float(travelTimes[lane]), end),
                                          CallFunc::create([this] { EndMove(); })));
    }
}

void FloatingCloud::EndMove() {
    if (++arrivals >= kClouds) StartMove();
}
