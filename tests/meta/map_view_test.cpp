// The map view: layout arithmetic, the start position, culling, button looks and tap versus scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/Menu.h"
#include "engine/ui/Sprite.h"
#include "meta/MapTest.h"
#include "play/GameScene.h"
#include "support/UiQuery.h"

namespace {

using engine::Vec2;
using metatest::MapTest;

TEST(MapLayout, RowsBannerStartAndWindowFollowTheListGeometry) {
    // Rows 58 points high, 78 apart: a view needs every row that can show a part of itself.
    const struct {
        float height;
        int rows;
    } show[] = {{313, 6}, {312, 5}, {390, 6}, {390.7f, 6}, {391, 7}, {78, 2}, {77, 2}};
    for (const auto& c : show) EXPECT_EQ(MapLayout::ShowCount(c.height), c.rows) << c.height;

    // The banner is the top row below level 9, else right above the row of the unlocked level.
    const struct {
        int unlocked;
        int row;
    } banner[] = {{1, 0},  {8, 0},  {9, 2},     {12, 2},    {13, 3},
                  {16, 3}, {17, 4}, {840, 209}, {841, 209}, {5000, 209}};
    for (const auto& c : banner) EXPECT_EQ(MapLayout::BannerRow(c.unlocked), c.row) << c.unlocked;

    // The banner row starts 20 points below the view's top; the last row never rises above the
    // bottom edge (211 rows of 78 points).
    EXPECT_FLOAT_EQ(MapLayout::StartY(313, 0), 313);
    EXPECT_FLOAT_EQ(MapLayout::StartY(313, 2), 313 + 156);
    EXPECT_FLOAT_EQ(MapLayout::StartY(313, 209), 16458);
    EXPECT_FLOAT_EQ(MapLayout::StartY(400, 208), 16458) << "400 + 78 x 208 = 16624 is past the end";

    // The first row of the window: a row leaves it once its lower touch band is above the top.
    const struct {
        int scrolled;
        int first;
    } window[] = {{-40, 0}, {0, 0}, {87, 0}, {88, 1}, {165, 1}, {166, 2}, {16145, 206}};
    for (const auto& c : window)
        EXPECT_EQ(MapLayout::FirstShownRow(313 + c.scrolled, 313), c.first) << c.scrolled;
}

class MapViewTest : public MapTest {};

TEST_F(MapViewTest, OpensWithTheUnlockedLevelRightBelowTheBanner) {
    const struct {
        int unlocked;
        int bannerRow;
        int firstLevelBelow;  // first button of the row below the banner
        int rowsAbove;        // rows scrolled above the view's top
    } cases[] = {{1, 0, 1, 0}, {9, 2, 9, 2}, {840, 209, 837, 209}, {1000, 209, 837, 209}};
    for (const auto& c : cases) {
        SCOPED_TRACE("unlocked level " + std::to_string(c.unlocked));
        MapScene* map = openMap(c.unlocked);
        ASSERT_NE(map, nullptr);
        MapView* view = map->m_pMapView;
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->m_iNodeCount, 211);
        EXPECT_EQ(view->m_pMapNodes[c.bannerRow]->m_pMenu, nullptr) << "the banner row has no buttons";
        ASSERT_NE(ptest::findByImage(view->m_pMapNodes[c.bannerRow], "map/bg_banner.png"), nullptr);
        MapBtn* below = button(view, c.firstLevelBelow);
        ASSERT_NE(below, nullptr);
        EXPECT_EQ(below->getParent()->getParent(), view->m_pMapNodes[c.bannerRow + 1]);

        // 211 rows of 78 points plus the 20 above the first; the start is rounded to a point.
        const float height = view->m_fViewHeight;
        const float expected = std::min(float(int(height + 0.5f)) + 78.0f * float(c.rowsAbove), 16458.0f);
        EXPECT_FLOAT_EQ(view->getContentOffset().y, expected);
        EXPECT_FLOAT_EQ(view->getContainerSize().height, 78.0f * 211 + 20);

        // The unlocked level's button is on screen, inside the view.
        MapBtn* current = button(view, std::min(c.unlocked, 840));
        ASSERT_NE(current, nullptr);
        EXPECT_TRUE(ptest::isEffectivelyVisible(current));
        const Vec2 at = centre(current);
        const Vec2 origin = view->convertToWorldSpace(Vec2::ZERO);
        EXPECT_GT(at.y, origin.y);
        EXPECT_LT(at.y, origin.y + height);
    }
}

TEST_F(MapViewTest, OnlyTheRowsOfTheWindowAreVisibleWhereverTheListStands) {
    MapScene* map = openMap(1);
    ASSERT_NE(map, nullptr);
    MapView* view = map->m_pMapView;
    const int h = int(view->m_fViewHeight);
    const int show = view->m_iShowCount;
    EXPECT_EQ(visibleRows(view), range(0, show));
    const struct {
        float y;
        int first;
    } cases[] = {
        {float(h + 87), 0},
        {float(h + 88), 1},
        {float(h + 88 + 78), 2},
        {9000.4f, (9000 - h - 10) / 78},
        {16458, (16458 - h - 10) / 78},
        {float(h - 31), 0},
        {float(h + 500), (500 - 10) / 78},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        view->setContainerPosition(Vec2(0, c.y));
        EXPECT_EQ(view->getContentOffset().y, std::floor(c.y + 0.5f)) << "a whole number of points";
        EXPECT_EQ(visibleRows(view), range(c.first, std::min(c.first + show, 210)));
    }
    // A drag and its bounce go through the same setter.
    view->setContainerPosition(Vec2(0, float(h)));
    const Vec2 start = view->convertToWorldSpace(Vec2(160, view->m_fViewHeight / 2));
    ptest::touchBegan(0, start);
    for (int i = 1; i <= 20; ++i) ptest::touchMoved(0, start + Vec2(0, 10.0f * i));
    ptest::touchMoved(0, start + Vec2(0, 200));
    ptest::touchEnded(0, start + Vec2(0, 200));
    EXPECT_EQ(visibleRows(view), range((200 - 10) / 78, (200 - 10) / 78 + show));
    // A fling from near the end runs into the band and bounces back, through the setter too.
    view->setContainerPosition(Vec2(0, 16458 - 40));
    ptest::touchBegan(0, start);
    ptest::touchMoved(0, start + Vec2(0, 30));
    ptest::touchMoved(0, start + Vec2(0, 60));
    ptest::touchEnded(0, start + Vec2(0, 60));
    play(2.0);
    // Back to the container's bottom at the view's bottom; the engine's move adds its steps to
    // the rounded positions, so it may end a point short.
    const int y = int(view->getContentOffset().y);
    EXPECT_NEAR(y, 16478, 1) << "the container's bottom at the view's bottom";
    const int first = (y - h - 10) / 78;
    EXPECT_EQ(visibleRows(view), range(first, std::min(first + show, 210)));
}

TEST_F(MapViewTest, EachButtonShowsItsLook) {
    g_pDataMgr->unlockLevel = 12;
    g_pDataMgr->ClearLevel(5, 1234, 2, 0, false, 0);
    g_pDataMgr->ClearLevel(7, 99, 0, 0, false, 0);
    MapScene* map = openMap(12);
    ASSERT_NE(map, nullptr);
    MapView* view = map->m_pMapView;

    MapBtn* cleared = button(view, 5);
    EXPECT_TRUE(cleared->isEnabled());
    EXPECT_EQ(ptest::findAllByImage(cleared, "map_star.png").size(), 2u);
    EXPECT_EQ(ptest::findAllByImage(button(view, 7), "map_star.png").size(), 0u);
    EXPECT_EQ(ptest::findAllByImage(button(view, 3), "map_star.png").size(), 0u) << "no record: no stars";
    EXPECT_EQ(ptest::findByImage(button(view, 10), "popup/gold_box1.png"), nullptr)
        << "a cleared level's box is gone";

    MapBtn* current = button(view, 12);
    EXPECT_TRUE(current->isEnabled());
    engine::Sprite* ring = ptest::findByImage(current, "map_on_2.png");
    ASSERT_NE(ring, nullptr);
    const bool shown = ring->isVisible();
    play(0.5);
    EXPECT_NE(ring->isVisible(), shown) << "the ring blinks every half second";

    MapBtn* locked = button(view, 13);
    EXPECT_FALSE(locked->isEnabled());
    EXPECT_EQ(ptest::findByImage(locked, "popup/gold_box1.png"), nullptr);
    EXPECT_NE(ptest::findByImage(button(view, 20), "popup/gold_box1.png"), nullptr)
        << "a locked level's gift box";

    // The number and the mission icon of the button-mission table.
    EXPECT_NE(ptest::findLabel(cleared, "5"), nullptr);
    EXPECT_NE(ptest::findByImage(button(view, 6), "m_icon_12.png"), nullptr);
    EXPECT_NE(ptest::findByImage(button(view, 1), "m_icon_0.png"), nullptr);
}

TEST_F(MapViewTest, StarCountsFromAFileAreHeldToThree) {
    MapScene* map = openMap(3);
    ASSERT_NE(map, nullptr);
    const struct {
        int stars;
        size_t shown;
    } cases[] = {{-2, 0}, {0, 0}, {1, 1}, {3, 3}, {7, 3}, {1 << 30, 3}};
    for (const auto& c : cases) {
        auto* b = new MapBtn(600, nullptr);
        b->SetStarCount(c.stars);
        EXPECT_EQ(ptest::findAllByImage(b, "map_star.png").size(), c.shown) << c.stars;
        b->release();
    }
}

TEST_F(MapViewTest, ATapOnAPlayableLevelStoresItAndOpensThePlayScene) {
    MapScene* map = openMap(2);
    ASSERT_NE(map, nullptr);
    ptest::tap(centre(button(map->m_pMapView, 1)));
    EXPECT_EQ(g_pDataMgr->playLevel, 1);
    EXPECT_TRUE(ZoScene::s_bChangeScene);
    ASSERT_TRUE(runUntilSceneReady(SCENE_GAME));
}

TEST_F(MapViewTest, ALockedButtonOrTheBannerDoNothing) {
    MapScene* map = openMap(9);
    ASSERT_NE(map, nullptr);
    MapView* view = map->m_pMapView;
    g_pDataMgr->playLevel = 4;
    ptest::tap(centre(button(view, 10)));
    // The banner row has no menu: a touch on it finds no button.
    ptest::tap(centre(view->m_pMapNodes[2]));
    EXPECT_EQ(g_pDataMgr->playLevel, 4);
    EXPECT_FALSE(ZoScene::s_bChangeScene);
    play(1.0);
    EXPECT_EQ(runningType(), SCENE_MAP);
}

TEST_F(MapViewTest, AFingerThatDriftsOrSlidesOffTheButtonIsAScroll) {
    const struct {
        const char* name;
        Vec2 move;
        bool fires;
    } cases[] = {
        {"still", {0, 0}, true},
        {"10 points up", {0, 10}, true},
        {"11 points up", {0, 11}, false},
        {"11 points down", {0, -11}, false},
        {"onto the next button", {74, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapScene* map = openMap(12);
        ASSERT_NE(map, nullptr);
        MapView* view = map->m_pMapView;
        g_pDataMgr->playLevel = 0;
        MapBtn* b = button(view, 10);
        const Vec2 at = centre(b);
        const float y0 = view->getContentOffset().y;
        ptest::touchBegan(0, at);
        EXPECT_TRUE(b->isSelected());
        // In one-point steps, as a finger moves.
        const int steps = int(std::max(std::fabs(c.move.x), std::fabs(c.move.y)));
        for (int i = 1; i <= steps; ++i) ptest::touchMoved(0, at + c.move * (float(i) / float(steps)));
        ptest::touchEnded(0, at + c.move);
        EXPECT_FALSE(b->isSelected());
        EXPECT_EQ(g_pDataMgr->playLevel, c.fires ? 10 : 0);
        EXPECT_EQ(ZoScene::s_bChangeScene, c.fires);
        if (c.move.y != 0) {
            EXPECT_NE(view->getContentOffset().y, y0) << "the list scrolls with the finger";
        }
        if (c.fires) {
            ASSERT_TRUE(runUntilSceneReady(SCENE_GAME));
        }
    }
}

TEST_F(MapViewTest, ASenderThatIsNoLevelButtonOrATapDuringASceneChangeDoesNothing) {
    MapScene* map = openMap(5);
    ASSERT_NE(map, nullptr);
    MapView* view = map->m_pMapView;
    g_pDataMgr->playLevel = 0;
    view->ClickLevelBtn(nullptr);
    view->ClickLevelBtn(view);
    EXPECT_EQ(g_pDataMgr->playLevel, 0);
    EXPECT_FALSE(ZoScene::s_bChangeScene);
    ZoScene::s_bChangeScene = true;
    view->ClickLevelBtn(button(view, 2));
    EXPECT_EQ(g_pDataMgr->playLevel, 0);
    ZoScene::s_bChangeScene = false;
}

}  // namespace
