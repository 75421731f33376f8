// A building on its cells (the tests stand inside the border of closed cells): the ghost's preview, blocking and corn bonus; placing for good over
// forbidden squares, roads and another building; the draw placement by type; taking it off
// again; and the progress bar's shift off the HUD corners.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exposes the progress bar's shift.
class AnchoredBuilding : public Building {
public:
    using Building::Building;
    using Building::ComputeInfoAnchor;
};

// The Balance tables outlive a single test, so the fixture swaps the upgrade rows of types 1 and 6
// for one plain 2 by 2 row and puts the saved ones back at the end. The tests can then name exact
// cells: a building at (10, 10) covers x and y 10 to 11.
class Placement : public testing::Test {
protected:
    Placement()
    {
        for (int type : {1, 6})
            saved[type == 1 ? 0 : 1] = Balance::GetBuildingSettings(type).upgrades;
        for (int type : {1, 6}) {
            auto& rows = Balance::GetBuildingSettings(type).upgrades;
            rows.SetCount(1);
            rows[0] = BuildingUpgradeSettings();
            rows[0].squaresOccupied = IntSize{2, 2};
        }
        level = std::make_unique<LevelScreen>();
    }
    ~Placement() override
    {
        // The level goes first, then the deferred deletes, and only then do the old rows return,
        // so the test's buildings are gone before their footprint changes.
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
        Balance::GetBuildingSettings(1).upgrades = saved[0];
        Balance::GetBuildingSettings(6).upgrades = saved[1];
    }
    Building* Add(int type, int x, int y)
    {
        Building* b = CreateBuilding(type);
        // The building joins the level before it gets a square, since its square is judged against
        // the level's cells: tests read incomeBonus and isPlacementBlocked straight after this. It
        // stays a ghost until PlaceOnMap.
        level->AddEntity(b);
        b->SetSquare(x, y);
        return b;
    }

    gametest::GameTestApp app;
    Array<BuildingUpgradeSettings> saved[2];
    std::unique_ptr<LevelScreen> level;
};

TEST_F(Placement, TheCornBonusCountsOnceAndOnlyForItsTypes)
{
    level->GetCell(5, 5)->bonusCorn = 1;
    // Two opposite corners of the 2 by 2 footprint at (5, 5) carry corn, so a bonus summed per
    // cell would come out doubled.
    level->GetCell(6, 6)->bonusCorn = 1;
    const float bonus = Balance::BonusCorn;
    EXPECT_FLOAT_EQ(Add(1, 5, 5)->incomeBonus, bonus) << "a hut over two corn squares";
    EXPECT_FLOAT_EQ(Add(6, 5, 5)->incomeBonus, 0) << "a windmill";
    Building* hut = Add(1, 5, 5);
    // A new square works the bonus out afresh; adding to the old value would keep the share from
    // the corn.
    hut->SetSquare(10, 10);
    EXPECT_FLOAT_EQ(hut->incomeBonus, 0) << "moved off the corn";
}

TEST_F(Placement, AGhostIsBlockedByClosedCellsTheAreaAndTheGridsEdge)
{
    struct Case {
        const char* what;
        int x, y;
        IntRect area;
        bool closeCell;
        bool blocked;
    };
    const int w = level->GetGridWidth();
    // The footprint spans x and y 10 to 11. An empty IntRect sets no limit, the area of height 1
    // ends with row 10 and leaves row 11 outside, and at x = w - 1 the second column is w, past
    // the grid.
    for (const Case c : {Case{"open ground", 10, 10, IntRect(), false, false},
                         Case{"one closed cell", 10, 10, IntRect(), true, true},
                         Case{"inside the area", 10, 10, IntRect(10, 10, 2, 2), false, false},
                         Case{"one cell outside the area", 10, 10, IntRect(10, 10, 2, 1), false, true},
                         Case{"over the edge", w - 1, 10, IntRect(), false, true}}) {
        level->constructionRestriction = c.area;
        level->GetCell(11, 11)->buildable = c.closeCell ? 0 : 1;
        EXPECT_EQ(Add(1, c.x, c.y)->isPlacementBlocked, c.blocked) << c.what;
    }
    EXPECT_FALSE(level->GetCell(0, 0)->previewFootprint) << "the fallback cell is never marked";
}

TEST_F(Placement, PlacingTakesTheCellsAndRemovingGivesThemBack)
{
    // The footprint gets one forbidden, one reserved, one road and one open cell; none of them
    // holds PlaceOnMap back.
    GridCell* forbidden = level->GetCell(10, 10);
    GridCell* reserved = level->GetCell(11, 10);
    forbidden->forbidden = 1;
    forbidden->buildable = 0;
    reserved->notForConstruction = 1;
    reserved->buildable = 0;
    level->SetRoad(level->GetCell(10, 11), true);
    Building* hut = Add(1, 10, 10);
    EXPECT_TRUE(hut->isUnplaced);
    hut->PlaceOnMap();
    EXPECT_FALSE(hut->isUnplaced);
    for (GridCell* cell : {forbidden, reserved, level->GetCell(10, 11), level->GetCell(11, 11)}) {
        EXPECT_EQ(cell->building, hut);
        EXPECT_FALSE(cell->buildable);
        EXPECT_FALSE(cell->forbidden);
        EXPECT_FALSE(cell->IsRoad());
    }
    hut->RemoveFromMap(false);
    // The two closed cells part ways here: placing wiped forbidden but kept notForConstruction,
    // and that remaining flag keeps the second cell closed after the removal.
    EXPECT_TRUE(forbidden->buildable) << "placing cleared the forbidden flag";
    EXPECT_FALSE(reserved->buildable) << "still not for construction";
    EXPECT_EQ(forbidden->building, nullptr);
    EXPECT_FALSE(hut->GetInteractiveFlag());
}

TEST_F(Placement, ABuildingPlacedOverAnotherDeletesIt)
{
    Building* old = Add(1, 4, 4);
    old->PlaceOnMap();
    // The footprints 4 to 5 and 5 to 6 share only the cell (5, 5), and that is enough to delete
    // the older building. From here on old serves only as an address to compare.
    Building* hut = Add(1, 5, 5);
    hut->PlaceOnMap();
    EXPECT_FALSE(level->buildingArray.Contains(old));
    EXPECT_EQ(level->GetCell(4, 4)->building, nullptr);
    EXPECT_EQ(level->GetCell(5, 5)->building, hut);
    EXPECT_EQ(level->buildingList.size(), 1u);
}

TEST_F(Placement, TheDrawPlacementFollowsTheFootprintAndAGhostSortsInFront)
{
    Building* ghost = Add(1, 4, 6);
    // Two beyond the grid's size on both axes, whatever the ghost's square, so it sorts after the
    // buildings standing on the grid.
    EXPECT_EQ(ghost->placementX, level->GetGridWidth() + 2);
    EXPECT_EQ(ghost->placementY, level->GetGridHeight() + 2);
    EXPECT_EQ(ghost->placementWidth, 0);
    struct Case {
        int type;
        float x, y, w, h;
        int layer;
    };
    // Type 41 starts 0.3 further left and 0.2 further up and grows by as much, so its far edges
    // stay at 6 and 8: 3.7 + 2.3 and 5.8 + 2.2.
    for (const Case c : {Case{1, 4, 6, 2, 2, 0}, Case{28, 4, 6, 2, 2, -1}, Case{41, 3.7f, 5.8f, 2.3f, 2.2f, 0}}) {
        auto& rows = Balance::GetBuildingSettings(c.type).upgrades;
        const auto kept = rows;
        rows.SetCount(1);
        rows[0].squaresOccupied = IntSize{2, 2};
        Building* b = Add(c.type, 4, 6);
        b->PlaceOnMap();
        EXPECT_FLOAT_EQ(b->placementX, c.x) << c.type;
        EXPECT_FLOAT_EQ(b->placementY, c.y) << c.type;
        EXPECT_FLOAT_EQ(b->placementWidth, c.w) << c.type;
        EXPECT_FLOAT_EQ(b->placementHeight, c.h) << c.type;
        EXPECT_EQ(b->layer, c.layer) << c.type;
        // Taken off while its own row is still in force, and before the next case needs the same
        // square.
        b->RemoveFromMap(true);
        rows = kept;
    }
}

TEST_F(Placement, TheProgressBarIsShiftedOffTheHudCorners)
{
    // Without an image the bar's anchor is the widget's corner plus the pixel offset (0, -20).
    struct Case {
        float x, y;
        float shiftX, shiftY;
    };
    // The expected values are shifts, not positions: (80, 120) gives the anchor (80, 100), and
    // adding (16, 12) brings it to (96, 112).
    for (const Case c : {Case{80, 120, 16, 12},    // top-left corner: x moves, then y
                         Case{300, 320, 0, 0},     // open screen
                         Case{300, 40, 0, 34},     // top edge: y to 54
                         Case{20, 320, 38, 0},     // left edge: x to 58
                         Case{1010, 320, -14, 0},  // right edge: x to 1024 - 28
                         Case{500, 60, 0, 47}}) {  // top edge, then beside the counters: y to 54, then 87
        AnchoredBuilding b(70);
        b.SetPosition(c.x, c.y);
        b.ComputeInfoAnchor();
        EXPECT_FLOAT_EQ(b.infoAnchor.x, c.shiftX) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(b.infoAnchor.y, c.shiftY) << c.x << ", " << c.y;
    }
}

TEST_F(Placement, BlockingDecidesWhetherWalkersCross)
{
    Building* hut = Add(1, 4, 4);
    hut->PlaceOnMap();
    hut->SetBlocking(false);
    EXPECT_TRUE(hut->isWalkable);
    hut->SetBlocking(true);
    EXPECT_FALSE(hut->isWalkable);
}

}  // namespace
