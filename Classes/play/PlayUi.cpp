/*
 * Gives the play popups their texts, amounts, sounds and common building blocks by forwarding to
 * the global data manager, the sound layer and ZoScene's label factories. The lookups cache
 * nothing: each tests and reads its global at the moment of the call, so an open popup sees a new
 * value only by asking again.
 */
#include "play/PlayUi.h"

#include "data/DataMgr.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionLook.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "puzzle/PuzzleLinks.h"

namespace playui {

const char* ShortText(int id) { return g_pDataMgr ? g_pDataMgr->GetShortString(id) : ""; }
const char* LongText(int id) { return g_pDataMgr ? g_pDataMgr->GetLongString(id) : ""; }

std::string Money(int amount) {
    if (g_pDataMgr) return g_pDataMgr->ConvertMoneyString(amount);
    // This fallback writes bare digits, so 1200 comes out as "1200" without a separator.
    return std::to_string(amount);
}

int Gold() { return g_pDataMgr ? g_pDataMgr->GetGold() : 0; }
int Language() { return g_pDataMgr ? g_pDataMgr->language : 0; }
// The fallback asks the puzzle for its level. The puzzle:: prefix matters: a plain PlayLevel()
// here would find this function again and recurse.
int PlayLevel() { return g_pDataMgr ? g_pDataMgr->playLevel : puzzle::PlayLevel(); }

void PlaySfx(int id) {
    if (g_pSound) g_pSound->PlayList(id);
}

void PopIn(engine::Node* popup) {
    // Set before the action is started, so the popup is not drawn at full size first.
    popup->setScale(0.0f);
    popup->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
}

engine::Label* CreateGoldLabel(const std::string& text, float size) {
    engine::Label* label = ZoScene::sCreateLevelLabel(text, size);
    label->setTextColor(engine::Color4B(255, 220, 60, 255));
    label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(1.0f, -1.0f), 2);
    return label;
}

engine::Label* CreateText(const std::string& text, float size, const engine::Size& box) {
    return ZoScene::sCreateLabel(text, size, box, engine::TextHAlignment::CENTER,
                                 engine::TextVAlignment::CENTER);
}

engine::Sprite* CreatePanelBackground(engine::Node* popup, const std::string& image,
                                      const engine::Size& panel) {
    engine::Sprite* background = engine::Sprite::create(image);
    background->setName("background");
    popup->addChild(background);
    const engine::Size size = background->getContentSize();
    engine::Scale9Sprite* nine =
        engine::Scale9Sprite::create(engine::Rect(19.0f, 19.0f, 2.0f, 2.0f), "popup/9bg_default.png");
    nine->setPreferredSize(panel);
    // Child positions count from the background's lower left corner, so half its size centres the
    // panel whatever size the panel has.
    nine->setPosition(size.width * 0.5f, size.height * 0.5f);
    background->addChild(nine);
    return background;
}

}  // namespace playui
