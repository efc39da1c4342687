/*
 * Lays the help table out as one tall column and lets the scroll view move it. BindHelp walks the
 * records with m_fPosY as a cursor; AddImg and AddText each place one element at the cursor and
 * move it down by the element's height. The final cursor gives the scroll height, so Init has to
 * come after the last record.
 */
#include "meta/HelpView.h"

#include <cmath>
#include <cstdio>

#include "data/DataMgr.h"
#include "data/ZoDataBase.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "meta/MapScene.h"

void HelpContainerNode::setPosition(float x, float y) { engine::Node::setPosition(x, std::round(y)); }

HelpView::HelpView(MapScene* scene) : ZoScrollView(false), m_pScene(scene) {
    setDirection(SCROLLVIEW_DIRECTION_VERTICAL);
    // addChild keeps its own reference, so the one from new is released. m_pContainer must be set
    // before BindHelp, whose elements are added to it.
    auto* pages = new HelpContainerNode(this);
    pages->init();
    pages->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    addChild(pages);
    pages->release();
    m_pContainer = pages;
    BindHelp();

    // A child of the view and not of the pages, so it stays in place while they scroll; order 1
    // draws it above them.
    ScaleBtn2* back = ScaleBtn2::create(
        nullptr, "help/btn_back.png", [this](engine::Ref* s) { ClickBack(s); }, true, 24.0f);
    back->setName("back");
    back->setPosition(25.0f, static_cast<float>(g_iSafeBottomY) + 25.0f);
    addChild(back, 1);
}

void HelpView::BindHelp() {
    m_fPosY = kStartY;
    if (g_pDataMgr && g_pDataMgr->helpTable) {
        // A record of another kind draws nothing but still adds its gap. Example: from 60, a
        // picture 200 high with a gap of 10 puts the next element at 270.
        for (const auto& entry : g_pDataMgr->helpTable->GetRecords()) {
            const stHelp record(entry.second);
            if (record.Kind() == stHelp::KIND_IMAGE) {
                AddImg(record.Value());
            } else if (record.Kind() == stHelp::KIND_TEXT) {
                AddText(record.Value(), record.TextHeight(), record.ColorStyle(), record.FontSize());
            }
            m_fPosY += static_cast<float>(record.Gap());
        }
    }
    // Content shorter than the window is stretched to the window's height.
    Init(g_WinSize, engine::Size(320.0f, std::max(g_WinSize.height, m_fPosY)));
}

void HelpView::AddImg(int picture) {
    // The number is padded to two digits: picture 3 is help/help_03.png.
    char name[64];
    std::snprintf(name, sizeof name, "help/help_%02d.png", picture);
    engine::Sprite* image = engine::Sprite::create(name);
    image->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    image->setPosition(160.0f, -m_fPosY);
    m_pContainer->addChild(image);
    m_fPosY += image->getContentSize().height;
}

void HelpView::AddText(int textId, int textHeight, int colorStyle, int fontSize) {
    using namespace engine;
    Label* label = ZoScene::sCreateLabel(
        g_pDataMgr ? g_pDataMgr->GetLongString(textId) : "", static_cast<float>(fontSize),
        Size(240.0f, static_cast<float>(textHeight)), TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The label is anchored at its middle, so it goes half its height below the cursor. The
    // halving is in whole numbers: a height of 45 gives 22.
    label->setPosition(160.0f, -m_fPosY - static_cast<float>(textHeight / 2));
    switch (colorStyle) {
        case 1:
            label->setTextColor(Color4B(250, 120, 100, 255));
            break;
        case 2:
            label->setTextColor(Color4B(80, 210, 250, 255));
            break;
        case 3:
            label->setTextColor(Color4B(255, 239, 182, 255));
            label->enableOutline(Color4B(113, 92, 19, 255), 1);
            break;
        default:
            label->setTextColor(Color4B(200, 240, 240, 255));
            break;
    }
    m_pContainer->addChild(label);
    m_fPosY += static_cast<float>(textHeight);
}

void HelpView::ClickBack(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
    m_pScene->HideHelp();
}
