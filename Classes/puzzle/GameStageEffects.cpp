// Board effects the pieces, panels and cells ask the stage for by name: each makes short-lived
// nodes on the right layer that remove themselves; none changes the board or reports back.
#include <cmath>
#include <string>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/ui/Animate.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "frame/AnimatePacker.h"
#include "frame/Shake.h"
#include "frame/Singleton.h"
#include "frame/ZoScene.h"
#include "play/GameScene.h"
#include "puzzle/Board.h"
#include "puzzle/GameStage.h"
#include "puzzle/PuzzleEngine.h"

namespace {

// Each effect turns a cell coordinate into a layer position, builds a sprite or particle system
// there and gives it one action that ends in its removal, so the stage keeps no list of running
// effects. Particles come from the scene and are left out when there is none, while plain sprites
// still appear. The lightning sprites share a helper that yields null for a missing frame, which
// callers must test. The shake differs: it acts on the lasting boardClip node, so an earlier run
// has to be cancelled first.
constexpr int kZSwap = 4;
constexpr int kZColorDestroy = 2;
constexpr int kZDestroy = 5;
constexpr int kZLightning = 3;
constexpr int kShakeTag = 7;
constexpr float kShakeTime = 0.3f;
constexpr float kShakeSpeed = 2.0f;
constexpr float kShakeStrength = 5.0f;
constexpr float kBoltStretch = 0.1f;
constexpr float kShortBolt = 100.0f;  // points between the centres

// A negative time is treated as zero, so the node still goes.
engine::Action* RemovedAfter(float seconds) {
    return engine::Sequence::create(engine::DelayTime::create(seconds > 0.0f ? seconds : 0.0f),
                                    engine::RemoveSelf::create());
}

// A sprite of a cached frame with its animation looping; none when the frame is missing.
engine::Sprite* FrameSprite(const std::string& frame, const std::string& animation) {
    engine::SpriteFrame* picture = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    if (!picture) return nullptr;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(picture);
    if (!sprite) return nullptr;
    sprite->setName(frame);
    // A missing animation is tolerated: the sprite then shows its still frame.
    if (engine::Animate* animate = Singleton<AnimatePacker>::getInstance()->getAnimate(animation)) {
        sprite->runAction(engine::RepeatForever::create(animate));
    }
    return sprite;
}

}  // namespace

void GameStage::ShowEffectSwap(PT* pt) {
    engine::Sprite* flash = puzzle::MakeSprite("play/eff_swap.png");
    flash->setScale(1.4f);
    flash->setPosition(PositionForBoard(pt));
    // Visible for 0.4 s in all: 0.2 s at full strength, then 0.2 s fading.
    flash->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::FadeOut::create(0.2f),
                                              engine::RemoveSelf::create()));
    puzzle::AdoptChild(boardLayer, flash, kZSwap);
}

// The colour argument is ignored, so the ring looks the same for every piece.
void GameStage::ShowEffectColorDestroy(PT* pt, int) {
    const engine::Vec2 at = PositionForBoard(pt);
    engine::Sprite* ring = puzzle::MakeSprite("play/eff_match.png");
    ring->setScale(0.0f);
    ring->setPosition(at);
    // Growth takes 0.3 + 0.2 s and the delayed fade 0.2 + 0.3 s, so both branches end together at
    // 0.5 s. Change one and the other needs the same total, or the ring lingers unseen or vanishes
    // half faded.
    ring->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.4f),
                                     engine::ScaleTo::create(0.2f, 1.6f)),
            engine::Sequence::create(engine::DelayTime::create(0.2f), engine::FadeOut::create(0.3f))),
        engine::RemoveSelf::create()));
    puzzle::AdoptChild(effectLayer, ring, kZColorDestroy);
    if (!scene) return;
    engine::ParticleSystemQuad* particle = scene->StartParticle("particle/p_match2.plist");
    particle->setScale(1.1f);
    particle->setPosition(at);
    particle->runAction(RemovedAfter(s_fEffectDestroyTime));
    effectLayer->addChild(particle, kZColorDestroy);
}

void GameStage::ShowEffectDestroy(const char* file, PT* pt, float scale, float lifetime, bool corner) {
    // A null file name is allowed and means no effect.
    if (!scene || !file) return;
    engine::Vec2 at = PositionForBoard(pt);
    // The corner shared with the upper-right neighbours.
    if (corner) at = engine::Vec2(at.x + 17.0f, at.y + 17.0f);
    engine::ParticleSystemQuad* particle = scene->StartParticle(file);
    particle->setScale(scale);
    particle->setPosition(at);
    particle->runAction(RemovedAfter(lifetime));
    effectLayer->addChild(particle, kZDestroy);
}

void GameStage::ShowEffectRainbowLine(PT* pt, int angle) {
    engine::Sprite* line = puzzle::MakeSprite("play/eft_line_orange.png");
    line->setPosition(PositionForBoard(pt));
    if (angle != 0) line->setRotation(static_cast<float>(angle));
    // Only the height is stretched, to six times, so the line grows along its own axis whatever
    // its rotation. The fade fills the second half of the 0.8 s.
    line->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::ScaleTo::create(0.8f, 1.0f, 6.0f),
            engine::Sequence::create(engine::DelayTime::create(0.4f), engine::FadeOut::create(0.4f))),
        engine::RemoveSelf::create()));
    puzzle::AdoptChild(effectLayer, line, 0);
}

void GameStage::ShowEffectRainbowCross(PT* pt) {
    ShowEffectRainbowLine(pt, 45);
    ShowEffectRainbowLine(pt, -45);
}

// The bolt spans the two centres exactly; a missing or empty frame leaves it out.
void GameStage::ShowLightening(PT* from, PT* to, float seconds) {
    const engine::Vec2 start = PositionForBoard(from);
    const engine::Vec2 end = PositionForBoard(to);
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // A distance of exactly 100 still takes the short picture.
    const bool isShort = distance <= kShortBolt;
    engine::Sprite* bolt = FrameSprite(isShort ? "eff_rainbow_s_1.png" : "eff_rainbow_1.png",
                                       isShort ? "light_short" : "light_1");
    // The width is a divisor below, so it must be above zero.
    if (bolt && bolt->getContentSize().width > 0.0f) {
        // Anchored at the middle of its left edge, the bolt turns about the start centre and grows
        // from there towards the target.
        bolt->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        bolt->setPosition(start);
        // The picture lies along the x axis. For a target straight above, atan2 gives 90 degrees
        // and the rotation becomes -90.
        bolt->setRotation(-std::atan2(dy, dx) * 180.0f / 3.14159265f);
        bolt->setScale(0.0f, 1.0f);
        // The final x scale makes the picture as long as the gap: a width of 50 over a distance of
        // 150 gives 3. The stretch is part of the given time, so 0.5 s leaves 0.4 s of holding; a
        // time below 0.1 s still plays the whole stretch.
        bolt->runAction(engine::Sequence::create(
            engine::ScaleTo::create(kBoltStretch, distance / bolt->getContentSize().width, 1.0f),
            engine::DelayTime::create(seconds - kBoltStretch > 0.0f ? seconds - kBoltStretch : 0.0f),
            engine::RemoveSelf::create()));
        effectLayer->addChild(bolt, kZLightning);
    }
    // The spot on the target is shown even when the bolt was left out.
    ShowLightening3(to, seconds);
}

void GameStage::ShowLightening3(PT* pt, float seconds) {
    engine::Sprite* spot = FrameSprite("eff_rainbow_5.png", "light_3");
    if (!spot) return;
    spot->setScale(0.4f);
    spot->setPosition(PositionForBoard(pt));
    spot->runAction(RemovedAfter(seconds));
    effectLayer->addChild(spot, kZLightning);
}

void GameStage::ShowLightening2(PT* pt, float seconds) {
    engine::Sprite* strike = FrameSprite("eff_rainbow_4.png", "light_2");
    if (!strike) return;
    strike->setPosition(PositionForBoard(pt));
    strike->runAction(RemovedAfter(seconds));
    effectLayer->addChild(strike, kZLightning);
}

void GameStage::StartShakeAction() {
    if (!boardClip) return;
    // Requests can overlap. The running shake is stopped and its leftover transform cleared, so
    // the new one starts from the board's resting place and offsets do not add up.
    boardClip->stopActionByTag(kShakeTag);
    boardClip->clearAdditionalTransform();
    engine::Action* shake = Shake::create(kShakeTime, kShakeSpeed, kShakeStrength);
    // The tag is how the next request finds this action to stop it.
    shake->setTag(kShakeTag);
    boardClip->runAction(shake);
}
