/*
 * Builds a tab from child sprites and keeps the selected flag and the count as plain state. The
 * bar drives it: it tests rect(), sets the flag and only then calls ClickEvent, which reports the
 * flag as it stands at that moment.
 */
#include "frame/TabButton.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"

namespace {

std::string BadgeImage(int count) {
    char name[32];
    // A count of 3 gives "item/no_3.png"; the buffer has room for any int.
    std::snprintf(name, sizeof name, "item/no_%d.png", count);
    return name;
}

engine::Sprite* BottomLeftSprite(const std::string& image) {
    engine::Sprite* sprite = engine::Sprite::create(image);
    // With this anchor the image starts at the tab's origin whatever its size, in line with
    // rect().
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(0.0f, 0.0f);
    return sprite;
}

}  // namespace

TabButton::TabButton(const std::string& image, const char* bgImage, int id, Callback callback,
                     const engine::Size& size)
    : m_iId(id), m_fnCallback(std::move(callback)) {
    init();
    setContentSize(size);
    if (bgImage) {
        m_pBg = BottomLeftSprite(bgImage);
        addChild(m_pBg);
    }
    m_pImage = BottomLeftSprite(image);
    addChild(m_pImage);
    m_pCountSpr = engine::Sprite::create(BadgeImage(0));
    m_pCountSpr->setPosition(45.0f, 8.0f);
    // Order 1 keeps the badge above the background, the image, and items and captions added later
    // at the default order.
    addChild(m_pCountSpr, 1);
}

void TabButton::ClickEvent() {
    if (m_fnCallback) m_fnCallback(m_iId, m_bSelect);
}

engine::Rect TabButton::rect() const {
    return engine::Rect(0.0f, 0.0f, getContentSize().width, getContentSize().height);
}

void TabButton::AddItem(const std::string& image) { addChild(BottomLeftSprite(image)); }

void TabButton::AddLabel(const std::string& text) {
    m_pLabel = ZoScene::sCreateLabel(text, 14.0f);
    m_pLabel->enableOutline(engine::Color4B(73, 57, 49, 255), 1);
    m_pLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    m_pLabel->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f - 2.0f);
    addChild(m_pLabel);
}

void TabButton::SetItemCount(int count) {
    // A count of 9 is stored and shown as 4, and -2 as 0. TabLayer::SetSelect reads the stored
    // value to decide whether the tab can be selected.
    m_iItemCount = std::clamp(count, 0, 4);
    m_pCountSpr->setTexture(BadgeImage(m_iItemCount));
}
