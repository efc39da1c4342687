/*
 * Builds small pieces that popups are assembled from. The three Add functions attach what they
 * create to the bg passed in; the panel and the close button are placed from its size at the time
 * of the call, so bg needs its final size first. CreateCaption returns an unattached label for the
 * caller to place and add.
 */
#include "meta/PopupParts.h"

#include "data/DataMgr.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "frame/ScaleBtn2.h"
#include "frame/ZoScene.h"

namespace popupparts {

void AddDefaultPanel(engine::Node* bg, const engine::Size& size) {
    engine::Scale9Sprite* panel = engine::Scale9Sprite::create("popup/9bg_default.png");
    // The caps keep the corners unstretched and leave a 2 by 2 point middle to fill the rest of
    // the size.
    panel->setCapInsets(engine::Rect(19.0f, 19.0f, 2.0f, 2.0f));
    panel->setPreferredSize(size);
    panel->setPosition(bg->getContentSize().width * 0.5f, bg->getContentSize().height * 0.5f);
    bg->addChild(panel);
}

ScaleBtn2* AddCloseBtn(engine::Node* bg, const std::function<void(engine::Ref*)>& click, float fontSize) {
    ScaleBtn2* close = ScaleBtn2::create(nullptr, "popup/btn_x.png", click, true, fontSize);
    close->setName("close");
    close->setPosition(bg->getContentSize().width - 5.0f, bg->getContentSize().height - 5.0f);
    bg->addChild(close);
    return close;
}

engine::Sprite* AddGoldCounter(engine::Node* bg, const engine::Vec2& at, engine::Label** label) {
    using namespace engine;
    Sprite* counter = Sprite::create("map/bg_gold.png");
    counter->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    counter->setPosition(at);
    bg->addChild(counter);
    Label* gold = ZoScene::sCreateLevelLabel(
        g_pDataMgr ? g_pDataMgr->ConvertMoneyString(g_pDataMgr->GetGold()) : "", 16.0f);
    // The right edge stays at x 102, so a longer number grows to the left.
    gold->setAnchorPoint(Vec2(1.0f, 0.5f));
    gold->setPosition(102.0f, 19.0f);
    gold->enableShadow(Color4B(0, 0, 0, 255), Size(1.0f, -1.0f), 2);
    gold->setTextColor(Color4B(255, 220, 60, 255));
    counter->addChild(gold);
    *label = gold;
    return counter;
}

engine::Label* CreateCaption(int textId, float size) {
    // Without a data manager the text is empty, but the label is still requested and styled.
    engine::Label* label = ZoScene::sCreateLabel(g_pDataMgr ? g_pDataMgr->GetShortString(textId) : "", size);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setTextColor(engine::Color4B(255, 239, 182, 255));
    label->enableOutline(engine::Color4B(113, 92, 19, 255), 1);
    return label;
}

}  // namespace popupparts
