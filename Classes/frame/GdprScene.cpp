/*
 * Builds the consent panel once the entering transition has finished. The panel holds the text box
 * and the agree button, and the text box holds the terms and the two link buttons, so each
 * position is relative to its parent. The link handlers only open a page through the host bridge
 * and leave the scene as it is; the agree handler is the one way on. Without a data manager the
 * texts are empty, but the panel is still built.
 */
#include "frame/GdprScene.h"

#include "data/DataMgr.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "frame/BuildSettings.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoSound.h"
#include "host/HostBridge.h"
#include "services/SdkBoxMgr.h"

namespace {

constexpr int kLanguageKorean = 10;
const engine::Color4B kCaptionColor(255, 239, 182, 255);
const engine::Color4B kCaptionOutline(113, 92, 19, 255);

engine::Label* Caption(const char* text, float size) {
    engine::Label* label = ZoScene::sCreateLabel(text, size);
    label->setTextColor(kCaptionColor);
    label->enableOutline(kCaptionOutline, 1);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    return label;
}

// The empty string stands in when there is no data manager, so callers can pass the result
// straight to a label.
const char* ShortString(int id) { return g_pDataMgr ? g_pDataMgr->GetShortString(id) : ""; }

// Without a data manager this is false, and the links then open the pages for the other languages.
bool IsKorean() { return g_pDataMgr && g_pDataMgr->language == kLanguageKorean; }

void PlayClick(engine::Ref* sender) {
    // A handler called from code with a null sender stays silent.
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
}

}  // namespace

GdprScene::GdprScene(int type, int argument) : ZoScene(type, argument) {}

void GdprScene::onEnterTransitionDidFinish() {
    ZoScene::onEnterTransitionDidFinish();
    using engine::Vec2;

    engine::Scale9Sprite* panel = engine::Scale9Sprite::create("term/bg_term.png");
    panel->setPreferredSize(engine::Size(308.0f, 230.0f));
    panel->setPosition(g_WinCenter);
    addChild(panel);
    const engine::Size panelSize = panel->getContentSize();

    engine::Scale9Sprite* textBox = engine::Scale9Sprite::create("term/bg_termtext.png");
    textBox->setPreferredSize(engine::Size(290.0f, 80.0f));
    textBox->setAnchorPoint(Vec2(0.5f, 1.0f));
    textBox->setPosition(panelSize.width * 0.5f, panelSize.height - 10.0f);
    panel->addChild(textBox);
    const engine::Size boxSize = textBox->getContentSize();

    // The wrapping area is 15 points smaller than the box each way, which leaves a margin of 7.5
    // points on every side once centred: a box of 290 by 80 gives 275 by 65.
    engine::Label* terms = sCreateLabel(g_pDataMgr ? g_pDataMgr->GetLongString(53) : "", 14.0f,
                                        engine::Size(boxSize.width - 15.0f, boxSize.height - 15.0f),
                                        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    terms->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    terms->setPosition(boxSize.width * 0.5f, boxSize.height * 0.5f);
    textBox->addChild(terms);

    struct stLinkButton {
        void (GdprScene::*click)(engine::Ref*);
        int caption;
        Vec2 anchor;
        Vec2 position;
    };
    // Both buttons are anchored at their top edge and placed at y -5, so they hang 5 points below
    // the text box. The first lines up 10 points in from the left edge, the second 10 points in
    // from the right.
    const stLinkButton links[] = {
        {&GdprScene::ClickTermsBtn, 44, Vec2(0.0f, 1.0f), Vec2(10.0f, -5.0f)},
        {&GdprScene::ClickPolicyBtn, 45, Vec2(1.0f, 1.0f), Vec2(boxSize.width - 10.0f, -5.0f)},
    };
    for (const stLinkButton& link : links) {
        // The member pointer is copied because the lambda outlives this table; capturing link by
        // reference would leave it dangling once the function returns.
        auto click = link.click;
        ScaleBtn2* button = ScaleBtn2::create(
            nullptr, "term/btn_term.png", [this, click](engine::Ref* sender) { (this->*click)(sender); },
            true, 24.0f);
        button->setAnchorPoint(link.anchor);
        button->setPosition(link.position);
        // The caption is centred using the button's own content size, so the button has to exist
        // before its caption is placed.
        engine::Label* caption = Caption(ShortString(link.caption), 12.0f);
        caption->setPosition(button->getContentSize().width * 0.5f, button->getContentSize().height * 0.5f);
        button->addChild(caption);
        textBox->addChild(button);
    }

    m_pAgreeBtn = engine::ui::Button::create("term/btn_term.png", "", "term/btn_term_disabled.png");
    m_pAgreeBtn->setName("agree");
    m_pAgreeBtn->addClickEventListener([this](engine::Ref* sender) { ClickAgreeBtn(sender); });
    m_pAgreeBtn->setAnchorPoint(Vec2(0.5f, 0.0f));
    m_pAgreeBtn->setPosition(panelSize.width * 0.5f, 10.0f);
    m_pAgreeBtn->setTitleText(ShortString(46));
    m_pAgreeBtn->setTitleFontName(g_pDataMgr ? g_pDataMgr->fontName : "");
    m_pAgreeBtn->setTitleFontSize(14.0f);
    // The title colour takes no alpha, so only the red, green and blue of the caption colour are
    // passed on.
    m_pAgreeBtn->setTitleColor(engine::Color3B(kCaptionColor.r, kCaptionColor.g, kCaptionColor.b));
    // The outline can only be set on the title's label, so it is skipped when the button has none.
    if (engine::Label* title = m_pAgreeBtn->getTitleRenderer()) title->enableOutline(kCaptionOutline, 1);
    panel->addChild(m_pAgreeBtn);

    StartOpeningVignette();
}

void GdprScene::onExit() {
    // The button belongs to the panel; the pointer is cleared so that it cannot be used once the
    // scene has been left.
    m_pAgreeBtn = nullptr;
    ZoScene::onExit();
    engine::Director::getInstance()->purgeCachedData();
}

// ZoScene::keyBackClicked is not called, so none of the base handling of the key takes place.
int GdprScene::keyBackClicked() { return 1; }

void GdprScene::ClickTermsBtn(engine::Ref* sender) {
    if (s_bChangeScene) return;
    PlayClick(sender);
    host::bridge()->openUrl(IsKorean() ? buildsettings::kTermsUrlKorean : buildsettings::kTermsUrl);
}

void GdprScene::ClickPolicyBtn(engine::Ref* sender) {
    if (s_bChangeScene) return;
    PlayClick(sender);
    host::bridge()->openUrl(IsKorean() ? buildsettings::kPrivacyUrlKorean : buildsettings::kPrivacyUrl);
}

void GdprScene::ClickAgreeBtn(engine::Ref* sender) {
    // The check comes before everything else, so a click during a scene change neither stores
    // consent nor starts the services again.
    if (s_bChangeScene) return;
    PlayClick(sender);
    // Consent is stored before the services start, and both happen before the scene change is
    // requested.
    if (g_pDataMgr) g_pDataMgr->SaveUserDefalutAgree(true);
    SdkBoxMgr::sInitSdkBox(false);
    ChangeShadowScene(SCENE_MAIN, 0);
}
