// The meta screens' smaller popups: the message popup by kind, the help pages' layout, the gold
// popup with its free-gold video, the game-services popup and the cloud confirmation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/ZoDataBase.h"
#include "engine/ui/AssetLog.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "frame/ScaleBtn2.h"
#include "frame/ScreenGlobals.h"
#include "frame/TextFormat.h"
#include "meta/MapPopups.h"
#include "meta/MapTest.h"
#include "meta/MessagePopup.h"
#include "meta/ShopPopup.h"
#include "services/SdkBoxMgr.h"
#include "support/UiQuery.h"

namespace {

using engine::Vec2;
using metatest::MapTest;

// Drives the map screen's small popups with taps, back presses and stepped time, then compares
// what they show with the data manager's strings and gold. SetUp opens one map scene, and the
// fixture's tests reach their popups through its members. message() shows the message popup and
// lets its opening play before handing it back; title() and body() read that same popup's labels,
// so they need a message shown first. The rounding test needs no map and stands outside the
// fixture.
class PopupsTest : public MapTest {
protected:
    MapScene* map = nullptr;
    void SetUp() override {
        MapTest::SetUp();
        map = openMap(3);
        // A fatal failure in SetUp makes the framework skip the test body, so the tests use map
        // without checking it again.
        ASSERT_NE(map, nullptr);
    }
    // The amount matters to the gold message, kind 1; the other kinds are shown with 0. Time is
    // stepped before the return so that the caller can tap OK straight away.
    MessagePopup* message(int kind, int amount = 0) {
        map->ShowMessagePopup(kind, amount, 7);
        play(0.6);
        return map->m_pMessagePopup;
    }
    std::string title() { return map->m_pMessagePopup->m_pTitleLabel->getString(); }
    std::string body() { return map->m_pMessagePopup->m_pBodyLabel->getString(); }
    static std::string Short(int id) { return g_pDataMgr->GetShortString(id); }
    static std::string Long(int id) { return g_pDataMgr->GetLongString(id); }
};

TEST_F(PopupsTest, EachMessageKindShowsItsTextsAndAnUnknownKindKeepsTheLast) {
    // Each row gives a kind, its short-string id for the title and its long-string id for the
    // body. Kind 4 has to stay last: the unknown kind below is expected to keep body 43.
    struct {
        int kind, title, body;
    } kinds[] = {{2, 39, 41}, {3, 39, 42}, {5, 39, 44}, {4, 39, 43}};
    for (const auto& k : kinds) {
        MessagePopup* popup = message(k.kind);
        SCOPED_TRACE(k.kind);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(title(), Short(k.title));
        EXPECT_EQ(body(), Long(k.body));
        EXPECT_FALSE(popup->m_pGoldSpr->isVisible());
        ptest::tap(centre(popup->m_pOkBtn));
        EXPECT_FALSE(popup->isVisible()) << "OK closes";
    }
    message(9);
    // All four kinds share title 39, so this holds whichever came last; the body check is the one
    // that tells the rows apart.
    EXPECT_EQ(title(), Short(39));
    EXPECT_EQ(body(), Long(43)) << "the texts shown last";
    EXPECT_TRUE(map->m_pMessagePopup->m_pOkBtn->isEnabled()) << "every show enables OK again";
    ptest::pressBack();
    EXPECT_FALSE(map->m_pMessagePopup->isVisible());
}

TEST_F(PopupsTest, ApplyingACloudCopyThatIsNotThereClosesInsteadOfLockingTheGame) {
    MessagePopup* popup = message(4);
    ptest::tap(centre(popup->m_pOkBtn));
    EXPECT_FALSE(popup->isVisible());
    // A raised flag would mean a scene change had begun, and with no copy to apply nothing would
    // follow it.
    EXPECT_FALSE(ZoScene::s_bChangeScene);
    // Showing another kind on the same popup must give a working OK button, whatever the tap above
    // did to it.
    map->ShowMessagePopup(2, 0, 0);
    EXPECT_TRUE(popup->m_pOkBtn->isEnabled());
}

TEST_F(PopupsTest, GoldMessageCreditsWhenShownAndFliesItsCoinOnOk) {
    g_pDataMgr->gold = 500;
    // The record, the map's gold and the gold on display all start at 500, so an 800 further down
    // can come only from the 300 of this message.
    map->m_iGold = map->m_iShowGold = 500;
    MessagePopup* popup = message(1, 300);
    EXPECT_EQ(g_pDataMgr->gold, 800) << "credited when shown";
    EXPECT_EQ(body(), FormatFirstInt(g_pDataMgr->GetLongString(40), 300));
    // The line above would also hold if the string had no place for a number, since both sides
    // would then lack it. This one proves the amount is really shown.
    EXPECT_NE(body().find("300"), std::string::npos) << body();
    EXPECT_TRUE(popup->m_pGoldSpr->isVisible());
    ptest::pressBack();
    EXPECT_TRUE(popup->isVisible()) << "back does nothing while busy";
    // Unlike the other kinds, OK does not close the popup at once: it launches the coin, and the
    // popup stays up until the coin has landed.
    ptest::tap(centre(popup->m_pOkBtn));
    EXPECT_NE(named(map, "message_coin"), nullptr);
    EXPECT_TRUE(popup->isVisible());
    play(1.5);
    EXPECT_EQ(named(map, "message_coin"), nullptr);
    EXPECT_EQ(map->m_iShowGold, 800) << "the shown gold counts up once";
    // The credit came with the show, so the landing coin may only move the display. Paying again
    // would give 800 + 300 = 1100.
    EXPECT_EQ(g_pDataMgr->gold, 800) << "paid once";
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(popup->IsBusy());
}

TEST_F(PopupsTest, TheHelpPagesStackTheirRecordsDownFromTheTop) {
    map->ClickOption(nullptr);
    map->ShowHelp();
    HelpView* help = map->m_pHelpView;
    ASSERT_NE(help, nullptr);
    engine::Node* pages = help->m_pContainer;
    // Walk the table by the rules and find each element where it belongs.
    float cursor = 60.0f;
    // Index of the next child to compare. Each record takes one child, in table order.
    size_t child = 0;
    const std::vector<engine::Node*>& children = pages->getChildren();
    for (const auto& entry : g_pDataMgr->helpTable->GetRecords()) {
        const stHelp record(entry.second);
        ASSERT_LT(child, children.size());
        engine::Node* node = children[child++];
        // Kind 1 is a picture whose value goes into the file name, so 3 gives help/help_03.png.
        // Any other kind is text, and its value is a long-string id.
        if (record.Kind() == 1) {
            auto* image = dynamic_cast<engine::Sprite*>(node);
            ASSERT_NE(image, nullptr);
            char name[32];
            std::snprintf(name, sizeof name, "help/help_%02d.png", record.Value());
            EXPECT_EQ(image->getResourceName(), name);
            EXPECT_EQ(image->getPosition(), Vec2(160.0f, -cursor));
            // With the anchor at the top centre, the picture's y is its top edge, which is why the
            // cursor is used as it is. The cursor counts downwards and y upwards, hence the minus
            // sign.
            EXPECT_EQ(image->getAnchorPoint(), Vec2(0.5f, 1.0f));
            cursor += image->getContentSize().height;
        } else {
            auto* label = dynamic_cast<engine::Label*>(node);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), Long(record.Value()));
            // Text is placed half its height below the cursor. A text 40 high at cursor 60 sits at
            // y -80 and moves the cursor on to 100.
            EXPECT_EQ(label->getPosition(), Vec2(160.0f, -cursor - record.TextHeight() / 2));
            EXPECT_EQ(label->getDimensions(), engine::Size(240.0f, static_cast<float>(record.TextHeight())));
            cursor += record.TextHeight();
        }
        // The gap follows the last record too, so it is part of the container height checked
        // below.
        cursor += record.Gap();
    }
    // The check inside the loop catches too few children, this one catches extra ones.
    EXPECT_EQ(child, children.size());
    // The container is at least as high as the window, as the empty table shows below. Its height
    // equals the cursor only when the pages are longer than that.
    ASSERT_GT(cursor, g_WinSize.height) << "the sample pages are longer than the window";
    EXPECT_EQ(help->getContainerSize(), engine::Size(320.0f, cursor));
    EXPECT_EQ(named(help, "back")->getParent(), help) << "the back button does not scroll";
    EXPECT_EQ(named(help, "back")->getPosition(), Vec2(25.0f, g_iSafeBottomY + 25.0f));

    // A table of nothing still fills the window.
    g_pDataMgr->helpTable.reset();
    // Built directly, because the map's own help view was filled while the table still existed.
    auto* empty = new HelpView(map);
    EXPECT_EQ(empty->getContainerSize(), engine::Size(320.0f, g_WinSize.height));
    EXPECT_TRUE(empty->m_pContainer->getChildren().empty());
    // This view was never added to a parent, so the reference from its creation has to be given up
    // here.
    empty->release();
}

TEST(HelpContainer, RoundsItsYHalfAwayFromZero) {
    HelpContainerNode node(nullptr);
    node.init();
    // The negative half is the telling case: floor(y + 0.5) would turn -10.5 into -10, while
    // rounding away from zero gives -11.
    const float cases[][2] = {{10.5f, 11.0f}, {-10.5f, -11.0f}, {10.4f, 10.0f}, {-0.4f, 0.0f}, {3.0f, 3.0f}};
    for (const auto& c : cases) {
        node.setPosition(1.25f, c[0]);
        EXPECT_EQ(node.getPosition().y, c[1]) << c[0];
        // Only y is rounded; x keeps its fraction.
        EXPECT_EQ(node.getPosition().x, 1.25f);
    }
}

TEST_F(PopupsTest, TheGoldPopupOffersOneFreeGoldVideoPerMapVisit) {
    map->ClickShop(map);
    ShopPopup* shop = map->m_pShopPopup;
    ASSERT_NE(shop, nullptr);
    play(0.6);
    EXPECT_TRUE(shop->m_pRewardBar->isVisible());
    EXPECT_TRUE(shop->m_pRewardBtn->isEnabled());
    EXPECT_EQ(shop->m_pGoldLabel->getString(), g_pDataMgr->ConvertMoneyString(g_pDataMgr->GetGold()));

    g_pDataMgr->gold = 1000;
    map->m_iGold = map->m_iShowGold = 1000;
    ptest::tap(centre(shop->m_pRewardBtn));
    // The tap only notes the reward on the map. The amount is paid later, when the coins fly.
    EXPECT_EQ(map->m_iRewardGold, 200);
    EXPECT_EQ(map->m_iRewardType, 2);
    EXPECT_EQ(g_pDataMgr->gold, 1000) << "nothing is granted before the video is watched";

    // The video is watched and closes: the coins fly to this popup's counter and the bar goes.
    map->OnRewardVideo();
    map->StartBezierCoin();
    EXPECT_FALSE(shop->m_pRewardBar->isVisible());
    EXPECT_FALSE(shop->m_pRewardBtn->isEnabled());
    // The button is checked apart from its bar, since hiding the bar alone would not show that the
    // button is off.
    EXPECT_EQ(shop->m_pRewardBtn->getOpacity(), 0);
    play(2.0);
    // 1000 + 200, paid once although two calls took part in the reward.
    EXPECT_EQ(g_pDataMgr->gold, 1200);
    EXPECT_EQ(shop->m_pGoldLabel->getString(), g_pDataMgr->ConvertMoneyString(1200)) << "the counter follows";

    ptest::pressBack();
    EXPECT_FALSE(shop->isVisible());
    map->ClickShop(nullptr);
    play(0.6);
    EXPECT_FALSE(shop->m_pRewardBar->isVisible()) << "the bar stays gone for the visit";
}

TEST_F(PopupsTest, TheGameServicesPopupTitlesItsSignButtonBySignInState) {
    map->ClickGameCenter(nullptr);
    GamecenterPopup* popup = map->m_pGamecenterPopup;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->m_pSignBtn->getTitleText(), Short(4));
    popup->m_iSignRequest = 1;
    // The popup already shows the signed-out title, so this reports no change and request 1 must
    // survive it.
    popup->GoogleSign(false);
    EXPECT_EQ(popup->m_iSignRequest, 1) << "an unchanged state keeps a pending request";
    // A real change swaps the title and uses up the pending request.
    popup->GoogleSign(true);
    EXPECT_EQ(popup->m_pSignBtn->getTitleText(), Short(5));
    EXPECT_EQ(popup->m_iSignRequest, 0);
    popup->m_iSignRequest = 2;
    popup->ClickClose(nullptr);
    map->ClickGameCenter(nullptr);
    EXPECT_EQ(popup->m_iSignRequest, 0) << "reopening clears a request left over";
    // Signed out, a screen asked for waits for the sign-in.
    ASSERT_NE(SdkBoxMgr::s_pSdkBoxMgr, nullptr);
    // Both sides are put in the signed-out state: the manager's flag here and the popup's own
    // state in the next call.
    SdkBoxMgr::s_pSdkBoxMgr->signedIn = false;
    popup->GoogleSign(false);
    popup->ClickAchievement(nullptr);
    EXPECT_EQ(popup->m_iSignRequest, 1);
    // The later click replaces the earlier request, so only one screen waits at a time.
    popup->ClickLeaderboard(nullptr);
    EXPECT_EQ(popup->m_iSignRequest, 2);
}

TEST_F(PopupsTest, TheCloudConfirmationShowsTheDeviceLevelAndTheWayTheProgressGoes) {
    g_pDataMgr->unlockLevel = 52;
    for (bool save : {true, false}) {
        // The direction is a static and has to be set before the popup is made. Back drops the
        // popup, so the second pass builds a new one with the other direction.
        CloudPopup::s_bCloudSave = save;
        map->ClickOption(nullptr);
        map->ShowCloudLoadPopup();
        CloudPopup* popup = map->m_pCloudPopup;
        ASSERT_NE(popup, nullptr);
        SCOPED_TRACE(save);
        EXPECT_FALSE(map->m_pOptionPopup->isVisible());
        EXPECT_EQ(popup->m_pArrow->isFlippedX(), !save);
        EXPECT_NE(named(popup, save ? "cloud_save" : "cloud_load"), nullptr);
        EXPECT_EQ(named(popup, save ? "cloud_load" : "cloud_save"), nullptr);
        auto* text = dynamic_cast<engine::Label*>(named(popup, "message"));
        ASSERT_NE(text, nullptr);
        // These are string ids; the 52 here has nothing to do with the unlock level 52 set above.
        EXPECT_EQ(text->getString(), Long(save ? 51 : 52));
        // Both badges hold a child called "level", so the badge is looked up first and the label
        // inside it.
        auto* device = dynamic_cast<engine::Label*>(named(named(popup, "device_level"), "level"));
        auto* cloud = dynamic_cast<engine::Label*>(named(named(popup, "cloud_level"), "level"));
        EXPECT_EQ(device->getString(), "Lv.52");
        EXPECT_EQ(cloud->getString(), "Lv.0") << "no cloud copy read";
        ptest::pressBack();
        EXPECT_EQ(map->m_pCloudPopup, nullptr) << "back closes the confirmation first";
        EXPECT_TRUE(map->m_pOptionPopup->isVisible());
        ptest::pressBack();
        EXPECT_FALSE(map->m_pOptionPopup->isVisible());
    }
}

TEST_F(PopupsTest, EveryPictureOfThesePopupsHasASample) {
    // Cleared after the map has opened, so only pictures asked for by the popups below can count.
    engine::AssetLog::clear();
    map->ClickShop(nullptr);
    map->ClickGameCenter(nullptr);
    // Kind 1 is used because it is the one that shows the gold picture.
    map->ShowMessagePopup(1, 100, 0);
    map->ShowCloudLoadPopup();
    play(0.6);
    EXPECT_EQ(engine::AssetLog::size(), 0u) << engine::AssetLog::describe();
}

}  // namespace
