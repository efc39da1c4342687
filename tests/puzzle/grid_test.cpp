// Coordinates, neighbours, drop directions and the area queries of the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/BoardFixtureStage.h"

namespace ptest {
namespace {

// Text boards read from the top down, so the first row is y = 8 and the last is y = 0. In the
// portal board further down, the fifth text row is y = 4 and the seventh is y = 2.
constexpr const char* kPlain = R"(
    .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .
    .  .  .  .  .  .  .  .  .
)";

using GridTest = StageTest;

// A missing cell becomes (-1, -1), which no grid cell can have, so the tables can expect "none" in
// the same column as real coordinates and a null result is never dereferenced.
PT Where(Board* cell) { return cell ? cell->pt : PT{-1, -1}; }
bool Same(PT a, PT b) { return a.x == b.x && a.y == b.y; }

TEST_F(GridTest, CellsAreNumberedRowByRowFromTheBottom) {
    Load(kPlain);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            Board* cell = stage->GetBoard(x, y);
            ASSERT_NE(cell, nullptr);
            // The id comes from the row first: (4, 4) is 4 * 9 + 4 = 40 and (2, 3) is 3 * 9 + 2 =
            // 29.
            EXPECT_EQ(cell->id, y * 9 + x);
            EXPECT_TRUE(Same(cell->pt, PT{x, y}));
        }
    }
    EXPECT_EQ(stage->GetBoard(-1, 4), nullptr);
    EXPECT_EQ(stage->GetBoard(9, 0), nullptr);
    EXPECT_EQ(stage->GetBoard(4, -1), nullptr);
    EXPECT_EQ(stage->GetBoard(4, 9), nullptr);
    // Level indexes run along a column before moving to the next, while ids run along a row. Index
    // 1 is therefore (0, 1), id 9, and index 9 is (1, 0), id 1. Index 81 lies past the last cell,
    // 80, and gives -1.
    EXPECT_EQ(CellIdFromLevelIndex(1), 9);  // level files count down the columns
    EXPECT_EQ(CellIdFromLevelIndex(9), 1);
    EXPECT_EQ(CellIdFromLevelIndex(81), -1);
}

struct DirCase {
    int dir;
    PT expected;  // from (4, 4); (-1, -1) for none
};

// Codes 1 to 4 are up, down, left and right, and 5 to 8 are the diagonals. 0, 9 and -1 lie outside
// that range and must give none. The corner loop leaves out 1, 4 and 5 because those neighbours of
// (0, 0) are on the grid.
TEST_F(GridTest, EveryDirectionCodeNamesItsNeighbour) {
    Load(kPlain);
    const DirCase cases[] = {{0, {-1, -1}}, {1, {4, 5}},   {2, {4, 3}},   {3, {3, 4}},
                             {4, {5, 4}},   {5, {5, 5}},   {6, {3, 5}},   {7, {3, 3}},
                             {8, {5, 3}},   {9, {-1, -1}}, {-1, {-1, -1}}};
    for (const DirCase& c : cases) {
        EXPECT_TRUE(Same(Where(At(4, 4)->GetDirBoard(c.dir)), c.expected)) << "direction " << c.dir;
    }
    // At a corner the neighbours off the grid are none.
    for (int dir : {2, 3, 6, 7, 8}) EXPECT_EQ(At(0, 0)->GetDirBoard(dir), nullptr) << dir;
}

struct DropCase {
    int dropDir;
    PT top, bottom, topRight, topLeft;  // from (4, 4)
};

// Top means the side pieces come from, so it turns with the drop direction, and right and left
// turn with it. For dropDir 2 pieces move towards larger x: the top of (4, 4) is (3, 4), and its
// top right is (3, 5), one row up.
TEST_F(GridTest, EveryDropDirectionHasItsTopBottomAndDiagonals) {
    Load(kPlain);
    const DropCase cases[] = {
        {0, {4, 5}, {4, 3}, {5, 5}, {3, 5}}, {1, {4, 3}, {4, 5}, {3, 3}, {5, 3}},
        {2, {3, 4}, {5, 4}, {3, 5}, {3, 3}}, {3, {5, 4}, {3, 4}, {5, 3}, {5, 5}},
        {7, {4, 5}, {4, 3}, {5, 5}, {3, 5}},  // out of range reads as down
    };
    for (const DropCase& c : cases) {
        Board* cell = At(4, 4);
        // The neighbours are worked out from dropDir at the time of the call, so changing the
        // field on one loaded board is enough for each row.
        cell->dropDir = c.dropDir;
        EXPECT_TRUE(Same(Where(cell->GetTopBoard(false)), c.top)) << "dropDir " << c.dropDir;
        EXPECT_TRUE(Same(Where(cell->GetBottomBoard(false)), c.bottom)) << "dropDir " << c.dropDir;
        EXPECT_TRUE(Same(Where(cell->GetStealBottomBoard()), c.bottom)) << "dropDir " << c.dropDir;
        EXPECT_TRUE(Same(Where(cell->GetTopRightBoard()), c.topRight)) << "dropDir " << c.dropDir;
        EXPECT_TRUE(Same(Where(cell->GetTopLeftBoard()), c.topLeft)) << "dropDir " << c.dropDir;
    }
}

TEST_F(GridTest, APortalJoinsItsEntranceToItsExitUnlessPortalsAreIgnored) {
    Load(R"(
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .i3 .  .  .  .  .  .  .  .
        #  .  .  .  .  .  .  .  .
        .o3 .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
    )");
    // The entrance at y = 4 and the exit at y = 2 have a Blocked cell between them at y = 3.
    // Passing true ignores portals, and both ends then see that cell instead of each other.
    Board* entrance = At(0, 4);
    Board* exit = At(0, 2);
    EXPECT_EQ(entrance->GetBottomBoard(false), exit);
    EXPECT_EQ(exit->GetTopBoard(false), entrance);
    EXPECT_EQ(entrance->GetBottomBoard(true), At(0, 3));
    EXPECT_EQ(exit->GetTopBoard(true), At(0, 3));
    // The first argument is the kind of the end that asks, not of the end wanted: asking as an
    // entrance returns the exit.
    EXPECT_EQ(stage->GetPortalOfTheOtherSide(PORTAL_ENTRANCE, 3), exit);
    EXPECT_EQ(stage->GetPortalOfTheOtherSide(PORTAL_EXIT, 3), entrance);
    // An index without a partner gives none and adds nothing.
    EXPECT_EQ(stage->GetPortalOfTheOtherSide(PORTAL_ENTRANCE, 7), nullptr);
    // A lookup that created an entry for index 7 would leave 2 here.
    EXPECT_EQ(stage->portalOut.size(), 1u);
    EXPECT_EQ(stage->portalCount, 1);
}

TEST_F(GridTest, TheSourceOfACellSkipsHoles) {
    Load(R"(
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
        3  .  .  .  .  .  .  .  .
        _  .  .  .  .  .  .  .  .
        _  .  .  .  .  .  .  .  .
        _  .  .  .  .  .  .  .  .
        .  .  .  .  .  .  .  .  .
    )");
    // The walk from (0, 0) passes the holes at y = 1, 2 and 3 and stops at the piece at y = 4. The
    // downward query below takes the same path in reverse.
    EXPECT_EQ(At(0, 0)->GetStealTopBoard(false), At(0, 4));
    EXPECT_EQ(At(0, 8)->GetStealTopBoard(false), nullptr);  // the top edge: where refill spawns
    EXPECT_EQ(At(0, 4)->GetRealDropableBottomBoard(false), At(0, 0));
    EXPECT_FALSE(At(0, 4)->IsEndofDropBottom(false));
}

TEST_F(GridTest, ARingOfHolesEndsEveryWalk) {
    // Four holes whose tops chase each other round a square: (1,2) takes from (2,2), which takes
    // from (2,1), which takes from (1,1), which takes from (1,2). (1,0) takes from the ring.
    Load(R"(
        .  .   .   .  .  .  .  .  .
        .  .   .   .  .  .  .  .  .
        .  .   .   .  .  .  .  .  .
        .  .   .   .  .  .  .  .  .
        .  .   .   .  .  .  .  .  .
        .  .   .   .  .  .  .  .  .
        .  _<  _^  .  .  .  .  .  .
        .  _   _>  .  .  .  .  .  .
        .  1   .   .  .  .  .  .  .
    )");
    // The mark after a hole sets its drop direction: "_<" drops left, so its top is the cell to
    // its right. A walk that just skips holes would circle here forever, so a broken stop
    // condition shows up as a hang rather than a failed check.
    EXPECT_EQ(At(1, 2)->GetStealTopBoard(false), nullptr);
    EXPECT_EQ(At(1, 0)->GetStealTopBoard(false), nullptr);
    EXPECT_EQ(At(2, 2)->GetRealBottomBoard(), nullptr);
    EXPECT_TRUE(At(2, 2)->IsMoveDropableForDirection());  // through the ring to (1, 0)
    EXPECT_FALSE(At(1, 0)->BottomUnfilledCount(false));
    // A refill pass over the ring ends too.
    BeginDrop();
    DropPass();
    ExpectConsistent();
}

TEST_F(GridTest, PositionsAndPointsConvertBothWays) {
    Load(kPlain);
    engine::Vec2 centre = stage->PositionForBoard(2, 3);
    // Cells are 35 units wide and the centre offset is the whole number 17: 2 * 35 + 17 = 87 and 3
    // * 35 + 17 = 122.
    EXPECT_EQ(centre, engine::Vec2(87, 122));
    int x = 0, y = 0;
    // Nine cells of 35 end at 315, so 314.9 is still column 8 and 315.0 is the first value off the
    // grid.
    engine::Vec2 p(314.9f, 0.0f);
    EXPECT_TRUE(stage->ConvertPoint(p, x, y));
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 0);
    engine::Vec2 off(315.0f, 10.0f);
    EXPECT_FALSE(stage->ConvertPoint(off, x, y));
    // A failed conversion overwrites both outputs, so the 8 and 0 of the earlier call cannot be
    // taken for its result.
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    engine::Vec2 world = stage->boardLayer->convertToWorldSpace(engine::Vec2(314.9f, 20.0f));
    EXPECT_EQ(stage->GetBoardByWolrdPosition(world), At(8, 0));
    world = stage->boardLayer->convertToWorldSpace(engine::Vec2(315.0f, 20.0f));
    EXPECT_EQ(stage->GetBoardByWolrdPosition(world), nullptr);
    EXPECT_EQ(stage->WorldPositionForBoard(CellId(2, 3)), stage->boardLayer->convertToWorldSpace(centre));
    EXPECT_EQ(stage->WorldPositionForBoardEdge(1, 1),
              stage->boardLayer->convertToWorldSpace(engine::Vec2(18, 18)));

    stage->setPosition(10.0f, 20.0f);
    stage->nextStageDir = 3;
    // Direction 3 shifts only x, 10 - 320 = -310, and direction 1 shifts only y, 20 + 315 = 335.
    // An unknown direction such as 9 leaves the position as it is.
    EXPECT_EQ(stage->GetNextStagePos(), engine::Vec2(-310, 20));
    stage->nextStageDir = 1;
    EXPECT_EQ(stage->GetNextStagePos(), engine::Vec2(10, 335));
    stage->nextStageDir = 9;
    EXPECT_EQ(stage->GetNextStagePos(), engine::Vec2(10, 20));
    EXPECT_EQ(stage->GeMoveStagePos(), engine::Vec2(-10, -20));
}

// Keeps the order of the list, so comparing ids checks the order as well as the members.
std::vector<int> Ids(const Board::List& list) {
    std::vector<int> ids;
    for (Board* b : list) ids.push_back(b->id);
    return ids;
}

TEST_F(GridTest, AreaQueriesListCellsLowestFirst) {
    Load(kPlain);
    Board::List list;
    At(0, 0)->GetBoardsFromDistance(list, 1);
    // Distance 1 includes the diagonal, (1, 1) with id 10, and leaves out the cell that asks.
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 9, 10}));

    list.clear();
    At(4, 4)->GetRhombusBoardsFromDistance(list, 2);
    // Steps are counted as |dx| + |dy|: 4 cells at one step and 8 at two make 12, without the
    // centre.
    EXPECT_EQ(list.size(), 12u);
    EXPECT_EQ(list.front(), At(4, 2));
    EXPECT_EQ(list.back(), At(4, 6));
    EXPECT_EQ(std::count(list.begin(), list.end(), At(4, 4)), 0);

    list.clear();
    At(4, 4)->GetBoardsFromArea(list, 0, 1);
    EXPECT_EQ(list.size(), 8u);

    // With max 3 and two cells already listed, one more is added.
    list.assign({At(0, 0), At(1, 0)});
    // The limit counts what the list already holds, so 3 leaves room for just one cell here.
    At(4, 4)->GetBoardsInDirection(list, BD_UP, 3);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back(), At(4, 5));
    list.clear();
    // A limit of 0 means no limit: the walk runs to the edge. Cells are listed outward from the
    // start, so going left the ids fall from 39 to 36.
    At(4, 4)->GetBoardsInDirection(list, BD_LEFT, 0);
    EXPECT_EQ(Ids(list), (std::vector<int>{39, 38, 37, 36}));
}

}  // namespace
}  // namespace ptest
