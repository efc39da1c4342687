/*
 * Builds the button from one sprite and an optional caption, and animates it by scaling around a
 * stored base scale. The press squash and the ready pulse both drive the node's scale, so two
 * flags decide which may start. Showing and hiding are handed to buttonstyle, with input switched
 * off when hiding starts and on again when the show animation reports its end.
 */
#include "frame/ActionBtn.h"

#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/ButtonStyle.h"

namespace {
const engine::Color4B kCaptionColor(197, 154, 0, 255);
const engine::Color4B kCaptionOutline(86, 70, 13, 255);
}  // namespace

ActionBtn::ActionBtn(const char* caption, const std::string& image, const engine::MenuCallback& callback,
                     bool enabled, float fontSize, bool noCaption) {
    initWithNormalSprite(engine::Sprite::create(image), nullptr, nullptr, callback);
    // Lets the caption fade with the button, so the zero opacity of a disabled button hides both.
    setCascadeOpacityEnabled(true);
    if (caption && !noCaption) {
        m_pLabel =
            buttonstyle::MakeCaption(caption, fontSize, kCaptionColor, kCaptionOutline, getContentSize());
        addChild(m_pLabel);
    }
    if (!enabled) {
        setEnabled(false);
        setOpacity(0);
    }
}

void ActionBtn::selected() {
    MenuItemSprite::selected();
    if (m_bReadyAction || m_bClickAction) return;
    m_bClickAction = true;
    using namespace engine;
    // At base scale 1 the button goes to 0.9 by 1.1, then 1.1 by 0.9, then back, 0.4 s in all. The
    // last step clears the flag, so presses until then start no second squash.
    runAction(Sequence::create(ScaleTo::create(0.1f, m_fScaleX * 0.9f, m_fScaleY * 1.1f),
                               ScaleTo::create(0.2f, m_fScaleX * 1.1f, m_fScaleY * 0.9f),
                               ScaleTo::create(0.1f, m_fScaleX, m_fScaleY),
                               CallFunc::create([this] { m_bClickAction = false; })));
}

void ActionBtn::unselected() { MenuItemSprite::unselected(); }

void ActionBtn::ReadyAction() {
    if (m_bReadyAction) return;
    m_bReadyAction = true;
    using namespace engine;
    Action* pulse = RepeatForever::create(
        Sequence::create(ScaleTo::create(0.2f, m_fScaleX * 1.2f, m_fScaleY * 1.2f),
                         ScaleTo::create(0.2f, m_fScaleX, m_fScaleY), DelayTime::create(0.6f)));
    pulse->setTag(kTagReady);
    runAction(pulse);
}

void ActionBtn::StopReadyAction() {
    if (!m_bReadyAction) return;
    m_bReadyAction = false;
    stopActionByTag(kTagReady);
    // The pulse may be stopped halfway, at up to 1.2 times the base, so the scale is put back by
    // hand.
    setScale(m_fScaleX, m_fScaleY);
}

void ActionBtn::SetBtnScale(float x, float y) {
    m_fScaleX = x;
    m_fScaleY = y;
    setScale(x, y);
}

void ActionBtn::SetBtnText(const std::string& text) {
    // A button made without a caption ignores the text.
    if (m_pLabel) m_pLabel->setString(text);
}

void ActionBtn::StartShow() {
    buttonstyle::RunShow(this, [this] { EndShow(); });
}

void ActionBtn::StartHide() {
    setEnabled(false);
    buttonstyle::RunHide(this);
}

void ActionBtn::EndShow() { setEnabled(true); }
