/*
 * Runs the pause menu and turns each choice into a code for the scene. StartShow copies the music
 * and effects settings into musicOn and effectsOn and sets the toggles from them; a switch then
 * changes the copy and the sound layer. Close hides the popup, lets SaveFile write changed copies
 * back to the settings, and hands the code to HidePausePopup. Clicks and StartShow do nothing
 * while a scene change is under way.
 */
#include "play/PausePopup.h"

#include <cstdio>

#include "data/DataMgr.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Sprite.h"
#include "frame/PopupTouch.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/GameScene.h"
#include "play/PlayUi.h"
#include "services/SdkBoxMgr.h"

namespace {

constexpr int kCodeResume = 0;
constexpr int kCodeRetry = 1;
constexpr int kCodeMap = 2;

// One state of a switch: the option button with its icon at the centre.
engine::MenuItem* SwitchItem(const char* icon) {
    auto face = [icon] {
        engine::Sprite* button = engine::Sprite::create("popup/btn_option.png");
        engine::Sprite* mark = engine::Sprite::create(icon);
        mark->setPosition(button->getContentSize().width * 0.5f, button->getContentSize().height * 0.5f);
        button->addChild(mark);
        return button;
    };
    // face runs twice because the normal and the selected look each need a sprite node of their
    // own.
    return engine::MenuItemSprite::create(face(), face());
}

ScaleBtn2* AddButton(engine::Node* parent, int title, const char* image, float y,
                     const ScaleBtn2::ClickCallback& click) {
    ScaleBtn2* button = ScaleBtn2::create(playui::ShortText(title), image, click, true, 16.0f);
    button->setPosition(parent->getContentSize().width * 0.5f, y);
    parent->addChild(button);
    return button;
}

}  // namespace

PausePopup::PausePopup(GameScene* owner) : scene(owner) {
    init();
    setPosition(g_WinCenter);
    background = playui::CreatePanelBackground(this, "popup/bg_popup_b.png", engine::Size(250.0f, 304.0f));

    // The item order is a rule for StartShow and the click methods: index 0 is on, index 1 is off.
    musicToggle = engine::MenuItemToggle::createWithCallback(
        [this](engine::Ref* sender) { ClickBgm(sender); },
        {SwitchItem("popup/bgm_on.png"), SwitchItem("popup/bgm_off.png")});
    musicToggle->setName("music");
    musicToggle->setPosition(89.0f, 275.0f);
    effectsToggle = engine::MenuItemToggle::createWithCallback(
        [this](engine::Ref* sender) { ClickFx(sender); },
        {SwitchItem("popup/fx_on.png"), SwitchItem("popup/fx_off.png")});
    effectsToggle->setName("effects");
    effectsToggle->setPosition(191.0f, 275.0f);
    engine::Menu* menu = engine::Menu::create({musicToggle, effectsToggle});
    menu->setPosition(engine::Vec2::ZERO);
    background->addChild(menu);

    quitButton =
        AddButton(background, 24, "popup/btn_exit.png", 206.0f, [this](engine::Ref* s) { ClickQuit(s); });
    quitButton->setName("quit");
    retryButton =
        AddButton(background, 36, "popup/btn_popup.png", 137.0f, [this](engine::Ref* s) { ClickRetry(s); });
    retryButton->setName("retry");
    resumeButton =
        AddButton(background, 25, "popup/btn_popup.png", 68.0f, [this](engine::Ref* s) { ClickResume(s); });
    resumeButton->setName("resume");

    popuptouch::SwallowWhileShown(this);
    setVisible(false);
}

void PausePopup::StartShow(bool withSound) {
    if (ZoScene::s_bChangeScene) return;
    setVisible(true);
    setScale(0.0f);
    if (withSound) playui::PlaySfx(SOUND_POPUP);
    // Read at each opening; without a data manager the popup keeps its last values, both on at
    // first.
    if (g_pDataMgr) {
        musicOn = g_pDataMgr->setting.bgm;
        effectsOn = g_pDataMgr->setting.fx;
    }
    musicToggle->setSelectedIndex(musicOn ? 0 : 1);
    effectsToggle->setSelectedIndex(effectsOn ? 0 : 1);
    playui::PopIn(this);
}

void PausePopup::ClickBgm(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    // Read from the toggle, not inverted, so the copy cannot drift from what is shown.
    musicOn = musicToggle->getSelectedIndex() == 0;
    if (g_pSound) g_pSound->OnOffBG(musicOn);
    if (sender) playui::PlaySfx(SOUND_BUTTON_CLICK);
}

void PausePopup::ClickFx(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    effectsOn = effectsToggle->getSelectedIndex() == 0;
    // Comes before the click sound, so that switching effects on is already heard.
    if (g_pSound) g_pSound->OnOff(effectsOn);
    // The sound layer drops the click when effects are now off.
    if (sender) playui::PlaySfx(SOUND_BUTTON_CLICK);
}

void PausePopup::SaveFile() {
    if (!g_pDataMgr) return;
    SaveSetting& setting = g_pDataMgr->setting;
    // Music switched off and on again in one pause ends equal to the setting, so the file is not
    // written.
    bool changed = false;
    if (musicOn != setting.bgm) {
        setting.bgm = musicOn;
        changed = true;
    }
    if (effectsOn != setting.fx) {
        setting.fx = effectsOn;
        changed = true;
    }
    if (changed) g_pDataMgr->SaveSettingFile();
}

void PausePopup::LogLevelFail() {
    if (!SdkBoxMgr::s_pSdkBoxMgr) return;
    char name[32];
    // Level 12 gives fail_0012 and level 12345 gives fail_12345: four digits are a minimum width,
    // and 32 bytes hold any int.
    std::snprintf(name, sizeof name, "fail_%04d", playui::PlayLevel());
    SdkBoxMgr::s_pSdkBoxMgr->FirebaseLogEvent("level_fail", {{"level_name", name}});
}

void PausePopup::Close(int code) {
    setVisible(false);
    // The settings are stored before the scene acts on the code, since that may be a retry or the
    // way to the map.
    SaveFile();
    scene->HidePausePopup(code);
}

void PausePopup::ClickQuit(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    if (sender) playui::PlaySfx(SOUND_BUTTON_CLICK);
    LogLevelFail();
    // Checked again after the sound and the log; if a scene change has begun by now, no code is
    // sent and the popup stays open.
    if (ZoScene::s_bChangeScene) return;
    Close(kCodeMap);
}

void PausePopup::ClickRetry(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    if (sender) playui::PlaySfx(SOUND_PLAY_CLICK);
    LogLevelFail();
    if (ZoScene::s_bChangeScene) return;
    Close(kCodeRetry);
}

void PausePopup::ClickResume(engine::Ref* sender) {
    if (ZoScene::s_bChangeScene) return;
    if (sender) playui::PlaySfx(SOUND_PLAY_CLICK);
    if (ZoScene::s_bChangeScene) return;
    Close(kCodeResume);
}

void PausePopup::CloseType(int code) {
    if (ZoScene::s_bChangeScene) return;
    // Unlike the clicks this plays no sound and logs nothing, whatever the code.
    Close(code);
}
