/*
 * Gives press feedback with a short scale action and leaves the fades to buttonstyle. selected and
 * unselected both go through the private ScaleTo. StartShow hands EndShow to RunShow as its
 * callback, and EndShow enables the button; StartHide disables it before the fade begins.
 */
#include "frame/ScaleBtn.h"

#include "engine/core/ActionLook.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/ButtonStyle.h"

namespace {
const engine::Color4B kCaptionColor(255, 239, 182, 255);
const engine::Color4B kCaptionOutline(113, 92, 19, 255);
}  // namespace

ScaleBtn::ScaleBtn(const char* caption, const std::string& image, const engine::MenuCallback& callback,
                   bool enabled, float fontSize) {
    initWithNormalSprite(engine::Sprite::create(image), nullptr, nullptr, callback);
    // Makes the caption follow the button's opacity, in the fades and when it starts transparent.
    setCascadeOpacityEnabled(true);
    if (caption) {
        m_pLabel =
            buttonstyle::MakeCaption(caption, fontSize, kCaptionColor, kCaptionOutline, getContentSize());
        addChild(m_pLabel);
    }
    if (!enabled) {
        setEnabled(false);
        setOpacity(0);
    }
}

void ScaleBtn::ScaleTo(float scale) {
    // A quick release can come within the 0.05 s of the press; without this two scale actions
    // would compete.
    stopActionByTag(kTagPress);
    // Qualified because the plain name means the member function here.
    engine::Action* action = engine::ScaleTo::create(0.05f, scale);
    action->setTag(kTagPress);
    runAction(action);
}

void ScaleBtn::selected() {
    MenuItemSprite::selected();
    ScaleTo(1.05f);
}

void ScaleBtn::unselected() {
    MenuItemSprite::unselected();
    ScaleTo(1.0f);
}

void ScaleBtn::StartShow() {
    buttonstyle::RunShow(this, [this] { EndShow(); });
}

void ScaleBtn::StartHide() {
    setEnabled(false);
    buttonstyle::RunHide(this);
}

void ScaleBtn::EndShow() { setEnabled(true); }
