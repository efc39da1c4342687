/*
 * Builds centred captions and runs fades on buttons whose enabled state stays with the caller.
 * RunShow passes the enabling step on as a callback, whereas RunHide has no callback at all.
 */
#include "frame/ButtonStyle.h"

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/ui/Label.h"
#include "frame/ZoScene.h"

namespace buttonstyle {

engine::Label* MakeCaption(const std::string& text, float fontSize, const engine::Color4B& color,
                           const engine::Color4B& outline, const engine::Size& size) {
    engine::Label* label = ZoScene::sCreateLabel(text, fontSize);
    label->setTextColor(color);
    label->enableOutline(outline, 1);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setPosition(size.width * 0.5f, size.height * 0.5f);
    return label;
}

void RunShow(engine::Node* button, std::function<void()> enable) {
    // The sequence calls enable only after the 0.3 second fade, so whatever the callback captures
    // must still be alive by then.
    button->runAction(engine::Sequence::create(engine::FadeIn::create(kFadeTime),
                                               engine::CallFunc::create(std::move(enable))));
}

void RunHide(engine::Node* button) { button->runAction(engine::FadeOut::create(kFadeTime)); }

}  // namespace buttonstyle
