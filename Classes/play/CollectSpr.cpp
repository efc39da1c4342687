/*
 * Shows one goal as an icon with either a remaining count or a percentage done. The constructor
 * picks the mode from the goal kind, SetRemainCount writes the text and starts the celebration at
 * completion, and AnimateGain pulses the icon independently of the count. The animating flag is
 * shared between a pulse and its closing callback, so overlapping gains collapse into one pulse.
 */
#include "play/CollectSpr.h"

#include <string>

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"
#include "play/SpineActors.h"
#include "puzzle/GameManager.h"
#include "puzzle/PuzzleTypes.h"

namespace {

// Falls back to an empty sprite when the picture cannot be made, so callers may use the result
// without a null check.
engine::Sprite* SpriteOf(const char* picture) {
    engine::Sprite* sprite = engine::Sprite::create(picture ? picture : "");
    return sprite ? sprite : engine::Sprite::create();
}

void MascotClears() {
    if (GameManager::s_pGM && GameManager::s_pGM->spineClear) GameManager::s_pGM->spineClear->ClearMotion();
}

}  // namespace

CollectSpr::CollectSpr(const char* picture, int goalKind) : percent(goalKind == MISSION_GOLD) {
    icon = SpriteOf(picture);
    icon->setScale(kIconScale);
    addChild(icon);
    label = ZoScene::sCreateLevelLabel("", 14);
    label->setAlignment(engine::TextHAlignment::RIGHT);
    label->enableOutline(engine::Color4B(134, 105, 19, 255), 1);
    label->setPosition(12.0f, -6.0f);
    addChild(label);
    clearMark = SpriteOf("play/mission_clear.png");
    clearMark->setVisible(false);
    addChild(clearMark);
}

void CollectSpr::SetRemainCount(int remain, int total) {
    if (percent) {
        // Integer division rounds down, so 100 appears only when nothing remains: 27 done of 40
        // gives 67, 199 of 200 gives 99. A total of zero shows 0.
        int done = total != 0 ? (total - remain) * 100 / total : 0;
        label->setString(std::to_string(done) + "%");
        if (done == 100) MascotClears();
        return;
    }
    label->setString(std::to_string(remain));
    if (remain == 0) {
        label->setVisible(false);
        clearMark->setVisible(true);
        MascotClears();
    }
}

void CollectSpr::AnimateGain(bool slow) {
    // A gain during a pulse is dropped, not queued. Restarting would stack two scale sequences on
    // the same icon.
    if (animating) return;
    animating = true;
    float step = slow || percent ? 0.1f : 0.06f;
    icon->runAction(engine::Sequence::create(engine::ScaleTo::create(step, kPulseScale),
                                             engine::ScaleTo::create(step, kIconScale),
                                             engine::CallFunc::create([this] { animating = false; })));
}
