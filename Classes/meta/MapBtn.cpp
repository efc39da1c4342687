/*
 * Builds a level button by comparing its level with the unlocked one, then adds the number and the
 * mission icon on top. The looping actions of the ring and the gift box start here and need no
 * further calls. Pressing runs a squash guarded by m_bClickAction, which the squash itself clears
 * at its end.
 */
#include "meta/MapBtn.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionInstants.h"
#include "engine/core/ActionLook.h"
#include "engine/core/ActionMove.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"

MapBtn::MapBtn(int level, const engine::MenuCallback& callback) : m_iLevel(level) {
    // There is no separate picture for the pressed state; the squash started in selected() shows
    // the press.
    initWithNormalSprite(engine::Sprite::createWithSpriteFrameName("map_on.png"), nullptr,
                         engine::Sprite::createWithSpriteFrameName("map_off.png"), callback);
    const engine::Size size = getContentSize();
    // Without a data manager level 1 counts as the current level and all higher ones as locked.
    const int unlocked = g_pDataMgr ? g_pDataMgr->unlockLevel : 1;

    if (m_iLevel > unlocked) {
        setEnabled(false);
        SetGoldBox();
    } else if (m_iLevel == unlocked) {
        engine::Sprite* ring = engine::Sprite::createWithSpriteFrameName("map_on_2.png");
        ring->setPosition(size.width * 0.5f, size.height * 0.5f);
        addChild(ring);
        // Half a second shown and half a second hidden, so one blink takes a second.
        ring->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::Show::create(), engine::DelayTime::create(kBlinkSeconds),
                                     engine::Hide::create(), engine::DelayTime::create(kBlinkSeconds))));
        SetGoldBox();
    } else {
        // Stays at no stars when there is no data manager to ask.
        int score = 0;
        int stars = 0;
        if (g_pDataMgr) g_pDataMgr->GetLevelScoreStar(m_iLevel, score, stars);
        SetStarCount(stars);
    }

    m_pLevelLabel = ZoScene::sCreateLevelLabel(std::to_string(m_iLevel), 16.0f);
    m_pLevelLabel->setPosition(size.width * 0.5f, size.height * 0.5f);
    m_pLevelLabel->setTextColor(engine::Color4B(255, 239, 85, 255));
    m_pLevelLabel->enableOutline(engine::Color4B(113, 92, 19, 255), 1);
    addChild(m_pLevelLabel);

    // Large enough for any int: 11 characters of fixed text, up to 11 for the number and the
    // closing zero.
    char icon[32];
    std::snprintf(icon, sizeof icon, "m_icon_%d.png", g_pDataMgr ? g_pDataMgr->GetBtnMission(m_iLevel) : 0);
    engine::Sprite* mission = engine::Sprite::createWithSpriteFrameName(icon);
    mission->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    mission->setPosition(2.0f, size.height - 2.0f);
    addChild(mission);
}

void MapBtn::selected() {
    engine::MenuItemSprite::selected();
    ClickAction();
}

void MapBtn::unselected() { engine::MenuItemSprite::unselected(); }

void MapBtn::SetGoldBox() {
    // A gold amount below 1 means that the level has no box.
    if (!g_pDataMgr || g_pDataMgr->GetBoxDataGold(m_iLevel) < 1) return;
    const engine::Size size = getContentSize();
    engine::Sprite* box = engine::Sprite::create("popup/gold_box1.png");
    box->setScale(0.8f);
    box->setPosition(size.width * 0.5f + 5.0f, size.height * 0.5f + 5.0f);
    // Order 1 keeps the box above the number and the mission icon, which are added later at order
    // 0.
    addChild(box, 1);
    // One second down by 8 while flattening to 0.72, one second back up to 0.8. The two moves
    // cancel out, so the box does not drift however long it loops.
    box->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(1.0f, 0.8f, 0.72f),
                              engine::MoveBy::create(1.0f, engine::Vec2(0.0f, -8.0f))),
        engine::Spawn::create(engine::ScaleTo::create(1.0f, 0.8f, 0.8f),
                              engine::MoveBy::create(1.0f, engine::Vec2(0.0f, 8.0f))))));
}

void MapBtn::SetStarCount(int stars) {
    stars = std::min(std::max(stars, 0), kMaxStars);
    for (int i = 0; i < stars; ++i) {
        engine::Sprite* star = engine::Sprite::createWithSpriteFrameName("map_star.png");
        // The stars stand at x 15, 32 and 49, with the middle one 4 lower.
        star->setPosition(15.0f + 17.0f * float(i), i == 1 ? 12.0f : 16.0f);
        addChild(star);
    }
}

void MapBtn::ClickAction() {
    // A second squash over a running one would have both actions set the scale at once. The
    // sequence takes 0.4 seconds, ends at scale 1 and then lets the next press through.
    if (m_bClickAction) return;
    m_bClickAction = true;
    runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 0.9f, 1.1f), engine::ScaleTo::create(0.2f, 1.1f, 0.9f),
        engine::ScaleTo::create(0.1f, 1.0f), engine::CallFunc::create([this] { EndClickAction(); })));
}
