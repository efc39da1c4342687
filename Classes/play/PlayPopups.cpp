/*
 * Plays the two celebrations that follow a clear. Each constructor places an empty overlay that
 * takes first-finger touches; the matching Open method then adds the spine actors, starts their
 * motions and queues an action sequence whose last step hands control back. The jump overlay ends
 * through the scene's HideClearSpinePopup, the water overlay through the callback it was given.
 * Neither overlay removes itself.
 */
#include "play/PlayPopups.h"

#include <utility>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionMove.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/GameScene.h"
#include "play/SpineActors.h"
#include "puzzle/GameManager.h"
#include "puzzle/PuzzleEngine.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/PuzzleTypes.h"

namespace {

engine::CallFunc* Call(std::function<void()> fn) { return engine::CallFunc::create(std::move(fn)); }

}  // namespace

// ---- Clear celebrations --------------------------------------------------------------------------

namespace {
// Every first-finger touch is taken while the overlay shows.
void SwallowTouches(engine::Node* overlay) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [overlay](engine::Touch* touch, engine::Event*) {
        // A touch is claimed only for finger id 0 and only while the overlay is visible.
        // Swallowing applies to claimed touches, so returning false lets further fingers through.
        return touch->getID() == 0 && overlay->isVisible();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  overlay);
}
}  // namespace

ClearSpinePopup::ClearSpinePopup(GameScene* owner) : scene(owner) {
    init();
    setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    setPosition(160.0f, puzzle::WindowSize().height / 2.0f - 140.0f);
    SwallowTouches(this);
}

// The mascot keeps the time: a second request adds a second mascot, and the first one's timer
// ends the overlay with both.
void ClearSpinePopup::OpenClearSpinePopup(bool jumpTwice) {
    secondJump = jumpTwice;
    SpineClear* mascot = engine::make<SpineClear>();
    mascot->setPosition(10.0f, 0.0f);
    addChild(mascot);
    if (jumpTwice) {
        mascot->JumpMotion2();
    } else {
        mascot->JumpMotion();
    }
    // The closing step captures the scene pointer by value, not this, so it reads no member of the
    // overlay it is ending.
    GameScene* owner = scene;
    mascot->runAction(engine::Sequence::create(engine::DelayTime::create(kJumpTime),
                                               Call([owner] { owner->HideClearSpinePopup(); })));
}

ClearWaterSpinePopup::ClearWaterSpinePopup(GameScene* owner) : scene(owner) {
    init();
    setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    setPosition(0.0f, 0.0f);
    SwallowTouches(this);
}

void ClearWaterSpinePopup::OpenClearWaterSpinePopup(std::function<void()> callback) {
    auto* water = engine::make<SpineClearWater>();
    water->setPosition(10.0f, 0.0f);
    addChild(water);
    water->ClearWaterMotion();
    auto* soda = engine::make<SpineSodaClear>();
    soda->setPosition(g_WinCenter);
    addChild(soda);
    // The soda is already in place but gets its motion only when the water's second is over.
    // Counted from opening, that is 1 s, and the callback runs at 1 + 1.5 = 2.5 s.
    runAction(engine::Sequence::create(engine::DelayTime::create(kWaterTime),
                                       Call([soda] { soda->SodaClearMotion(); }),
                                       engine::DelayTime::create(kSodaTime), Call(std::move(callback))));
}
