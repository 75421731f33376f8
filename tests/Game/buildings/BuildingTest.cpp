// What a new building is before it is placed: its entity kind and input group, its footprint from
// its type's first balance row, and whether walkers may cross it; then what it does in a level:
// joining the level's building lists, moving as a ghost, its prices, and a purchase.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

TEST(Building, ANewBuildingTakesItsTypesFootprintAndPassability)
{
    Array<BuildingUpgradeSettings>& hutRows = Balance::GetBuildingSettings(1).upgrades;
    Array<BuildingUpgradeSettings>& fieldRows = Balance::GetBuildingSettings(19).upgrades;
    const Array<BuildingUpgradeSettings> savedHut = hutRows, savedField = fieldRows;
    hutRows.SetCount(1);
    hutRows[0].squaresOccupied = IntSize{3, 0};
    fieldRows.SetCount(1);
    fieldRows[0].squaresOccupied = IntSize{4, 5};

    struct Case {
        int type;
        int width, height;
        bool walkable;
    };
    for (const Case c : {Case{1, 3, 2, false}, Case{19, 4, 5, true}}) {
        Building building(c.type);
        EXPECT_EQ(building.kind, 9);
        EXPECT_EQ(building.inputGroup, 8);
        EXPECT_EQ(building.type, c.type);
        EXPECT_EQ(building.footprintWidth, c.width);
        EXPECT_EQ(building.footprintHeight, c.height);
        EXPECT_EQ(building.isWalkable, c.walkable);
        EXPECT_EQ(building.originCell, nullptr);
        EXPECT_TRUE(building.regions.IsEmpty());
    }
    for (int type : {20, 21})
        EXPECT_TRUE(Building(type).isWalkable) << type;
    hutRows = savedHut;
    fieldRows = savedField;
}

class BuildingInLevel : public testing::Test {
protected:
    BuildingInLevel()
    {
        saved = rows;
        rows.SetCount(2);
        rows[0] = BuildingUpgradeSettings();
        rows[0].cost = ResourceSet(ResourceWood, 10);
        rows[0].cost.Add(ResourceGold, 5);
        rows[0].squaresOccupied = IntSize{2, 3};
        rows[1] = BuildingUpgradeSettings();
        rows[1].cost = ResourceSet(ResourceGold, 40);
        level = std::make_unique<LevelScreen>();
    }
    ~BuildingInLevel() override
    {
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
        rows = saved;
    }
    bool InList(const Building* b) const
    {
        return std::find(level->buildingList.begin(), level->buildingList.end(), b) != level->buildingList.end();
    }

    gametest::GameTestApp app;
    Array<BuildingUpgradeSettings>& rows = Balance::GetBuildingSettings(3).upgrades;
    Array<BuildingUpgradeSettings> saved;
    std::unique_ptr<LevelScreen> level;
};

TEST_F(BuildingInLevel, TheArrayIsJoinedByRegisteringAndTheListByPlacing)
{
    Building* house = CreateBuilding(3);
    level->AddEntity(house);
    EXPECT_TRUE(level->buildingArray.Contains(house));
    EXPECT_FALSE(InList(house)) << "not yet on the map";
    EXPECT_EQ(house->originCell, level->GetCell(0, 0));
    house->SetSquare(4, 4);
    house->PlaceOnMap();
    EXPECT_TRUE(InList(house));
    house->RemoveFromMap(false);
    EXPECT_FALSE(InList(house));
    EXPECT_TRUE(level->buildingArray.Contains(house)) << "still the level's";
    house->PlaceOnMap();
    level->RemoveEntity(house, true);
    EXPECT_TRUE(level->buildingArray.IsEmpty());
    EXPECT_TRUE(level->buildingList.empty()) << "unregistering takes a placed building off the list";
}

TEST_F(BuildingInLevel, AGhostMovesItsPreviewAndStandsAtItsFootprintsCentre)
{
    Building* house = CreateBuilding(3);
    level->AddEntity(house);
    house->SetSquare(8, 10);
    EXPECT_TRUE(level->GetCell(9, 12)->previewFootprint);
    house->SetSquare(12, 10);
    EXPECT_FALSE(level->GetCell(9, 12)->previewFootprint);
    EXPECT_TRUE(level->GetCell(12, 10)->previewFootprint && level->GetCell(13, 12)->previewFootprint);
    EXPECT_FALSE(level->GetCell(14, 10)->previewFootprint);
    const Vector2 centre = level->GridToScreen(13, 11.5f);
    EXPECT_NEAR(house->GetMapPosition().x, centre.x, 0.5f);
    EXPECT_NEAR(house->GetMapPosition().y, centre.y, 0.5f);
    EXPECT_EQ(level->GetCell(12, 10)->building, nullptr) << "a ghost takes no cells";
    house->SetAreaCorner(15, 11);
    EXPECT_TRUE(house->showsArea);
    EXPECT_EQ(house->areaCorner.x, 15);
    EXPECT_EQ(house->areaCorner.y, 11);
}

TEST_F(BuildingInLevel, ActionPricesComeFromTheFirstAndNextRows)
{
    Building house(3);
    struct Case {
        int kind, wood, gold;
    };
    for (const Case c : {Case{1, 10, 5}, Case{7, 10, 5}, Case{10, 10, 5}, Case{11, 10, 5}, Case{14, 10, 5},
                         Case{2, 5, 2}, Case{3, 0, 40}, Case{4, 0, 0}, Case{16, 0, 0}}) {
        ResourceSet cost(ResourceFood, 99);
        house.GetActionCost(cost, c.kind);
        EXPECT_EQ(cost.GetAmount(ResourceWood), c.wood) << c.kind;
        EXPECT_EQ(cost.GetAmount(ResourceGold), c.gold) << c.kind;
        EXPECT_EQ(cost.GetAmount(ResourceFood), 0) << "the set is refilled";
    }
    rows.SetCount(1);
    ResourceSet cost;
    EXPECT_TRUE(house.GetActionCost(cost, 3).IsEmpty()) << "no next row";
    EXPECT_TRUE(Building(70).GetActionCost(cost, 1).IsEmpty()) << "no such type";
}

TEST_F(BuildingInLevel, APurchasePaysAndTakesTheCellsOrChangesNothing)
{
    Building* house = CreateBuilding(3);
    level->AddEntity(house);
    house->SetSquare(8, 10);
    level->SetRoad(level->GetCell(9, 11), true);
    level->GetCell(8, 12)->forbidden = 1;
    level->counters[ResourceWood].amount = 10;
    level->counters[ResourceGold].amount = 4;
    EXPECT_FALSE(house->TryBuy());
    EXPECT_EQ(level->counters[ResourceWood].amount, 10);
    EXPECT_EQ(level->GetCell(8, 10)->building, nullptr);

    level->counters[ResourceGold].amount = 5;
    EXPECT_TRUE(house->TryBuy());
    EXPECT_EQ(level->counters[ResourceWood].amount, 0);
    EXPECT_EQ(level->counters[ResourceGold].amount, 0);
    EXPECT_EQ(level->constructionSpending, 15);
    for (int x = 8; x < 10; ++x)
        for (int y = 10; y < 13; ++y) {
            const GridCell* cell = level->GetCell(x, y);
            EXPECT_EQ(cell->building, house);
            EXPECT_FALSE(cell->buildable);
            EXPECT_FALSE(cell->previewFootprint);
            EXPECT_FALSE(cell->forbidden);
            EXPECT_FALSE(cell->IsRoad());
        }

    // A footprint over the grid's edge leaves the fallback cell closed.
    Building* edge = CreateBuilding(3);
    level->AddEntity(edge);
    edge->SetSquare(24, 0);
    edge->PlaceOnMap();
    EXPECT_EQ(level->GetCell(24, 1)->building, edge);
    EXPECT_TRUE(level->GetCell(0, 0)->forbidden);
    EXPECT_NE(level->GetCell(0, 0)->building, edge);
}

}  // namespace
