// The level's cell grid: its geometry and zones, the conversions at its rim, roads and their
// variants, the regions and the road plan of a building being placed.

#include "GridTestSupport.h"

#include "Engine/foundation/CRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

using gridtest::GridLevel;
using gridtest::TestBuilding;

namespace {

TEST(LevelGrid, GeometryCoversTheViewWithTheFixedBasis)
{
    GridLevel level;
    EXPECT_EQ(level.GetGridWidth(), 25);
    EXPECT_EQ(level.GetGridHeight(), 29);
    const Vector2 origin = level.GridToScreen(0, 0);
    EXPECT_EQ(origin, Vector2(200, -248));
    EXPECT_EQ(level.GridToScreen(1, 0) - origin, Vector2(54, 15));
    EXPECT_EQ(level.GridToScreen(0, 1) - origin, Vector2(-25, 31));
    // The box corner is the cell's top grid point moved left by the width of a y step.
    const GridCell* cell = level.GetCell(3, 4);
    const Vector2 top = level.GridToScreen(3, 4);
    EXPECT_EQ(cell->boxX, top.x - 25);
    EXPECT_EQ(cell->boxY, top.y);
    EXPECT_EQ(cell->x, 3);
    EXPECT_EQ(cell->y, 4);
}

TEST(LevelGrid, ZonesFollowTheViewItsEdgesAndTheHudCorner)
{
    GridLevel level;
    struct Case {
        int x, y;
        int inView, border, forbidden, buildable, notForConstruction;
    };
    const Case cases[] = {
        {12, 14, 1, 0, 0, 1, 0},  // the middle of the view
        {12, 23, 1, 0, 0, 1, 0},  // low on the left, clear of the HUD corner
        {20, 20, 1, 1, 0, 0, 1},  // the HUD corner
        {8, 5, 1, 1, 0, 0, 1},    // under the top edge
        {0, 8, 1, 1, 0, 0, 1},    // the left screen corner
        {0, 28, 0, 0, 1, 0, 1},   // below the view
        {24, 0, 0, 0, 1, 0, 1},   // right of the view
        {0, 0, 0, 0, 1, 0, 1},    // cell 0, above the view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.x << "," << c.y);
        const GridCell* cell = level.GetCell(c.x, c.y);
        EXPECT_EQ(cell->inView, c.inView);
        EXPECT_EQ(cell->border, c.border);
        EXPECT_EQ(cell->forbidden, c.forbidden);
        EXPECT_EQ(cell->buildable, c.buildable);
        EXPECT_EQ(cell->notForConstruction, c.notForConstruction);
    }
    // Every cell off the view is closed to walkers and builders.
    for (int y = 0; y < level.GetGridHeight(); ++y) {
        for (int x = 0; x < level.GetGridWidth(); ++x) {
            const GridCell* cell = level.GetCell(x, y);
            ASSERT_TRUE(cell->inView || (cell->forbidden && !cell->buildable)) << x << "," << y;
        }
    }
}

TEST(LevelGrid, CellsOutsideTheGridAreCellZero)
{
    GridLevel level;
    GridCell* zero = level.GetCell(0, 0);
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {25, 0}, {0, 29}, {-100, 100}, {24, 29}})
        EXPECT_EQ(level.GetCell(x, y), zero) << x << "," << y;
    const GridCell* last = level.GetCell(24, 28);
    EXPECT_EQ(last->x, 24);
    EXPECT_EQ(last->y, 28);
    EXPECT_NE(last, zero);
}

TEST(LevelGrid, PointsFarOffTheGridOrNotANumberFindTheOffGridCell)
{
    GridLevel level;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 4.68e23f;
    for (const auto& [x, y] : {std::pair{huge, 10.0f}, {-huge, 10.0f}, {10.0f, huge}, {nan, 10.0f}, {10.0f, nan}}) {
        EXPECT_EQ(level.GetCellAtScreen(x, y), level.GetCell(0, 0)) << x << "," << y;
        const IntPoint floored = level.ScreenToCellFloor(x, y);
        EXPECT_EQ(level.GetCell(floored.x, floored.y), level.GetCell(0, 0)) << x << "," << y;
    }
}

TEST(LevelGrid, ConversionsAtTheRimTruncateOrFloor)
{
    GridLevel level;
    // Just left of the grid: truncation keeps column 0, the floor goes to -1 and so to cell 0.
    const Vector2 left = level.GridToScreen(-0.5f, 8.5f);
    EXPECT_EQ(level.ScreenToCellCoords(left.x, left.y), IntPoint(0, 8));
    EXPECT_EQ(level.ScreenToCellFloor(left.x, left.y), IntPoint(-1, 8));
    EXPECT_EQ(level.GetCellAtScreen(left.x, left.y), level.GetCell(0, 8));
    const IntPoint floored = level.ScreenToCellFloor(left.x, left.y);
    EXPECT_EQ(level.GetCell(floored.x, floored.y), level.GetCell(0, 0));
    // Past the far corner both conversions leave the grid.
    const Vector2 far = level.GridToScreen(25.25f, 29.5f);
    EXPECT_EQ(level.GetCellAtScreenPoint(far), level.GetCell(0, 0));

    crt::srand(7);
    for (int i = 0; i < 200; ++i) {
        const float gx = crt::rand() / 1000.0f - 2, gy = crt::rand() / 900.0f - 2;
        const Vector2 back = level.ScreenToGridPoint(level.GridToScreen(gx, gy));
        ASSERT_NEAR(back.x, gx, 1e-3f);
        ASSERT_NEAR(back.y, gy, 1e-3f);
    }
}

// The road bits of every cell, to see exactly what a change wrote.
std::vector<int> RoadBits(GridLevel& level)
{
    std::vector<int> bits;
    for (int y = 0; y < level.GetGridHeight(); ++y)
        for (int x = 0; x < level.GetGridWidth(); ++x)
            bits.push_back(level.GetCell(x, y)->roadBits);
    return bits;
}

TEST(LevelGridRoads, LayingRoadLinksOnlyTheNeighboursInsideTheGrid)
{
    struct Case {
        int x, y;
        std::vector<std::tuple<int, int, int>> changes;  // cell, bits it gets
    };
    const Case cases[] = {
        {10, 10, {{10, 10, 1}, {11, 10, 8}, {9, 10, 2}, {10, 11, 4}, {10, 9, 0x10}}},
        {24, 5, {{24, 5, 1}, {23, 5, 2}, {24, 6, 4}, {24, 4, 0x10}}},  // end of a row: nothing on row 6's start
        {24, 28, {{24, 28, 1}, {23, 28, 2}, {24, 27, 0x10}}},          // the last cell
        {0, 0, {{0, 0, 1}, {1, 0, 8}, {0, 1, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "road on " << c.x << "," << c.y);
        GridLevel level;
        std::vector<int> expected = RoadBits(level);
        for (const auto& [x, y, bits] : c.changes)
            expected[static_cast<size_t>(y * 25 + x)] = bits;
        level.Road(c.x, c.y);
        EXPECT_EQ(RoadBits(level), expected);
    }
}

TEST(LevelGridRoads, RemovingRoadClearsLinksButNotTheNeighboursRoads)
{
    GridLevel level;
    for (int x = 5; x <= 7; ++x)
        level.Road(x, 10);
    level.SetRoad(level.GetCell(6, 10), false);
    EXPECT_EQ(level.GetCell(6, 10)->roadBits, 2 | 8);  // what it knew of its neighbours stays
    EXPECT_EQ(level.GetCell(5, 10)->roadBits, 1);
    EXPECT_EQ(level.GetCell(7, 10)->roadBits, 1);
    EXPECT_EQ(level.GetCell(6, 9)->roadBits, 0);
    EXPECT_EQ(level.GetCell(6, 11)->roadBits, 0);
}

TEST(LevelGridRoads, ARoadOverABuildableCellTakesItsBuildingOffTheMap)
{
    struct Case {
        bool buildable, on;
        int removals;
    };
    for (const Case c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
        GridLevel level;
        TestBuilding* tree = level.Place(10, 10, 1, 1);
        level.GetCell(10, 10)->buildable = c.buildable;
        level.SetRoad(level.GetCell(10, 10), c.on);
        EXPECT_EQ(tree->removals, c.removals) << c.buildable << c.on;
        if (c.removals) {
            EXPECT_TRUE(tree->lastKeepAlive);
        }
    }
}

// Variants along one straight run: pairs (v, v + 1) from the allowed bases, one cell of an odd
// run left out at its first or last cell.
void ExpectVariantRun(const std::vector<GridCell*>& run, const std::set<int>& bases)
{
    std::vector<int> variants;
    for (GridCell* cell : run)
        variants.push_back(cell->roadTileVariant);
    size_t from = 0, to = run.size();
    if (run.size() % 2 == 1) {
        ASSERT_NE(variants.front() == -1, variants.back() == -1);
        if (variants.front() == -1)
            from = 1;
        else
            to -= 1;
    }
    for (size_t i = from; i < to; i += 2) {
        EXPECT_TRUE(bases.count(variants[i])) << variants[i];
        EXPECT_EQ(variants[i + 1], variants[i] + 1);
    }
}

TEST(LevelGridRoads, StraightRunsGetVariantPairs)
{
    std::set<std::pair<int, int>> oddLeftOut;  // (length, first or last)
    for (unsigned seed = 1; seed <= 12; ++seed) {
        crt::srand(seed);
        for (int n : {2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << "run of " << n << ", seed " << seed);
            GridLevel level;
            // A run needs a road at each end that does not continue it, here a crossing column.
            std::vector<GridCell*> row, column;
            for (int x = 4; x <= 5 + n; ++x)
                level.Road(x, 12);
            for (int y = 4; y <= 5 + n; ++y)
                level.Road(16, y);
            for (int x = 5; x < 5 + n; ++x)
                row.push_back(level.GetCell(x, 12));
            for (int y = 5; y < 5 + n; ++y)
                column.push_back(level.GetCell(16, y));
            level.PickRoadTileVariants();
            ExpectVariantRun(row, {0, 2});
            ExpectVariantRun(column, {4, 6});
            // The run's ends are no straight cells of it.
            EXPECT_EQ(level.GetCell(4, 12)->roadTileVariant, -1);
            EXPECT_EQ(level.GetCell(16, 4)->roadTileVariant, -1);
            if (n % 2 == 1)
                oddLeftOut.insert({n, row.front()->roadTileVariant == -1 ? 0 : 1});
        }
    }
    // Both ends of an odd run are left out now and then.
    EXPECT_TRUE(oddLeftOut.count({5, 0}) && oddLeftOut.count({5, 1}));
}

TEST(LevelGridRoads, ARunReachingTheRowEndKeepsItsTiles)
{
    // Straight to the last column, as a map's stored bits may have it.
    GridLevel level;
    for (int x = 18; x < 25; ++x)
        level.GetCell(x, 12)->roadBits = RoadBit | RoadLinkLeft | RoadLinkRight;
    level.PickRoadTileVariants();
    for (int x = 18; x < 25; ++x)
        EXPECT_EQ(level.GetCell(x, 12)->roadTileVariant, -1) << x;
}

TEST(LevelGridRegions, TheMainBuildingsFrontIsRegionZeroAndAnIslandIsRegionOne)
{
    GridLevel level;
    // The main building at (8, 8) 3 x 2, walled in on three sides; a walled island at (16, 8).
    Building* main = level.Place(8, 8, 3, 2);
    level.mainBuilding = main;
    for (int x = 7; x <= 11; ++x)
        level.Forbid(x, 7);
    for (int y = 7; y <= 9; ++y) {
        level.Forbid(7, y);
        level.Forbid(11, y);
    }
    for (int x = 15; x <= 18; ++x) {
        level.Forbid(x, 7);
        level.Forbid(x, 10);
    }
    for (int y = 7; y <= 10; ++y) {
        level.Forbid(15, y);
        level.Forbid(18, y);
    }
    Building* hut = level.Place(12, 12, 2, 2);
    Building* islandHut = level.Place(16, 8, 1, 1);
    level.UpdateReachableArea();

    EXPECT_EQ(level.GetCell(9, 10)->region, 0);
    EXPECT_EQ(level.GetCell(12, 20)->region, 0);
    EXPECT_EQ(level.GetCell(17, 9)->region, 1);
    EXPECT_EQ(level.GetCell(17, 8)->region, 1);
    EXPECT_EQ(level.GetCell(16, 8)->region, -1);  // a solid footprint
    EXPECT_EQ(level.GetCell(7, 8)->region, -1);
    // Nothing else is cut off: the rest of the grid is one other region at most, numbered on.
    EXPECT_EQ(main->regions.GetCount(), 1);
    EXPECT_EQ(main->regions[0], 0);
    EXPECT_EQ(hut->regions.GetCount(), 1);
    EXPECT_EQ(islandHut->regions.GetCount(), 1);
    EXPECT_EQ(islandHut->regions[0], 1);
}

TEST(LevelGridRegions, AWalkableFootprintJoinsItsRegion)
{
    GridLevel level;
    level.mainBuilding = level.Place(8, 8, 2, 2);
    level.Place(12, 12, 2, 2, true);
    level.UpdateReachableArea();
    EXPECT_EQ(level.GetCell(12, 12)->region, 0);
}

TEST(LevelGridRegions, AMainBuildingOnTheLastRowSeedsNothing)
{
    GridLevel level;
    level.mainBuilding = level.Place(10, 27, 2, 2);
    level.UpdateReachableArea();
    // No cell is region 0; the free ground becomes numbered regions.
    for (int y = 0; y < level.GetGridHeight(); ++y)
        for (int x = 0; x < level.GetGridWidth(); ++x)
            ASSERT_NE(level.GetCell(x, y)->region, 0) << x << "," << y;
    EXPECT_GE(level.GetCell(12, 14)->region, 1);
}

TEST(LevelGridRegions, NothingWithoutAMainBuildingOrItsFootprint)
{
    GridLevel level;
    level.GetCell(5, 5)->region = 7;
    level.UpdateReachableArea();
    EXPECT_EQ(level.GetCell(5, 5)->region, 7);
    TestBuilding unplaced;
    level.mainBuilding = &unplaced;
    level.UpdateReachableArea();
    EXPECT_EQ(level.GetCell(5, 5)->region, 7);
}

// The plan as (x, y, bits) triples.
std::vector<std::tuple<int, int, int>> Plan(const GridLevel& level)
{
    std::vector<std::tuple<int, int, int>> cells;
    for (const CellRef& ref : level.roadPlan)
        cells.emplace_back(ref.cell->x, ref.cell->y, ref.bits);
    return cells;
}

TEST(LevelGridRoadPlan, PlansTheNearestConnectionWithItsTies)
{
    using Cells = std::vector<std::tuple<int, int, int>>;
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> roads;
        Cells plan;
    };
    // The footprint is 2 x 2 at (10, 10).
    const Case cases[] = {
        {"three free cells to the left", {{6, 10}}, {{9, 10, 1 | 8}, {8, 10, 1 | 2 | 8}, {7, 10, 1 | 2 | 8}}},
        {"right", {{14, 11}}, {{12, 11, 1 | 2}, {13, 11, 1 | 8 | 2}}},
        {"left and below equally near: down", {{7, 10}, {10, 14}}, {{10, 12, 1 | 0x10}, {10, 13, 1 | 4 | 0x10}}},
        {"left and above equally near: left", {{7, 11}, {11, 7}}, {{9, 11, 1 | 8}, {8, 11, 1 | 2 | 8}}},
        {"nearer above beats farther left", {{5, 10}, {11, 7}}, {{11, 9, 1 | 4}, {11, 8, 1 | 0x10 | 4}}},
        {"already next to a road", {{9, 11}}, {}},
        {"road next to a side examined late", {{7, 10}, {11, 9}}, {}},
        {"beyond the limit", {{2, 10}}, {}},
        {"nothing near", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridLevel level;
        Building* building = level.Place(10, 10, 2, 2);
        for (const auto& [x, y] : c.roads)
            level.Road(x, y);
        level.PlanRoadToBuilding(building, 5);
        EXPECT_EQ(Plan(level), c.plan);
    }
}

TEST(LevelGridRoadPlan, APlanStopsAtUnbuildableGroundAndApplyLaysIt)
{
    GridLevel level;
    Building* building = level.Place(10, 10, 2, 2);
    level.Road(6, 10);
    level.GetCell(8, 10)->buildable = 0;
    level.GetCell(8, 11)->buildable = 0;
    level.PlanRoadToBuilding(building, 5);
    EXPECT_TRUE(level.roadPlan.IsEmpty());

    level.GetCell(8, 10)->buildable = 1;
    level.GetCell(8, 11)->buildable = 1;
    level.PlanRoadToBuilding(building, 5);
    ASSERT_EQ(level.roadPlan.GetCount(), 3);
    level.ApplyRoadPlan();
    EXPECT_TRUE(level.roadPlan.IsEmpty());
    for (int x = 6; x <= 9; ++x)
        EXPECT_TRUE(level.GetCell(x, 10)->IsRoad()) << x;
    level.PlanRoadToBuilding(building, 5);
    EXPECT_TRUE(level.roadPlan.IsEmpty());
}

TEST(LevelGrid, OverlapTestsTheBuildingsPictureAgainstTheSprite)
{
    GridLevel level;
    Building* building = level.Place(10, 10, 2, 2);
    const Vector2 at = level.GridToScreen(10, 10);
    building->rect = Rect(at.x - 60, at.y - 100, 120, 140);
    building->hitRect = Rect(10, 10, 100, 100);  // covers (at.x - 50 .. at.x + 50, at.y - 90 .. at.y + 10)
    // A 20 x 20 sprite at the grid point (10.5, 10.5): 14 of its 20 rows lie on the picture.
    EXPECT_TRUE(level.IsOverlappedByBuilding(10.5f, 10.5f, 10, 27, 20, 20, 0.5f));
    // Less of it covered than asked.
    EXPECT_FALSE(level.IsOverlappedByBuilding(10.5f, 10.5f, 10, 20, 20, 20, 0.5f));
    // The same sprite far to the side of the picture.
    EXPECT_FALSE(level.IsOverlappedByBuilding(10.5f, 10.5f, -200, 20, 20, 20, 0.5f));
    // No building near: nothing covers.
    EXPECT_FALSE(level.IsOverlappedByBuilding(3, 20, 10, 20, 20, 20, 0.1f));
}

}  // namespace
