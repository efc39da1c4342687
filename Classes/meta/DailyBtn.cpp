/*
 * Shows one of four looks of a reward button and keeps it current with a one-second timer.
 * SetReadyDailyGift is the single place that switches looks: it sets the parts' visibility, the
 * badge's pulse and the timer together. TimeTick writes the remaining time and, once none is left,
 * feeds the data manager's status back into SetReadyDailyGift, which may stop the timer that
 * called it.
 */
#include "meta/DailyBtn.h"

#include <cstdio>

#include "data/DataMgr.h"
#include "engine/core/ActionComposite.h"
#include "engine/core/ActionLook.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "frame/ZoScene.h"

namespace {

constexpr const char* kCountdownKey = "daily_countdown";

}  // namespace

// The parts are built in the ready look and m_eState is preset to match, so a ready status needs
// no further change. All parts must exist before SetReadyDailyGift runs, since it uses them
// without null checks.
DailyBtn* DailyBtn::create(const std::string& image, const ClickCallback& callback, float fontSize) {
    auto* button = new DailyBtn();
    if (!button->init()) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    button->loadTextureNormal(image);
    button->m_eState = DAILY_BUTTON_READY;

    const engine::Size size = button->getContentSize();
    engine::Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    // Images whose path starts with "map" have their parts set off centre: on a 60 by 60 button
    // they sit at (33, 26) instead of (30, 30). The time label is not shifted.
    if (image.compare(0, 3, "map") == 0) centre += engine::Vec2(3.0f, -4.0f);

    button->m_pLight = engine::Sprite::create("popup/d_rotate.png");
    button->m_pLight->setPosition(centre);
    button->m_pLight->runAction(engine::RepeatForever::create(engine::RotateBy::create(4.0f, 360.0f)));
    button->addChild(button->m_pLight);

    button->m_pBox = engine::Scale9Sprite::create("popup/d_box.png");
    button->m_pBox->setPosition(centre);
    button->addChild(button->m_pBox);

    button->m_pAdBadge = engine::Sprite::create("popup/daily_ad.png");
    button->m_pAdBadge->setPosition(centre);
    button->m_pAdBadge->setVisible(false);
    button->addChild(button->m_pAdBadge);

    button->m_pTimeLabel = ZoScene::sCreateLabel("", fontSize);
    button->m_pTimeLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    button->m_pTimeLabel->enableOutline(engine::Color4B(10, 140, 150, 255), 2);
    button->m_pTimeLabel->setPosition(size.width * 0.5f, 9.0f);
    button->addChild(button->m_pTimeLabel);

    if (g_pDataMgr) button->SetReadyDailyGift(g_pDataMgr->GetDailyButtonStatus());
    button->addClickEventListener(callback);
    return button;
}

void DailyBtn::SetReadyDailyGift(int state) {
    if (state == m_eState) return;
    m_eState = state;
    switch (state) {
        case DAILY_BUTTON_READY:
            setEnabled(true);
            m_pLight->setVisible(true);
            m_pBox->setVisible(true);
            m_pBox->setState(engine::Scale9Sprite::State::NORMAL);
            // The pulse is stopped before the badge is hidden, because StopAdReadyAction does
            // nothing for a hidden badge and the pulse would stay attached.
            StopAdReadyAction();
            m_pAdBadge->setVisible(false);
            m_pTimeLabel->setVisible(false);
            StartCountdown(false);
            break;
        case DAILY_BUTTON_USED:
            setEnabled(false);
            m_pLight->setVisible(false);
            m_pBox->setVisible(true);
            m_pBox->setState(engine::Scale9Sprite::State::GRAY);
            StopAdReadyAction();
            m_pAdBadge->setVisible(false);
            m_pTimeLabel->setVisible(true);
            StartCountdown(true);
            break;
        case DAILY_BUTTON_VIDEO:
            setEnabled(true);
            m_pLight->setVisible(true);
            m_pBox->setVisible(false);
            // The badge has to be visible first, or AdReadyAction returns without starting the
            // pulse.
            m_pAdBadge->setVisible(true);
            AdReadyAction();
            m_pTimeLabel->setVisible(false);
            // The label is hidden here, yet the timer runs so that the end of the wait is noticed.
            StartCountdown(true);
            break;
        // Takes DAILY_BUTTON_WAIT and any value outside the enum.
        default:
            setEnabled(true);
            m_pLight->setVisible(false);
            m_pBox->setVisible(false);
            m_pAdBadge->setVisible(true);
            StopAdReadyAction();
            m_pTimeLabel->setVisible(false);
            StartCountdown(true);
            break;
    }
}

void DailyBtn::AdReadyAction() {
    if (!m_pAdBadge->isVisible() || m_pAdBadge->getActionByTag(kTagAdPulse)) return;
    using namespace engine;
    Action* pulse = RepeatForever::create(
        Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.2f, 1.0f), DelayTime::create(0.6f)));
    // The tag goes on the outer repeating action, which is what both pulse methods look up; it
    // keeps a second pulse from stacking on the first.
    pulse->setTag(kTagAdPulse);
    m_pAdBadge->runAction(pulse);
}

void DailyBtn::StopAdReadyAction() {
    if (!m_pAdBadge->isVisible() || !m_pAdBadge->getActionByTag(kTagAdPulse)) return;
    m_pAdBadge->stopActionByTag(kTagAdPulse);
    // Stopping can catch the badge in mid-pulse, at a scale up to 1.2.
    m_pAdBadge->setScale(1.0f);
}

void DailyBtn::StartCountdown(bool on) {
    // Removing the old timer first leaves at most one under the key, whichever look came before.
    unschedule(kCountdownKey);
    if (on) schedule([this](float dt) { TimeTick(dt); }, 1.0f, kCountdownKey);
}

void DailyBtn::TimeTick(float) {
    if (!g_pDataMgr) return;
    const int s = g_pDataMgr->GaetDailyRewardsRemainTime();
    if (s > 0) {
        char text[32];
        // For example, 3725 seconds are shown as 01:02.05.
        std::snprintf(text, sizeof text, "%02d:%02d.%02d", s / 3600, (s % 3600) / 60, s % 60);
        m_pTimeLabel->setString(text);
    } else {
        // If the status still equals the shown state, nothing changes and the timer asks again a
        // second later.
        SetReadyDailyGift(g_pDataMgr->GetDailyButtonStatus());
    }
}
