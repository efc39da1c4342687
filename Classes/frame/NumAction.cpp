/*
 * Two separate actions start in the constructor: an endless wobble, and a finite sequence whose
 * last step removes the sprite and with it the wobble.
 */
#include "frame/NumAction.h"

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"

NumAction::NumAction() {
    initWithFile("play/gold100.png");
    using namespace engine;
    // One round takes 0.6 s and ends at scale 1, so rounds join smoothly.
    runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.15f, 0.8f, 1.2f),
                                                     ScaleTo::create(0.3f, 1.2f, 0.8f),
                                                     ScaleTo::create(0.15f, 1.0f, 1.0f))));
    // The fade waits 0.9 s inside the spawn, so it fills the last 0.3 s of the rise.
    runAction(
        Sequence::create(DelayTime::create(0.5f),
                         Spawn::create(MoveBy::create(1.2f, Vec2(0.0f, 30.0f)),
                                       Sequence::create(DelayTime::create(0.9f), FadeOut::create(0.3f))),
                         RemoveSelf::create(true)));
}
