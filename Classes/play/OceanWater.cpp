/*
 * Shows rising water with a skeleton and three bubble lanes that run in loops of their own.
 * WaterUp moves the skeleton and gives the same height to the lanes as their surface, which update
 * compares with the bubbles. In a lane MoveAction launches four flights, each flight reports to
 * EndMove, and the fourth report launches the next group. Ends of skeleton animations reach
 * AnimationEnd, which goes back to idle or, after the clear motion, calls CallClear; the fallback
 * timer ends there too.
 */
#include "play/OceanWater.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "data/DataMgr.h"
#include "data/PathData.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/core/PointArray.h"
#include "engine/core/Random.h"
#include "engine/ui/Animate.h"
#include "engine/ui/Animation.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/Sprite.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/SpineActors.h"
#include "play/SpineMgr.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonNode.h"

namespace {
constexpr int kWaterSkeleton = 4;
constexpr float kSide = 315.0f;
constexpr float kRiseTime = 0.2f;
constexpr float kFadeTime = 0.3f;
constexpr float kParticleLife = 0.5f;
constexpr float kLaneY = -30.0f;
constexpr float kLaneStart[3] = {0.0f, 16.0f, 8.0f};
constexpr float kLaneX[3] = {30.0f, 120.0f, 210.0f};
constexpr int kClearTag = 0x0C1E;

float Seconds(int ms) { return float(std::max(ms, 0)) / 1000.0f; }

// The engine's random source draws the lane launch, as the clouds do.
int RandomLaunch() { return engine::randomInt(0, 0x7fffffff); }
}  // namespace

// ---- Bubble lanes ----

BubbleSpline::BubbleSpline(int laneIndex) : lane(laneIndex) {
    init();
    data = g_pDataMgr ? g_pDataMgr->splineBubble.get() : nullptr;
}

void BubbleSpline::MoveAction() {
    // One draw sets both flip and offset. For r = 163 the lane is flipped, the offset is 163 % 80
    // = 3, and lane 0 starts at x 33.
    const int r = RandomLaunch();
    flipped = r % 2 == 1;
    setPosition(float(r % 80) + kLaneX[std::clamp(lane, 0, 2)], kLaneY);
    finished = 0;
    for (int i = 0; i < kBubbles; ++i) StartMove(i);
}

void BubbleSpline::EndMove() {
    if (++finished >= kBubbles) MoveAction();
}

OceanBubbleSpline::OceanBubbleSpline(int laneIndex) : BubbleSpline(laneIndex), surface(g_WinSize.height) {
    setPosition(0.0f, kLaneY);
    engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation("bubble2");
    for (int i = 0; i < kBubbles; ++i) {
        engine::Sprite* bubble = engine::Sprite::createWithSpriteFrameName("bubble_21.png");
        // A missing frame still gets an empty sprite: StartMove uses the pointer unchecked, and
        // EndMove needs four flights to go on.
        if (!bubble) bubble = engine::Sprite::create();
        if (animation) bubble->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        addChild(bubble);
        bubbles[i] = bubble;
    }
    const float start = kLaneStart[std::clamp(lane, 0, 2)];
    if (start <= 0.0f) {
        MoveAction();
    } else {
        runAction(engine::Sequence::create(engine::DelayTime::create(start),
                                           engine::CallFunc::create([this] { MoveAction(); })));
    }
    scheduleUpdate();
}

void OceanBubbleSpline::StartMove(int i) {
    using namespace engine;
    static constexpr int kFixedSize[2] = {70, 50};
    int size = 100;
    if (i < 2) {
        size = kFixedSize[i];
    } else if (data) {
        // A flip reads the scales from the other end, so bubbles 2 and 3 swap sizes: index 2 reads
        // entry 3 and index 3 reads entry 2.
        size = data->scale[flipped ? 5 - i : i];
    }
    Sprite* bubble = bubbles[i];
    // kBubbles serves here as the tag of the flight, so the endless frame animation, which has no
    // such tag, runs on.
    bubble->stopActionByTag(kBubbles);
    bubble->setScale(float(size) / 100.0f);
    bubble->setPosition(Vec2::ZERO);
    bubble->setOpacity(255);
    faded[i] = false;
    const float delay = data ? Seconds(data->delay[i]) : 0.0f;
    const float time = data ? Seconds(data->time[i]) : 8.0f;
    FiniteTimeAction* flight = nullptr;
    if (data && data->points[i].size() >= 2) {
        PointArray* path = PointArray::create(data->points[i].size());
        for (const stPathPoint& p : data->points[i]) path->addControlPoint(Vec2(p.x, p.y));
        flight = CardinalSplineBy::create(time, path, 0.0f);
    } else {
        flight = DelayTime::create(time);
    }
    Action* run = bubble->runAction(
        Sequence::create(DelayTime::create(delay), flight, CallFunc::create([this] { EndMove(); })));
    run->setTag(kBubbles);
}

void OceanBubbleSpline::update(float) {
    for (int i = 0; i < kBubbles; ++i) {
        engine::Sprite* bubble = bubbles[i];
        // Acts only on a bubble in flight, and faded keeps the fade from being started again every
        // frame until StartMove resets it.
        if (faded[i] || !bubble->getActionByTag(kBubbles) || bubble->getPositionY() <= surface) continue;
        faded[i] = true;
        bubble->runAction(engine::FadeOut::create(kFadeTime));
    }
}

// ---- The water ----

OceanWater::OceanWater() {
    init();
    setContentSize(engine::Size(kSide, kSide));
    skeletonNode = AttachSkeleton(this, kWaterSkeleton, 0, [this](skeleton::TrackEntry* e) {
        if (e) AnimationEnd(e->trackIndex());
    });
    if (skeletonNode) {
        skeletonNode->setPosition(engine::Vec2::ZERO);
        skeletonNode->setToSetupPose();
        skeletonNode->setAnimation(0, "idle", true);
    }
    for (int i = 0; i < 3; ++i) {
        lanes[i] = new OceanBubbleSpline(i);
        addChild(lanes[i]);
        // The lane is now held by its parent; this gives up the reference from new.
        lanes[i]->release();
        lanes[i]->surface = 0.0f;
    }
}

void OceanWater::WaterUp(float y, bool sound) {
    if (skeletonNode) {
        // Stops a rise still under way, so that two moves do not fight over the height; its
        // surface bubbles are dropped with it.
        skeletonNode->stopAllActions();
        skeletonNode->runAction(
            engine::Sequence::create(engine::MoveTo::create(kRiseTime, engine::Vec2(0.0f, y)),
                                     engine::CallFunc::create([this, y] { ShowSurfaceBubble(y); })));
        skeletonNode->setAnimation(0, "water_up", false);
    }
    if (sound && g_pSound) g_pSound->PlayList(SOUND_OCEAN_RISE);
    // The lanes take the new height at once, also without a skeleton, while the skeleton needs 0.2
    // s to reach it.
    for (OceanBubbleSpline* l : lanes) l->surface = y;
}

void OceanWater::Particle(const char* path, float y) {
    ZoScene* scene = ZoScene::s_pNowScene;
    engine::ParticleSystemQuad* particle = scene ? scene->StartParticle(path) : nullptr;
    if (!particle) return;
    particle->setPosition(157.0f, y);
    particle->setScale(0.5f);
    addChild(particle, 3);
    particle->runAction(
        engine::Sequence::create(engine::DelayTime::create(kParticleLife), engine::RemoveSelf::create(true)));
}

void OceanWater::ShowSurfaceBubble(float y) { Particle("particle/p_bubble_up.plist", y); }

void OceanWater::ShowClearMotion(const std::function<void()>& callback) {
    clearCallback = callback;
    if (g_pSound) g_pSound->PlayList(SOUND_OCEAN_CLEAR);
    Particle("particle/p_bubble_clear.plist", 0.0f);
    // An older fallback must not fire early and use up the callback just stored.
    stopActionByTag(kClearTag);
    skeleton::SkeletonData* data = SpineMgr::sGetSkeletonData(kWaterSkeleton);
    if (!skeletonNode || !data || !data->findAnimation("clear1")) {
        CallClear();
        return;
    }
    // Track 1 leaves the idle or rise animation on track 0 running underneath.
    skeletonNode->setAnimation(1, "clear1", false);
    // The stage waits on the callback: a "clear1" that never completes must not hold it.
    engine::Action* fallback = runAction(engine::Sequence::create(
        engine::DelayTime::create(kClearFallback), engine::CallFunc::create([this] { CallClear(); })));
    fallback->setTag(kClearTag);
}

void OceanWater::CallClear() {
    stopActionByTag(kClearTag);
    // The callback is taken out before it runs, so a late completion or timer finds nothing to
    // call, and a callback that starts another clear motion does not have its new callback wiped.
    std::function<void()> callback = std::move(clearCallback);
    clearCallback = nullptr;
    if (callback) callback();
}

void OceanWater::AnimationEnd(int track) {
    skeleton::TrackEntry* entry = skeletonNode ? skeletonNode->getCurrent(track) : nullptr;
    if (!entry) return;
    // Names that match neither case, such as idle, need no follow-up.
    if (entry->animationName() == "water_up") {
        skeletonNode->setAnimation(0, "idle", true);
    } else if (entry->animationName() == "clear1") {
        CallClear();
    }
}
