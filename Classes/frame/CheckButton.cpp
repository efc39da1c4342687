/*
 * Builds a sprite that keeps its checked state in m_bCheck and mirrors it onto child sprites.
 * Touches and SetCheck both change the flag first, then redraw through ShowCheck, then report, so
 * a callback that asks IsCheck gets the new state. The lock blocks touches only; SetCheck still
 * works on a locked box. The lock sprite and the count badge are made on first use, and the
 * optional children stay null until then.
 */
#include "frame/CheckButton.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/ui/Label.h"
#include "frame/PopupTouch.h"
#include "frame/ZoScene.h"
#include "play/PieceSprManager.h"

namespace {

const engine::Color4B kLabelColor(255, 255, 0, 255);

std::string BadgeImage(int count) {
    char name[32];
    std::snprintf(name, sizeof name, "item/no_%d.png", count);
    return name;
}

}  // namespace

CheckButton::CheckButton(Callback callback, int id, const std::string& image, const char* labelText,
                         int labelFontSize, const std::string& checkImage, const char* secondImage)
    : m_iId(id), m_fnCallback(std::move(callback)) {
    initWithFile(image);
    const engine::Size size = getContentSize();
    const engine::Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    // The rectangle is in the box's own coordinates, as is the converted touch point, so it stays
    // right wherever the box is placed. It is taken once, from the size of the first image.
    m_rect = engine::Rect(0.0f, 0.0f, size.width, size.height);

    m_pCheckSpr = engine::Sprite::create(checkImage);
    m_pCheckSpr->setPosition(centre);
    m_pCheckSpr->setVisible(false);
    // The check mark at order 2 draws over the lock sprite and the badge, both at order 1.
    addChild(m_pCheckSpr, 2);
    if (secondImage) {
        m_pAddSpr = engine::Sprite::create(secondImage);
        m_pAddSpr->setPosition(centre);
        m_pAddSpr->setVisible(false);
        addChild(m_pAddSpr);
    }
    if (labelText) {
        m_pLabel = ZoScene::sCreateLevelLabel(labelText, static_cast<float>(labelFontSize));
        m_pLabel->setTextColor(kLabelColor);
        m_pLabel->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        // The caption starts at the right edge of the box, outside m_rect, so touching the text
        // does not toggle the box.
        m_pLabel->setPosition(size.width, size.height * 0.5f);
        addChild(m_pLabel);
    }

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return TouchBegan(touch); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

bool CheckButton::TouchBegan(engine::Touch* touch) {
    // Returning false leaves the touch to other listeners; only a touch that toggles the box is
    // swallowed.
    if (m_bLock || !popuptouch::IsShown(this)) return false;
    if (!m_rect.containsPoint(convertTouchToNodeSpace(touch))) return false;
    m_bCheck = !m_bCheck;
    ShowCheck();
    if (m_fnCallback) m_fnCallback(m_iId, m_bCheck);
    return true;
}

void CheckButton::ShowCheck() {
    m_pCheckSpr->setVisible(m_bCheck);
    if (m_pAddSpr) m_pAddSpr->setVisible(m_bCheck);
}

void CheckButton::SetCheck(bool checked, bool notify) {
    m_bCheck = checked;
    ShowCheck();
    // With notify set, the callback runs even when the state did not change.
    if (notify && m_fnCallback) m_fnCallback(m_iId, m_bCheck);
}

void CheckButton::SetPieceSpr(int kind, int colour) {
    PieceSpr* piece = PieceSprManager::sGetPieceSpr(nullptr, kind, colour);
    if (!piece) return;
    piece->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    addChild(piece);
    // addChild holds its own reference, so the one that came with the piece is given up here.
    piece->release();
}

void CheckButton::SetItemCount(int count) {
    // A count of 7 shows as 4 and one of -1 as 0, which keeps the image name within no_0 to no_4.
    m_iItemCount = std::clamp(count, 0, 4);
    if (!m_pCountSpr) {
        m_pCountSpr = engine::Sprite::create(BadgeImage(m_iItemCount));
        m_pCountSpr->setPosition(60.0f, 8.0f);
        addChild(m_pCountSpr, 1);
    } else {
        m_pCountSpr->setTexture(BadgeImage(m_iItemCount));
    }
}

void CheckButton::SetLockSpr(const std::string& image) {
    if (m_pLockSpr) return;
    m_pLockSpr = engine::Sprite::create(image);
    m_pLockSpr->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    m_pLockSpr->setVisible(false);
    addChild(m_pLockSpr, 1);
}

// SetLockSpr makes its sprite hidden and only this method shows it, so the sprite has to be set
// before the lock.
void CheckButton::SetLock(bool locked) {
    m_bLock = locked;
    if (m_pLockSpr) m_pLockSpr->setVisible(locked);
}
