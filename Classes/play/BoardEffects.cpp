/*
 * Plays short board effects as nodes that queue their whole life in the constructor and then
 * remove themselves. BreakSpr throws one fragment along a recorded curve, LineEffect sends two
 * streaks apart, and PieceEffect plays two skeleton motions in turn with timed sounds. The caller
 * has just to add the node to a parent; when a path, picture or skeleton is missing, the timers
 * still run, so the node is still removed.
 */
#include "play/BoardEffects.h"

#include <algorithm>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Random.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/PieceSprManager.h"
#include "play/SpineActors.h"
#include "puzzle/PuzzleLinks.h"
#include "skeleton/SkeletonNode.h"

namespace {

constexpr int kEffectSkeleton = 3;
constexpr int kGoldEffect = 100;
constexpr int kFirstBottleEffect = 201;
constexpr int kLastBottleEffect = 206;

float Seconds(int32_t ms) { return ms > 0 ? float(ms) / 1000.0f : 0.0f; }

stBezierData PathRecord(int table, int number) {
    if (!g_pDataMgr) return stBezierData();
    switch (table) {
        case 1:
            return g_pDataMgr->GetBezierGoldData(number);
        case 2:
            return g_pDataMgr->GetBezierBottleData(number);
        default:
            return g_pDataMgr->GetBezierBreakData(number);
    }
}

}  // namespace

// ---- BreakSpr ----

int BreakSpr::sPathTable(int effect) {
    // Effect 100 uses table 1, 201 to 206 use table 2 and other numbers table 0, which PathRecord
    // reads as the break paths.
    if (effect == kGoldEffect) return 1;
    if (effect >= kFirstBottleEffect && effect <= kLastBottleEffect) return 2;
    return 0;
}

float BreakSpr::FlightTime() const { return path ? Seconds(path.FlightTime()) : kNoPathTime; }
float BreakSpr::FadeTime() const { return path ? Seconds(path.FadeTime()) : 0.0f; }
// A record whose fade is longer than its flight fades from the start.
float BreakSpr::FadeDelay() const { return std::max(FlightTime() - FadeTime(), 0.0f); }

BreakSpr::BreakSpr(int effect, int fragment) {
    const std::string frame = "break_" + std::to_string(effect) + "_" + std::to_string(fragment + 1) + ".png";
    // Fragments count from 0 but frames from 1: effect 3, fragment 0 is break_3_1.png. When the
    // frame is missing, a plain init still gives a sprite that can run the actions below.
    if (!initWithSpriteFrameName(frame)) init();
    int variant = engine::randomInt(0, 3);
    // Records count from 1 in groups of four, one group per variant: fragment 2 with variant 1
    // reads record 7. Fragments have to stay within 0 to 3, or they would read the next variant's
    // records.
    path = PathRecord(sPathTable(effect), fragment + 4 * variant + 1);

    engine::FiniteTimeAction* flight;
    if (path) {
        engine::BezierConfig curve;
        curve.controlPoint_1 = engine::Vec2(float(path.Control1X()), float(path.Control1Y()));
        curve.controlPoint_2 = engine::Vec2(float(path.Control2X()), float(path.Control2Y()));
        curve.endPosition = engine::Vec2(float(path.EndX()), float(path.EndY()));
        flight = engine::Spawn::create(engine::BezierBy::create(FlightTime(), curve),
                                       engine::RotateTo::create(FlightTime(), float(path.Rotation())));
    } else {
        flight = engine::DelayTime::create(kNoPathTime);
    }
    runAction(engine::Sequence::create(flight, engine::DelayTime::create(kRemoveDelay),
                                       engine::RemoveSelf::create()));
    // Runs beside the flight and ends with it: a 600 ms flight with a 200 ms fade waits 0.4 s
    // first. Without a path the wait is kNoPathTime and the fade takes no time.
    runAction(engine::Sequence::create(engine::DelayTime::create(FadeDelay()),
                                       engine::FadeOut::create(FadeTime())));
}

// ---- LineEffect ----

LineEffect::LineEffect(const char* picture) {
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* streak = engine::Sprite::create(picture ? picture : "");
        if (!streak) streak = engine::Sprite::create();
        streak->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        streak->setScale(1.2f);
        if (i == 1) streak->setRotation(180.0f);
        if (ZoScene* scene = ZoScene::s_pNowScene) {
            engine::ParticleSystemQuad* tail = scene->StartParticle("particle/p_tail.plist");
            // Particles already emitted stay where they are while the streak moves on, which draws
            // the trail.
            tail->setPositionType(engine::ParticleSystemQuad::PositionType::FREE);
            tail->setPosition(10.0f, 0.0f);
            streak->addChild(tail);
        }
        addChild(streak);
        streaks[i] = streak;
    }
    streaks[0]->runAction(
        engine::Sequence::create(engine::DelayTime::create(kStartDelay),
                                 engine::MoveBy::create(kSweepTime, engine::Vec2(0.0f, kSweep))));
    // Removal of the whole effect hangs on this streak alone, so both need the same delay and
    // sweep time; a longer first streak would be cut short.
    streaks[1]->runAction(
        engine::Sequence::create(engine::DelayTime::create(kStartDelay),
                                 engine::MoveBy::create(kSweepTime, engine::Vec2(0.0f, -kSweep)),
                                 engine::CallFunc::create([this] { EndMove(); })));
}

void LineEffect::EndMove() { removeFromParentAndCleanup(true); }

// ---- PieceEffect ----

std::string PieceEffect::sSkinName(int colour) {
    const char* word = PieceSpr::sColorWord(colour);
    // An empty colour word falls back to red, giving the skin l_red.
    return std::string("l_") + (*word ? word : "red");
}

PieceEffect::PieceEffect(int colour, bool line) : straight(line) {
    skeletonNode = AttachSkeleton(this, kEffectSkeleton, 0, nullptr);
    if (skeletonNode) {
        skeletonNode->setSkin(sSkinName(colour));
        skeletonNode->setToSetupPose();
        skeletonNode->setAnimation(0, straight ? "linebomb_y" : "linebomb_z1", false);
    }
    puzzle::PlaySound(SOUND_BIG_LINE_READY);
    // The timers are this node's own actions, so removing the node drops sounds not yet played.
    // The last one, at 1.9 s, needs kSecondMotion plus kSecondMotionTime to end later than that.
    auto soundAt = [this](float at, int id) {
        runAction(engine::Sequence::create(engine::DelayTime::create(at),
                                           engine::CallFunc::create([this, id] { PieceEffectSound(id); })));
    };
    soundAt(0.6f, SOUND_LINE);
    soundAt(kSecondMotion, SOUND_BIG_LINE_READY);
    soundAt(1.9f, SOUND_LINE);
    runAction(engine::Sequence::create(engine::DelayTime::create(kSecondMotion),
                                       engine::CallFunc::create([this] { StartHotion(); })));
}

void PieceEffect::PieceEffectSound(int soundId) { puzzle::PlaySound(soundId); }

void PieceEffect::StartHotion() {
    if (skeletonNode) skeletonNode->setAnimation(0, straight ? "linebomb_x" : "linebomb_z2", false);
    // Removal follows the constant and not the animation's end, so a longer linebomb_x or
    // linebomb_z2 needs a longer kSecondMotionTime.
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kSecondMotionTime), engine::RemoveSelf::create()));
}
