/*
 * Builds the view of a board panel, choosing the class by kind in sGetPanelSpr. The constructors
 * load the picture and set what depends on kind, strength or drop direction, and the skull and
 * factory start endless motions there. The conveyor is different: its sides are known only when
 * UpdatePanel gets the panel's information, and until then SetOn has no overlay to show.
 */
#include "play/PanelSprManager.h"

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/Random.h"
#include "puzzle/PanelDef.h"
#include "puzzle/PuzzleLinks.h"
#include "puzzle/PuzzleTypes.h"

namespace {

// A sprite of the picture, or an empty one when the picture cannot be had (the strict policy).
engine::Sprite* SpriteOf(const std::string& picture) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    return sprite ? sprite : engine::Sprite::create();
}

}  // namespace

PanelSpr::PanelSpr(const std::string& picture) {
    if (!initWithFile(picture)) init();
}

void PanelSpr::UpdatePanel(PANEL_INFO*) {}

engine::Sprite* PanelSpr::AddCentred(const std::string& picture) {
    engine::Sprite* child = SpriteOf(picture);
    const engine::Size& size = getContentSize();
    child->setPosition(size.width / 2, size.height / 2);
    addChild(child);
    return child;
}

LockedSpr::LockedSpr(const std::string& picture, int dropDir) : PanelSpr(picture) {
    // Indexed by drop direction, so the table relies on the order down, up, right, left from 0 to
    // 3; any other value leaves the lock unturned.
    static const float kRotation[4] = {0.0f, 180.0f, 270.0f, 90.0f};
    if (dropDir >= DROP_DOWN && dropDir <= DROP_LEFT) setRotation(kRotation[dropDir]);
}

SkullSpr::SkullSpr(const std::string& picture) : PanelSpr(picture) {
    float first = engine::random01();
    float d = engine::randomReal(1.0f, 1.1f);
    runAction(engine::Sequence::create(
        engine::DelayTime::create(first), engine::CallFunc::create([this, d] {
            // An endless action cannot be a step of a sequence, so the first wait ends in a call
            // that starts it. With d = 1.0 one breath takes 1.5 + 1 + 1 = 3.5 s.
            runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::DelayTime::create(d + 0.5f), engine::ScaleTo::create(d, 1.0f, 0.88f),
                engine::ScaleTo::create(d, 1.0f, 1.0f))));
        })));
}

FactorySpr::FactorySpr(const std::string& picture) : PanelSpr(picture) {
    wheel = AddCentred("panel/creator_2.png");
    wheel->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360.0f)));
}

ConveyorSpr::ConveyorSpr(const std::string& picture) : PanelSpr(picture) {}

void ConveyorSpr::UpdatePanel(PANEL_INFO* info) {
    auto* belt = dynamic_cast<CONVEYOR_PANEL_INFO*>(info);
    if (!belt) return;
    setFlippedX(false);
    setFlippedY(false);
    const int in = belt->in;
    const int out = belt->out;
    std::string overlay;
    // Sides that differ by 2 face each other, 0 and 2 or 1 and 3, so the belt is straight.
    if (in - out == 2 || out - in == 2) {
        overlay = "panel/conveyor_on_1.png";
    } else {
        setTexture("panel/conveyor_2.png");
        overlay = "panel/conveyor_on_2.png";
        bool flip;
        if (in == 3 && out == 0) {
            flip = false;
        } else if (in == 0 && out == 3) {
            flip = true;
        } else {
            // The unflipped corner leads to the next side up: in 1, out 2 is not flipped, in 2,
            // out 1 is. The pair 3 and 0 wraps round, so this comparison would get it wrong and
            // the cases above settle it.
            flip = !(out > in);
        }
        setFlippedY(flip);
    }
    setRotation(float(in) * -90.0f);
    // A repeated call replaces the overlay instead of stacking a second one.
    if (on) on->removeFromParent();
    on = SpriteOf(overlay);
    on->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    addChild(on);
    on->setVisible(false);
}

void ConveyorSpr::SetOn(bool shown) {
    if (on) on->setVisible(shown);
}

CakeSpr::CakeSpr(const std::string& picture, int kind, int strength) : PanelSpr(picture) {
    if (kind < PANEL_CAKE_A || kind > PANEL_CAKE_D || strength < 2 || strength > 3) return;
    layers[0] = AddCentred("panel/cake_" + std::to_string(2 * kind - 32) + ".png");
    if (strength == 3) layers[1] = AddCentred("panel/cake_" + std::to_string(2 * kind - 33) + ".png");
}

PanelSpr* PanelSprManager::sGetPanelSpr(int kind, int strength, int dropDir) {
    std::string picture = puzzle::PanelFileName(kind, strength);
    switch (kind) {
        case PANEL_LOCKED:
            return new LockedSpr(picture, dropDir);
        case PANEL_SKULL:
            return new SkullSpr(picture);
        case PANEL_FACTORY:
            return new FactorySpr(picture);
        case PANEL_CONVEYOR:
            return new ConveyorSpr(picture);
        case PANEL_CAKE_A:
        case PANEL_CAKE_B:
        case PANEL_CAKE_C:
        case PANEL_CAKE_D:
            return new CakeSpr(picture, kind, strength);
        default:
            return new PanelSpr(picture);
    }
}
