/*
 * Lays out the title screen when the entering transition ends and starts its music, which onExit
 * stops again. Both ways on, the play button and the back key, go through ZoScene: one asks for a
 * scene change, the other opens the quit popup.
 */
#include "frame/MainScene.h"

#include "engine/core/Director.h"
#include "engine/ui/Sprite.h"
#include "frame/AniSprite.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoSound.h"

MainScene::MainScene(int type, int argument) : ZoScene(type, argument) {}

void MainScene::onEnterTransitionDidFinish() {
    ZoScene::onEnterTransitionDidFinish();
    engine::Sprite* background = engine::Sprite::create("bg/bg_title.png");
    background->setPosition(g_WinCenter);
    addChild(background);

    auto* logo = new AniSprite("bg/title_logo.png", false);
    logo->setPosition(g_WinCenter.x, g_WinCenter.y + 140.0f);
    logo->SetOriScale(2.0f, 2.0f);
    addChild(logo);
    // The scene's child list now holds the logo, so the reference from new is given up.
    logo->release();

    ScaleBtn2* play = ScaleBtn2::create(
        nullptr, "popup/btn_play.png", [this](engine::Ref* sender) { ClickPlay(sender); }, true, 24.0f);
    play->setName("play");
    play->setPosition(g_WinCenter.x, g_WinCenter.y - 160.0f);
    addChild(play);

    StartOpeningVignette();
    if (g_pSound) g_pSound->PlayBGList(0);
}

void MainScene::onExit() {
    if (g_pSound) g_pSound->StopBG();
    ZoScene::onExit();
    engine::Director::getInstance()->purgeCachedData();
}

int MainScene::keyBackClicked() {
    // The base class gets the key first; only its result 1 leads to the quit popup, and any other
    // result is returned as 0.
    if (ZoScene::keyBackClicked() != 1) return 0;
    ShowQuitPopup();
    return 1;
}

void MainScene::ClickPlay(engine::Ref*) {
    // A second tap during the change must not request another one.
    if (s_bChangeScene) return;
    ChangeShadowScene(SCENE_MAP, 0);
}
