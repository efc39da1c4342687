// The daily gift: the button's four looks and its countdown, and the popup's nine boxes from the
// pick to the close.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/JsonFile.h"
#include "data/json98.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleSystemQuad.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "frame/ScaleBtn2.h"
#include "meta/DailyBtn.h"
#include "meta/DailyGold.h"
#include "meta/DailyPopup.h"
#include "meta/MapTest.h"
#include "support/UiQuery.h"

namespace {

using metatest::MapTest;

// Follows the daily gift from the map button through the popup and back to the button's next look.
// DataMgr::dailyTime holds the clock second at which the 12-hour wait (43200 s) began, and the
// countdown is worked out from it, so a test sets the scene by moving dailyTime into the past. In
// the popup one pick disables all nine boxes, pays when its coin lands, opens the others in turn
// and then lets the popup close itself. The pick tests read the state at fixed times, so changing
// one play call shifts the checks after it.
constexpr int kWait = 12 * 3600;

class DailyTest : public MapTest {
protected:
    MapScene* map = nullptr;
    void SetUp() override {
        MapTest::SetUp();
        map = openMap(3);
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->m_pDailyBtn, nullptr);
    }
    int64_t now() { return env().clock().unixSeconds(); }
    // The wait started `ago` seconds back.
    void waitStartedAgo(int ago) {
        g_pDataMgr->dailyTime = now() - ago;
        g_pDataMgr->usedDailyByAd = false;
    }
    // Asks the scheduler and not the label, because the countdown also runs in looks that hide the
    // time.
    bool countingDown(DailyBtn* b) { return b->isScheduled("daily_countdown"); }
    int goldOnDisk() {
        settleSaves();
        json98::Json doc;
        // An unreadable file gives -1, which matches none of the amounts expected here, so the
        // comparison fails.
        if (ReadSaveFile(DataMgr::sProgressFilePath(), doc) != eSAVE_LOAD::READ) return -1;
        const json98::Json& read = doc;
        return read["gold"]["ori"].int_value();
    }
    DailyPopup* openPopup() {
        map->ShowDailyPopup();
        play(1.0);  // every box has entered
        return map->m_pDailyPopup;
    }
    int soundsOf(const char* file) { return audio.count(ptest::AudioOp::PlayEffect, file); }
};

struct Look {
    int state;
    // grey is compared only where box is true, and a false pulse also demands a badge scale of 1.
    bool enabled, light, box, grey, badge, pulse, label, countdown;
};

TEST_F(DailyTest, EachStateShowsItsLookAndTheCountdownRunsWhileTheWaitDoes) {
    DailyBtn* b = map->m_pDailyBtn;
    EXPECT_EQ(b->GetState(), DAILY_BUTTON_READY) << "a fresh player has the gift ready";
    // The order matters: VIDEO is entered from USED and from READY, and left for WAIT and for
    // USED, so anything one look leaves behind, such as a running pulse, shows up in the next.
    const Look looks[] = {
        {DAILY_BUTTON_USED, false, false, true, true, false, false, true, true},
        {DAILY_BUTTON_VIDEO, true, true, false, false, true, true, false, true},
        {DAILY_BUTTON_WAIT, true, false, false, false, true, false, false, true},
        {DAILY_BUTTON_READY, true, true, true, false, false, false, false, false},
        {DAILY_BUTTON_VIDEO, true, true, false, false, true, true, false, true},
        {DAILY_BUTTON_USED, false, false, true, true, false, false, true, true},
    };
    for (const Look& l : looks) {
        b->SetReadyDailyGift(l.state);
        play(0.3);
        SCOPED_TRACE(l.state);
        EXPECT_EQ(b->isEnabled(), l.enabled);
        EXPECT_EQ(b->m_pLight->isVisible(), l.light);
        EXPECT_EQ(b->m_pBox->isVisible(), l.box);
        if (l.box) {
            EXPECT_EQ(b->m_pBox->getState() == engine::Scale9Sprite::State::GRAY, l.grey);
        }
        EXPECT_EQ(b->m_pAdBadge->isVisible(), l.badge);
        EXPECT_EQ(b->m_pAdBadge->getActionByTag(DailyBtn::kTagAdPulse) != nullptr, l.pulse);
        // In WAIT the badge stays visible without the pulse, so a scale left over from the
        // animation would be seen.
        if (!l.pulse) {
            EXPECT_FLOAT_EQ(b->m_pAdBadge->getScale(), 1.0f);
        }
        EXPECT_EQ(b->m_pTimeLabel->isVisible(), l.label);
        EXPECT_EQ(countingDown(b), l.countdown);
    }
}

TEST_F(DailyTest, TheCountdownReadsHoursMinutesSecondsAndAtZeroTheGiftIsReady) {
    DailyBtn* b = map->m_pDailyBtn;
    // 11 h 5 min 9 s is 39909 s, so the wait is made to begin 43200 - 39909 = 3291 s ago.
    const int left = 11 * 3600 + 5 * 60 + 9;
    waitStartedAgo(kWait - left);
    b->SetReadyDailyGift(DAILY_BUTTON_USED);
    // Ticking by hand writes the text at once instead of after the first scheduled tick.
    b->TimeTick(1.0f);
    EXPECT_EQ(b->m_pTimeLabel->getString(), "11:05.09");
    play(1.05);
    EXPECT_EQ(b->m_pTimeLabel->getString(), "11:05.08") << "the wall clock moved on one second";

    // With one second left, the next scheduled tick finds the wait over, and the button changes
    // its look without a call from the test.
    waitStartedAgo(kWait - 1);
    play(1.05);
    EXPECT_EQ(b->GetState(), DAILY_BUTTON_READY) << "the button re-evaluates itself";
    EXPECT_TRUE(b->m_pLight->isVisible());
    EXPECT_FALSE(b->m_pTimeLabel->isVisible());
    EXPECT_FALSE(countingDown(b));
}

TEST_F(DailyTest, TheNineBoxesHoldEachAmountOnceOnTheGrid) {
    std::set<std::vector<int>> orders;
    for (int show = 0; show < 4; ++show) {
        env().clock().advanceSeconds(1);  // every show reseeds from the clock
        DailyPopup* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        std::vector<int> amounts;
        for (int k = 0; k < DailyPopup::kBoxes; ++k) {
            DailyGold* box = popup->m_pGolds[k];
            ASSERT_NE(box, nullptr);
            // Boxes fill rows of three, 82 apart both ways: k = 4 is column 1, row 1, at (142,
            // 143), and k = 8 is at (224, 61).
            EXPECT_EQ(box->getPosition(), engine::Vec2(60.0f + 82.0f * (k % 3), 225.0f - 82.0f * (k / 3)));
            EXPECT_FALSE(box->m_pGoldLabel->isVisible()) << "closed boxes hide their amount";
            EXPECT_TRUE(box->m_pBoxBtn->isEnabled());
            amounts.push_back(box->m_iGold);
        }
        // The order is stored before the sort below, which would make all four shows look alike.
        orders.insert(amounts);
        std::sort(amounts.begin(), amounts.end());
        EXPECT_EQ(amounts, (std::vector<int>{200, 300, 400, 500, 600, 700, 800, 1000, 1500}));
        // Closing needs all nine open; force it to build a fresh popup next time.
        popup->m_iOpenCount = DailyPopup::kBoxes;
        popup->ClickClose(nullptr);
        EXPECT_EQ(map->m_pDailyPopup, nullptr);
    }
    EXPECT_GT(orders.size(), 1u) << "the arrangement is random";
}

TEST_F(DailyTest, APickOpensItsBoxPaysOnceOpensTheOthersThenCloses) {
    g_pDataMgr->gold = 100;
    map->m_iGold = map->m_iShowGold = 100;
    DailyPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    DailyGold* picked = popup->m_pGolds[4];
    // Read now because the popup is gone by the last check, which still needs the amount.
    const int amount = picked->m_iGold;
    audio.clearCalls();

    ptest::tap(centre(picked->m_pBoxBtn));
    EXPECT_EQ(soundsOf("sound_ogg/button_click.ogg"), 1);
    EXPECT_TRUE(picked->m_pGoldLabel->isVisible());
    for (DailyGold* box : popup->m_pGolds) EXPECT_FALSE(box->m_pBoxBtn->isEnabled()) << "one pick only";
    ptest::tap(centre(popup->m_pGolds[0]->m_pBoxBtn));
    EXPECT_EQ(soundsOf("sound_ogg/button_click.ogg"), 1) << "other boxes are off";

    play(0.55);
    EXPECT_EQ(picked->m_pBoxBtn->getRendererNormal()->getResourceName(), "popup/gold_box2.png");
    EXPECT_EQ(ptest::findAll<engine::ParticleSystemQuad>(picked).size(), 1u);
    EXPECT_EQ(soundsOf("sound_ogg/gold.ogg"), 1);
    play(0.5);  // 1.05 s: the coin leaves
    EXPECT_TRUE(ptest::findAll<engine::ParticleSystemQuad>(picked).empty());
    EXPECT_FALSE(picked->m_pGoldSpr->isVisible());
    EXPECT_NE(named(map, "daily_coin"), nullptr);
    EXPECT_EQ(g_pDataMgr->gold, 100) << "paid when the coin lands";
    play(0.9);  // 1.95 s
    // The coin left at about 1.05 s and has landed by 1.95 s; the payment, the start of the wait,
    // the save and the reminder are all done by then.
    EXPECT_EQ(g_pDataMgr->gold, 100 + amount);
    EXPECT_EQ(g_pDataMgr->dailyTime, now()) << "a free pick starts the wait";
    EXPECT_EQ(goldOnDisk(), 100 + amount);
    ASSERT_EQ(host.pendingNotifications().count(1), 1u) << "the reminder comes at the wait's end";
    EXPECT_EQ(host.pendingNotifications().at(1).delaySeconds, kWait);

    // Box 0 has its open picture by now and box 1 does not, while all nine amounts already show.
    play(0.2);  // 2.15 s: the others start opening in grid order
    EXPECT_EQ(popup->m_pGolds[0]->m_pBoxBtn->getRendererNormal()->getResourceName(), "popup/gold_box2.png");
    EXPECT_EQ(popup->m_pGolds[1]->m_pBoxBtn->getRendererNormal()->getResourceName(), "popup/gold_box1.png");
    for (DailyGold* box : popup->m_pGolds) EXPECT_TRUE(box->m_pGoldLabel->isVisible());
    ptest::pressBack();
    play(0.1);
    EXPECT_NE(map->m_pDailyPopup, nullptr) << "back does nothing before all nine are open";

    // The steps since the pick add up to 0.55 + 0.5 + 0.9 + 0.2 + 0.1 + 1.25 = 3.5 s.
    play(1.25);  // 3.5 s: the last box counted
    EXPECT_EQ(popup->m_iOpenCount, DailyPopup::kBoxes);
    EXPECT_NE(map->m_pDailyPopup, nullptr);
    play(0.6);  // 4.1 s
    EXPECT_EQ(map->m_pDailyPopup, nullptr) << "the popup closes by itself";
    EXPECT_EQ(map->m_pDailyBtn->GetState(), DAILY_BUTTON_WAIT);
    EXPECT_EQ(g_pDataMgr->gold, 100 + amount) << "given once";
}

TEST_F(DailyTest, BackClosesAtOnceOnceAllNineAreOpen) {
    DailyPopup* popup = openPopup();
    popup->m_pGolds[0]->ClickGold(nullptr);
    // 3.5 s falls between the last box being counted and the popup closing itself; earlier, back
    // is ignored, and later there is no popup left to close.
    play(3.5);
    ASSERT_EQ(popup->m_iOpenCount, DailyPopup::kBoxes);
    ASSERT_NE(map->m_pDailyPopup, nullptr);
    ptest::pressBack();
    EXPECT_EQ(map->m_pDailyPopup, nullptr) << "without the 0.6 s wait";
}

TEST_F(DailyTest, AVideoPickInsideTheWaitKeepsTheWaitsEndAndDisablesTheButton) {
    // One hour in, 11 hours remain, and the video gift must not push that end further out.
    waitStartedAgo(3600);
    const int64_t started = g_pDataMgr->dailyTime;
    map->m_pDailyBtn->SetReadyDailyGift(g_pDataMgr->GetDailyButtonStatus());
    // Reward type 4 makes OnRewardVideo open the daily popup.
    map->m_iRewardType = 4;
    map->OnRewardVideo();
    play(1.0);
    DailyPopup* popup = map->m_pDailyPopup;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    popup->m_pGolds[2]->ClickGold(nullptr);
    play(4.2);
    EXPECT_EQ(map->m_pDailyPopup, nullptr);
    EXPECT_EQ(g_pDataMgr->dailyTime, started);
    EXPECT_EQ(map->m_pDailyBtn->GetState(), DAILY_BUTTON_USED);
    EXPECT_FALSE(map->m_pDailyBtn->isEnabled());
    EXPECT_TRUE(map->m_pDailyBtn->m_pTimeLabel->isVisible());
}

TEST_F(DailyTest, TheMapsDailyButtonOpensTheFreeGiftAndEveryPictureHasASample) {
    // Cleared first so that entries from the launch and the map's opening do not count.
    engine::AssetLog::clear();
    ptest::tap(centre(map->m_pDailyBtn));
    ASSERT_NE(map->m_pDailyPopup, nullptr);
    EXPECT_TRUE(map->m_pDailyPopup->isVisible());
    map->m_pDailyPopup->m_pGolds[0]->ClickGold(nullptr);
    play(2.5);
    EXPECT_EQ(engine::AssetLog::size(), 0u) << engine::AssetLog::describe();
}

}  // namespace
