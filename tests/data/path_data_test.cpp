// The path files of the reward coins, the water-goal bubbles and the map decoration rows.
#include <gtest/gtest.h>

#include <string>

#include "DataWorld.h"
#include "data/DataMgr.h"

namespace {

using datatest::DataWorld;

TEST(CoinPath, TwelveScalesFillTheTenCoins) {
    DataWorld world;
    // Two scales more than there are coins, and opacities for just two of them: the surplus must
    // be dropped and the other coins must keep their defaults.
    world.PutAsset("play/coin.json", R"({"scale":[1,2,3,4,5,6,7,8,9,10,11,12],"opacity":[300,-4]})");
    DataMgr& dm = world.Start();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(dm.bezierCoin->scale[i], i + 1);
    EXPECT_EQ(dm.bezierCoin->opacity[0], 255);  // clamped to the opacity range
    EXPECT_EQ(dm.bezierCoin->opacity[1], 0);
    // The file gives no third opacity, so this is the default and not a clamped value.
    EXPECT_EQ(dm.bezierCoin->opacity[2], 255);
    EXPECT_EQ(dm.bezierCoin->time[0], 1000);
    EXPECT_EQ(dm.bezierCoin->delay[9], 0);
}

TEST(CoinPath, BezierMembersAreIntegersInTheirOrder) {
    DataWorld world;
    world.PutAsset("play/coin.json",
                   R"({"bezier_arr":[{"ex":10.7,"ey":-3,"cx1":1,"cy1":2,"cx2":3,"cy2":4},{"ey":9},"x"]})");
    DataMgr& dm = world.Start();
    // The order of the slots in a row: end point, first control point, second control point. The
    // fraction of 10.7 is cut off, and small whole numbers are exact in a float, so a plain
    // comparison will do.
    const float expected0[6] = {10, -3, 1, 2, 3, 4};
    for (int v = 0; v < 6; ++v) EXPECT_EQ(dm.bezierCoin->bezier[0][v], expected0[v]) << v;
    // The second object gives "ey" alone; its other members read as 0.
    EXPECT_EQ(dm.bezierCoin->bezier[1][stBezierCoinData::END_X], 0);
    EXPECT_EQ(dm.bezierCoin->bezier[1][stBezierCoinData::END_Y], 9);
    // The string "x" is no object, yet it takes up the third row and leaves it at zero.
    EXPECT_EQ(dm.bezierCoin->bezier[2][stBezierCoinData::END_Y], 0);
}

TEST(CoinPath, MissingEmptyOrDamagedFilesKeepTheDefaults) {
    // Each text gets a world of its own, so no values can carry over from the one before.
    for (const char* file : {"", "{ nope", "[1,2]"}) {
        DataWorld world;
        world.PutAsset("play/coin.json", file);
        DataMgr& dm = world.Start();
        // The result tells whether the file was read, not whether it held usable values: the
        // broken text and the list both give true while the defaults stay. The std::string makes
        // the comparison one of text and not of pointers.
        EXPECT_EQ(dm.LoadBezierCoinJson(), std::string(file) != "") << file;
        EXPECT_EQ(dm.bezierCoin->opacity[3], 255);
        EXPECT_EQ(dm.bezierCoin->scale[3], 100);
        EXPECT_EQ(dm.bezierCoin->time[3], 1000);
        EXPECT_EQ(dm.bezierCoin->bezier[3][0], 0.0f);
    }
}

TEST(BubblePath, ListsFillTheirBubbles) {
    DataWorld world;
    world.PutAsset("play/bubble.json", R"({"time":[100,-5],"pt_0":[{"x":1,"y":2}],)"
                                       R"("pt_2":[{"x":1,"y":1},{"x":2},{"y":3.9}],"pt_4":[{"x":9,"y":9}]})");
    DataMgr& dm = world.Start();
    const stSplineBubble& bubbles = *dm.splineBubble;
    EXPECT_EQ(bubbles.time[0], 100);
    EXPECT_EQ(bubbles.time[1], 0);  // never negative
    // Not in the file's time list, so the default stays.
    EXPECT_EQ(bubbles.time[2], 8000);
    // ASSERT guards the sizes that later lines index into.
    ASSERT_EQ(bubbles.points[0].size(), 1u);
    EXPECT_TRUE(bubbles.points[1].empty());
    ASSERT_EQ(bubbles.points[2].size(), 3u);
    EXPECT_EQ(bubbles.points[2][1].x, 2);
    // The second point gives x alone, so y is 0; in the third, 3.9 is cut to 3.
    EXPECT_EQ(bubbles.points[2][1].y, 0);
    EXPECT_EQ(bubbles.points[2][2].y, 3);
    EXPECT_TRUE(bubbles.points[3].empty());
}

TEST(BubblePath, PointsThatAreNoObjectsStandAtTheOrigin) {
    DataWorld world;
    world.PutAsset("play/bubble.json", R"({"pt_0":[5,{"x":4,"y":6},"x",null,[7,8],true]})");
    DataMgr& dm = world.Start();
    const stPathPoints& path = dm.splineBubble->points[0];
    // Every element is one point, in order: a list keeps its length whatever its elements hold.
    ASSERT_EQ(path.size(), 6u);
    // All but index 1, the one object in the list. The inner list [7,8] is not taken as an x and y
    // pair.
    for (size_t i : {0u, 2u, 3u, 4u, 5u}) {
        EXPECT_EQ(path[i].x, 0) << i;
        EXPECT_EQ(path[i].y, 0) << i;
    }
    EXPECT_EQ(path[1].x, 4);
    EXPECT_EQ(path[1].y, 6);
}

TEST(BubblePath, LongListsGrowPastTheirFirstRoom) {
    std::string list;
    // Builds 25 points whose x is their index, with a comma before each but the first, as JSON
    // allows none at the end.
    for (int i = 0; i < 25; ++i)
        list += (i ? "," : "") + std::string(R"({"x":)") + std::to_string(i) + R"(,"y":0})";
    DataWorld world;
    world.PutAsset("play/bubble.json", R"({"pt_1":[)" + list + "]}");
    DataMgr& dm = world.Start();
    ASSERT_EQ(dm.splineBubble->points[1].size(), 25u);
    // The last point still holds its own index, so growing the list lost and shifted nothing
    // before it.
    EXPECT_EQ(dm.splineBubble->points[1][24].x, 24);
}

// The number in the file name picks the row. One time is given, so the second time, the scale and
// the points of row 3 must still be the defaults.
TEST(SplinePath, OnlyTheGivenValuesChange) {
    DataWorld world;
    world.PutAsset("play/spline_3.json", R"({"time":[1500]})");
    DataMgr& dm = world.Start();
    EXPECT_EQ(dm.splines[3]->time[0], 1500);
    EXPECT_EQ(dm.splines[3]->time[1], 2000);
    EXPECT_EQ(dm.splines[3]->scale[0], 100);
    EXPECT_TRUE(dm.splines[3]->points[0].empty());
}

TEST(SplinePath, RowsOutsideTheMapAreRefused) {
    DataWorld world;
    DataMgr& dm = world.Start();
    // The row also selects an entry of splines, so a number outside the map has to be turned away
    // with false.
    EXPECT_FALSE(dm.LoadSplineJson(-1));
    EXPECT_FALSE(dm.LoadSplineJson(6));
}

// No asset is replaced here, so the files packaged with the game are read. Start has loaded them
// already; the calls are repeated for their results.
TEST(PackagedPaths, EveryFileIsReadWithFullPaths) {
    DataWorld world;
    DataMgr& dm = world.Start();
    EXPECT_TRUE(dm.LoadBezierCoinJson());
    EXPECT_TRUE(dm.LoadSplineBubbleJson());
    // Two points are the least that give a path a start and an end.
    for (int k = 0; k < stSplineBubble::kBubbles; ++k) EXPECT_GE(dm.splineBubble->points[k].size(), 2u) << k;
    for (int row = 0; row < stSpline::kRows; ++row) {
        EXPECT_TRUE(dm.LoadSplineJson(row)) << row;
        for (int k = 0; k < stSpline::kSprites; ++k) EXPECT_GE(dm.splines[row]->points[k].size(), 2u) << row;
    }
}

}  // namespace
