// What a new building is before it is placed: its entity kind and input group, its footprint from
// its type's first balance row, and whether walkers may cross it.

#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"

#include <gtest/gtest.h>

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

}  // namespace
