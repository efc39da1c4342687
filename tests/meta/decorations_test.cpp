// The map's decorations: the desserts' crossing paths and the flyers' curves and facing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/ui/SpriteFrameCache.h"
#include "frame/ScreenGlobals.h"
#include "meta/FloatingDessert.h"
#include "meta/MapTest.h"
#include "meta/SplineSprite.h"

namespace {

using engine::Vec2;
using metatest::MapTest;

// Puts flyers and floating desserts on a real map scene and reads back their positions, rotations,
// scales and running actions. SetUp opens the map first because the flyers' sheet and animations
// come with it; each test then adds its own sprite or dessert layer to that map and moves time on
// with play(). What is drawn at random is not fixed here: a test either accepts each permitted
// variant or works out from the sprite which one it got.
class DecorationsTest : public MapTest {
protected:
    MapScene* map = nullptr;
    void SetUp() override {
        MapTest::SetUp();
        map = openMap(1);  // loads the flyers' sheet and animations
        ASSERT_NE(map, nullptr);
    }
    // After release() the map holds the reference, so the returned pointer is good only until the
    // flyer is removed from the map.
    SplineSprite* flyer(int index) {
        auto* s = new SplineSprite(index);
        map->addChild(s, 8);
        s->release();
        return s;
    }
    // Which of the two numbered animations runs: the frame shown now is one of "spline_<n>_*".
    static int animationShown(const engine::Sprite* s) {
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        for (int n = 1; n <= 4; ++n) {
            for (int f = 0; f < 4; ++f) {
                const std::string name = "spline_" + std::to_string(n) + "_" + std::to_string(f) + ".png";
                if (s->isFrameDisplayed(cache->getSpriteFrameByName(name))) return n;
            }
        }
        // No known frame is shown. Zero lies outside both accepted pairs, so the caller's check
        // fails on it.
        return 0;
    }
};

// The flyer turns inside setPosition, by the step from its old point to the new one. The cases
// walk round a 10-point square from (100, 100), so each depends on the one before and their order
// matters.
TEST_F(DecorationsTest, AFlyerFacesItsDirectionOfTravel) {
    SplineSprite* s = flyer(0);
    s->SetStartPosition(100, 100);
    const struct {
        Vec2 to;
        float rotation;
    } cases[] = {
        {{100, 110}, 0.0f},     // up: the sprite's own up
        {{110, 110}, -270.0f},  // right: a quarter turn clockwise
        {{110, 100}, -180.0f},  // down
        {{100, 100}, -90.0f},   // left
    };
    for (const auto& c : cases) {
        s->setPosition(c.to);
        // Angles are compared within one turn. The 720 comes first because fmod keeps the sign of
        // its dividend: -270 becomes 450, then 90, and so equals a rotation of 90.
        EXPECT_NEAR(std::fmod(s->getRotation() + 720.0f, 360.0f), std::fmod(c.rotation + 720.0f, 360.0f),
                    0.01f);
    }
    const float before = s->getRotation();
    // The last case ended on this point, so the step has no length and gives no direction to face.
    s->setPosition(100, 100);
    EXPECT_EQ(s->getRotation(), before) << "the same point twice keeps the rotation";
}

TEST_F(DecorationsTest, AFlightFollowsOneOfItsRowsCurvesThenStartsAgain) {
    SplineSprite* s = flyer(0);
    ASSERT_NE(s->m_pSpline, nullptr);
    s->stopAllActions();
    s->SetStartPosition(50, 300);
    s->StartMove();
    const stSpline& row = *s->m_pSpline;
    // The scale tells which variant was drawn.
    const int k = std::fabs(s->getScaleX() - float(row.scale[0]) / 100.0f) < 1e-4f ? 0 : 1;
    ASSERT_NEAR(s->getScaleX(), float(row.scale[k]) / 100.0f, 1e-4f);
    ASSERT_GE(row.points[k].size(), 2u);
    // Delay and time are in milliseconds. This stops 0.05 s before take-off; the next play() then
    // ends 0.05 s after landing, inside the pause before the restart.
    play(float(row.delay[k]) / 1000.0f - 0.05);
    EXPECT_EQ(s->getPosition(), Vec2(50, 300)) << "it waits the variant's delay at its start";
    play(float(row.time[k]) / 1000.0f + 0.1);
    const stPathPoint& last = row.points[k].back();
    // Path points are offsets from the start position, not places on the map.
    EXPECT_NEAR(s->getPositionX(), 50 + last.x, 0.5f);
    EXPECT_NEAR(s->getPositionY(), 300 + last.y, 0.5f);
    play(0.5);
    EXPECT_EQ(s->getPosition(), Vec2(50, 300)) << "after the pause the next flight starts at the start";
}

TEST_F(DecorationsTest, FlyersZeroToThreeShowAnimationsOneAndTwoTheOthersThreeAndFour) {
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        std::set<int> seen;
        // A new flyer each round lets both animations of a pair turn up, but the test does not
        // demand that both do.
        for (int round = 0; round < 6; ++round) {
            SplineSprite* s = flyer(index);
            s->StartMove();
            play(0.05);
            seen.insert(animationShown(s));
            EXPECT_NE(s->getActionByTag(SplineSprite::kTagAnimation), nullptr);
            s->removeFromParent();
        }
        for (int n : seen) {
            if (index <= 3) {
                EXPECT_TRUE(n == 1 || n == 2) << n;
            } else {
                EXPECT_TRUE(n == 3 || n == 4) << n;
            }
        }
    }
}

TEST_F(DecorationsTest, AFlyerWithoutAPathWaitsItsFlightOutAndGoesOn) {
    SplineSprite* s = flyer(5);
    ASSERT_NE(s->m_pSpline, nullptr);
    // Both variants are made unusable, one empty and one with a single point, so the test holds
    // whichever is drawn.
    s->m_pSpline->points[0].clear();
    s->m_pSpline->points[1].resize(1);
    s->stopAllActions();
    s->SetStartPosition(10, 20);
    s->StartMove();
    for (int i = 0; i < 5; ++i) {
        play(2.0);
        EXPECT_EQ(s->getPosition(), Vec2(10, 20));
        EXPECT_GE(s->getNumberOfRunningActions(), 1u) << "the loop goes on";
    }
}

TEST_F(DecorationsTest, DessertsCrossOnTheirPathsAfterWaitingOutOfView) {
    const float W = g_WinSize.width;
    const float h = 300.0f;
    auto* desserts = new FloatingDessert(h);
    map->addChild(desserts);
    desserts->release();
    // The ends are fractions of the view's width and of h: with h = 300 the first path runs
    // between heights 360 and 15.
    const FloatingDessert::stPath expected[4] = {
        {{1.2f * W, 1.2f * h}, {-0.2f * W, 0.05f * h}},
        {{-0.2f * W, 1.05f * h}, {1.2f * W, 0.03f * h}},
        {{1.2f * W, 0.75f * h}, {-0.3f * W, 0.6f * h}},
        {{0.4f * W, 1.2f * h}, {0.6f * W, -0.2f * h}},
    };
    Vec2 start[4];
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(desserts->m_pPath[i]->first.fuzzyEquals(expected[i].first, 1e-3f));
        EXPECT_TRUE(desserts->m_pPath[i]->second.fuzzyEquals(expected[i].second, 1e-3f));
        start[i] = desserts->m_pDessert[i]->getPosition();
        // A dessert may cross in either direction, so both ends count as a start.
        EXPECT_TRUE(start[i] == expected[i].first || start[i] == expected[i].second);
        const engine::Rect view(0, 0, W, h);
        // One coordinate outside is enough: the third path's left end has y = 180, within the
        // view, but x = -0.3 W.
        EXPECT_FALSE(view.containsPoint(start[i])) << "every path starts outside the view";
        const float scale = desserts->m_pDessert[i]->getScaleX();
        EXPECT_GE(scale, 0.8f);
        EXPECT_LT(scale, 1.2f);
    }
    // The shortest wait is 11 s; the spin runs meanwhile.
    const float rotation = desserts->m_pDessert[0]->getRotation();
    play(10.5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(desserts->m_pDessert[i]->getPosition(), start[i]) << i;
    EXPECT_NE(desserts->m_pDessert[0]->getRotation(), rotation);
    // The longest wait is 30 s: by 30.5 s every dessert is on its way.
    play(20.0);
    for (int i = 0; i < 4; ++i) EXPECT_NE(desserts->m_pDessert[i]->getPosition(), start[i]) << i;
    EXPECT_LE(desserts->m_pDessert[0]->getNumberOfRunningActions(), 2u) << "one spin and one crossing";
}

}  // namespace
