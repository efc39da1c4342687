/*
 * Builds the settings window once, hidden, and keeps working copies of the three switches while it
 * is open. StartShow copies the data manager's settings into the m_b fields and the toggles, the
 * click handlers change those fields, and ClickClose compares them with the stored values and
 * saves a difference. The cloud buttons share one path: ClickCloud marks the popup busy and either
 * loads the snapshot at once or leaves a request that GoogleSign picks up. While the popup is
 * busy, closing and further cloud taps are refused.
 */
#include "meta/OptionPopup.h"

#include "data/DataMgr.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionLook.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "frame/BuildSettings.h"
#include "frame/PopupTouch.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "host/HostBridge.h"
#include "meta/CloudPopup.h"
#include "meta/MapScene.h"
#include "meta/PopupParts.h"
#include "services/SdkBoxMgr.h"

namespace {

constexpr int kTextTerms = 45;
constexpr int kTextWithdraw = 47;
constexpr int kTextCloudSave = 32;
constexpr int kTextCloudLoad = 33;
constexpr int kTextMail = 35;
constexpr int kLanguageKorean = 10;

void ClickSound(engine::Ref* sender) {
    if (sender && g_pSound) g_pSound->PlayList(SOUND_BUTTON_CLICK);
}

engine::Vec2 Centre(const engine::Node* node) {
    return engine::Vec2(node->getContentSize().width * 0.5f, node->getContentSize().height * 0.5f);
}

int Language() { return g_pDataMgr ? g_pDataMgr->language : 0; }

}  // namespace

// The listed codes get the smaller 13 point caption and the others 16, so code 10 takes 16.
// Language() gives 0 without a data manager, which ends up at 13.
float OptionPopup::sButtonFontSize(int language) {
    switch (language) {
        case 0:
        case 7:
        case 9:
        case 13:
        case 22:
        case 24:
            return 13.0f;
        default:
            return 16.0f;
    }
}

ScaleBtn2* OptionPopup::sCreateWideBtn(const std::string& icon,
                                       const std::function<void(engine::Ref*)>& click, int textId,
                                       float iconX, float textX, float fontSize) {
    ScaleBtn2* button = ScaleBtn2::create(nullptr, "popup/btn_exit.png", click, true, 24.0f);
    const float middle = button->getContentSize().height * 0.5f;
    engine::Sprite* mark = engine::Sprite::create(icon);
    mark->setPosition(iconX, middle);
    button->addChild(mark);
    engine::Label* label = popupparts::CreateCaption(textId, fontSize);
    label->setPosition(textX, middle);
    button->addChild(label);
    return button;
}

OptionPopup::OptionPopup(MapScene* scene) : m_pScene(scene) {
    using namespace engine;
    init();
    setPosition(g_WinCenter + Vec2(0.0f, -30.0f));

    Sprite* bg = Sprite::create("popup/bg_popup_b2.png");
    addChild(bg);
    popupparts::AddDefaultPanel(bg, Size(250.0f, 363.0f));

    popupparts::AddCloseBtn(
        bg, [this](Ref* s) { ClickClose(s); }, 24.0f);

    // The rows of controls sit 60 points apart, from y 351 down to 51, in the background picture's
    // coordinates. A new row has to fit that step or shift the ones below.
    m_pBgmToggle =
        MakeToggle("popup/bgm_on.png", "popup/bgm_off.png", Vec2(90.0f, 351.0f), &OptionPopup::ClickBgm);
    m_pBgmToggle->setName("bgm");
    m_pFxToggle =
        MakeToggle("popup/fx_on.png", "popup/fx_off.png", Vec2(190.0f, 351.0f), &OptionPopup::ClickFx);
    m_pFxToggle->setName("fx");
    m_pPushToggle =
        MakeToggle("popup/push_on.png", "popup/push_off.png", Vec2(90.0f, 291.0f), &OptionPopup::ClickPush);
    m_pPushToggle->setName("push");
    Menu* menu = Menu::create({m_pBgmToggle, m_pFxToggle, m_pPushToggle});
    menu->setPosition(0.0f, 0.0f);
    bg->addChild(menu);

    ScaleBtn2* help = ScaleBtn2::create(
        nullptr, "popup/btn_option.png", [this](Ref* s) { ClickHelp(s); }, true, 24.0f);
    help->setName("help");
    Sprite* helpMark = Sprite::create("popup/help.png");
    helpMark->setPosition(Centre(help));
    help->addChild(helpMark);
    help->setPosition(190.0f, 291.0f);
    bg->addChild(help);

    const float fontSize = sButtonFontSize(Language());
    ScaleBtn2* terms = ScaleBtn2::create(
        nullptr, "popup/btn_exit.png", [this](Ref* s) { ClickWithdraw(s); }, true, 24.0f);
    terms->setName("terms");
    // The caption is chosen once, when the popup is built, whereas ClickWithdraw asks IsEuCitien
    // again at the tap. Both tests have to stay the same, or the caption would announce something
    // other than what the tap does.
    Label* termsLabel = popupparts::CreateCaption(
        g_pDataMgr && g_pDataMgr->IsEuCitien() ? kTextWithdraw : kTextTerms, fontSize);
    termsLabel->setPosition(Centre(terms));
    terms->addChild(termsLabel);
    terms->setPosition(140.0f, 231.0f);
    bg->addChild(terms);

    struct Wide {
        const char* icon;
        const char* name;
        void (OptionPopup::*click)(Ref*);
        float y;
        int text;
    };
    const Wide wides[] = {
        {"popup/cloud_save.png", "cloud_save", &OptionPopup::ClickCloudSave, 171.0f, kTextCloudSave},
        {"popup/cloud_load.png", "cloud_load", &OptionPopup::ClickCloudLoad, 111.0f, kTextCloudLoad},
        {"popup/cs.png", "mail", &OptionPopup::ClickCs, 51.0f, kTextMail}};
    for (const Wide& w : wides) {
        // The member pointer is copied because the button's callback runs after `wides` and `w`
        // have gone out of scope; capturing `w` by reference would dangle.
        auto click = w.click;
        ScaleBtn2* button = sCreateWideBtn(
            w.icon, [this, click](Ref* s) { (this->*click)(s); }, w.text, 40.0f, 116.0f, fontSize);
        button->setName(w.name);
        button->setPosition(140.0f, w.y);
        bg->addChild(button);
    }

    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

engine::MenuItemToggle* OptionPopup::MakeToggle(const char* on, const char* off, const engine::Vec2& at,
                                                void (OptionPopup::*click)(engine::Ref*)) {
    using namespace engine;
    auto item = [](const char* mark) {
        Sprite* image = Sprite::create("popup/btn_option.png");
        Sprite* sign = Sprite::create(mark);
        sign->setPosition(Centre(image));
        image->addChild(sign);
        return MenuItemSprite::create(image, nullptr);
    };
    // The on picture goes first, so index 0 means on and index 1 off. StartShow and the click
    // handlers rely on this order.
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback([this, click](Ref* s) { (this->*click)(s); },
                                                                {item(on), item(off)});
    toggle->setPosition(at);
    return toggle;
}

void OptionPopup::StartShow() {
    setVisible(true);
    setScale(0.0f);
    m_iSignRequest = 0;
    m_bBusy = false;
    if (g_pSound) g_pSound->PlayList(SOUND_POPUP);
    // Refreshed before the toggles are set from these fields. Without a data manager the fields
    // keep their previous values, which are on for a popup not used before.
    if (g_pDataMgr) {
        m_bBgm = g_pDataMgr->setting.bgm;
        m_bFx = g_pDataMgr->setting.fx;
        m_bPush = g_pDataMgr->setting.push;
    }
    m_pBgmToggle->setSelectedIndex(m_bBgm ? 0 : 1);
    m_pFxToggle->setSelectedIndex(m_bFx ? 0 : 1);
    m_pPushToggle->setSelectedIndex(m_bPush ? 0 : 1);
    stopAllActions();
    runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
}

void OptionPopup::ClickBgm(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    // The toggle has already flipped when this runs, so the index is the new state. The sound
    // manager hears of it now, while the stored setting waits for ClickClose.
    m_bBgm = m_pBgmToggle->getSelectedIndex() == 0;
    if (g_pSound) g_pSound->OnOffBG(m_bBgm);
    ClickSound(sender);
}

void OptionPopup::ClickFx(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    const unsigned index = m_pFxToggle->getSelectedIndex();
    if (index == 0) m_bFx = true;
    if (index == 1) m_bFx = false;
    if (g_pSound) g_pSound->OnOff(m_bFx);
    // After the switch: switching effects off plays no click.
    ClickSound(sender);
}

void OptionPopup::ClickPush(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    ClickSound(sender);
    // Just the working copy changes. A pending notification is cancelled in ClickClose, so
    // switching off and on again before closing leaves it in place.
    m_bPush = m_pPushToggle->getSelectedIndex() == 0;
}

void OptionPopup::ClickHelp(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    ClickSound(sender);
    m_pScene->ShowHelp();
}

void OptionPopup::ClickWithdraw(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    ClickSound(sender);
    if (g_pDataMgr && g_pDataMgr->IsEuCitien()) {
        // The refusal is saved before the change to SCENE_GDPR is requested, and the return below
        // keeps the terms page from opening as well.
        g_pDataMgr->SaveUserDefalutAgree(false);
        if (ZoScene::s_pNowScene) ZoScene::s_pNowScene->ChangeShadowScene(SCENE_GDPR, 0);
        if (SdkBoxMgr::s_pSdkBoxMgr) SdkBoxMgr::s_pSdkBoxMgr->HideHomeBannerAd();
        return;
    }
    host::bridge()->openUrl(Language() == kLanguageKorean ? buildsettings::kTermsUrlKorean
                                                          : buildsettings::kTermsUrl);
}

void OptionPopup::ClickCs(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    ClickSound(sender);
    host::bridge()->openUrl(std::string("mailto:") + buildsettings::kSupportMail + "?subject=[" +
                            buildsettings::kMailSubject + "]");
}

void OptionPopup::ClickCloudSave(engine::Ref* sender) { ClickCloud(sender, true); }
void OptionPopup::ClickCloudLoad(engine::Ref* sender) { ClickCloud(sender, false); }

void OptionPopup::ClickCloud(engine::Ref* sender, bool save) {
    if (ZoScene::s_bChangeScene || m_bBusy) return;
    ClickSound(sender);
    CloudPopup::s_bCloudSave = save;
    SdkBoxMgr* services = SdkBoxMgr::s_pSdkBoxMgr;
    // Leaving before m_bBusy is set keeps the popup closable when there is no service to answer.
    if (!services) return;
    m_bBusy = true;
    m_pScene->ShowLoadingImg();
    // Both directions read the cloud copy first, so the confirmation can show its level.
    m_pScene->StartCloudWait(false);
    if (services->IsSign()) {
        services->loadSave(CloudPopup::kSnapshotName);
    } else {
        // Set before GpgSignIn, so an answer that arrives during the call would already find the
        // request.
        m_iSignRequest = save ? 1 : 2;
        services->GpgSignIn();
    }
}

// Takes the sign-in result and resumes the waiting cloud action. A success with request 1 or 2
// loads the snapshot and leaves m_bBusy set for the load; a failure releases the popup. The
// request is cleared in both cases, so a later sign-in result does not start a second load.
void OptionPopup::GoogleSign(bool signedIn) {
    m_bSignIn = signedIn;
    if (signedIn && SdkBoxMgr::s_pSdkBoxMgr && (m_iSignRequest == 1 || m_iSignRequest == 2)) {
        SdkBoxMgr::s_pSdkBoxMgr->loadSave(CloudPopup::kSnapshotName);
    }
    if (!signedIn) m_bBusy = false;
    m_iSignRequest = 0;
}

void OptionPopup::ClickClose(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene || m_bBusy) return;
    ClickSound(sender);
    m_pScene->HideBgPopupSpr(true);
    m_iSignRequest = 0;
    m_bBusy = false;
    setVisible(false);
    if (!g_pDataMgr) return;

    // A reference, so the assignments below change the data manager's own record before
    // SaveSettingFile is called. With music stored as on, switching it off and on again leaves
    // both values true and causes no write.
    SaveSetting& stored = g_pDataMgr->setting;
    bool changed = false;
    if (m_bBgm != stored.bgm) {
        stored.bgm = m_bBgm;
        changed = true;
    }
    if (m_bFx != stored.fx) {
        stored.fx = m_bFx;
        changed = true;
    }
    if (m_bPush != stored.push) {
        stored.push = m_bPush;
        // Reached when stored.push was on and the switch is now off; turning it on merely stores
        // the flag here.
        if (!m_bPush) host::bridge()->cancelLocalNotification(DataMgr::kNotificationId);
        changed = true;
    }
    if (changed) g_pDataMgr->SaveSettingFile();
}
