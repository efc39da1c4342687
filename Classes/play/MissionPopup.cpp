/*
 * Moves the goal banner across the screen as one chain of actions on the sprite itself. OpenReady
 * adds the goal text and mission icons as children, so they travel with it, and then starts the
 * chain in InAction. The touch handler set by the constructor can cut that chain short through
 * SkipAction. Either way the last step is the scene's HideMissionPopup.
 */
#include "play/MissionPopup.h"

#include <algorithm>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionMove.h"
#include "engine/ui/Label.h"
#include "frame/PopupTouch.h"
#include "frame/ScreenGlobals.h"
#include "frame/ZoScene.h"
#include "frame/ZoSound.h"
#include "play/GameScene.h"
#include "play/PlayUi.h"
#include "puzzle/Mission.h"

namespace {

constexpr float kOffRight = 330.0f;
constexpr float kOffLeft = -330.0f;
constexpr int kGoalTextFirst = 10;

}  // namespace

MissionPopup::MissionPopup(GameScene* owner) : scene(owner) {
    initWithFile("popup/bg_mission.png");
    setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    setPosition(kOffRight, g_WinCenter.y);
    popuptouch::SwallowWhileShown(this, [this] {
        if (!ZoScene::s_bChangeScene) SkipAction();
    });
}

void MissionPopup::OpenReady(Mission* mission) {
    const int kind = g_pDataMgr ? g_pDataMgr->GetBtnMission(playui::PlayLevel()) : 0;
    engine::Label* goal =
        playui::CreateText(playui::LongText(kGoalTextFirst + kind), 16.0f, engine::Size(320.0f, 40.0f));
    goal->setName("goal");
    goal->enableOutline(engine::Color4B(134, 105, 19, 255), 1);
    goal->setPosition(160.0f, 70.0f);
    addChild(goal);
    const int n = mission ? std::min(mission->count, Mission::kMaxGoals) : 0;
    for (int i = 0; i < n; ++i) {
        const char* file = g_pDataMgr
                               ? g_pDataMgr->GetMissionSpriteFileName(mission->kind[i], mission->image[i])
                               : "unknownp.png";
        engine::Sprite* icon = engine::Sprite::create(file);
        icon->setName("mission");
        // Icons stand 60 apart around x 160, the text's centre: two give 130 and 190, three give
        // 100, 160 and 220.
        icon->setPosition(sIconX(i, n), 34.0f);
        addChild(icon);
    }
    InAction();
}

void MissionPopup::InAction() {
    const float y = g_WinCenter.y;
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::CallFunc::create([] { playui::PlaySfx(SOUND_POPUP); }),
        engine::EaseBackOut::create(engine::MoveTo::create(0.4f, engine::Vec2(0.0f, y))),
        engine::DelayTime::create(2.0f), engine::MoveTo::create(0.2f, engine::Vec2(kOffLeft, y)),
        engine::CallFunc::create([this] { scene->HideMissionPopup(); })));
}

void MissionPopup::SkipAction() {
    // A second tap during the slide out must not restart its wait and put off HideMissionPopup.
    if (leaving) return;
    leaving = true;
    // Drops InAction's chain with its own HideMissionPopup call, so that call does not come as
    // well and two moves do not pull at the banner.
    stopAllActions();
    const float y = g_WinCenter.y;
    runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                       engine::MoveTo::create(0.2f, engine::Vec2(kOffLeft, y)),
                                       engine::CallFunc::create([this] { scene->HideMissionPopup(); })));
}
