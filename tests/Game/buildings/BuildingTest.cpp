// What a new building is before it is placed: its entity kind and input group, its footprint from
// its type's first balance row, and whether walkers may cross it; then what it does in a level:
// joining the level's building lists, moving as a ghost, its prices, and a purchase.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/buildings/BuyableBuilding.h"
#include "Game/buildings/CauldronBuilding.h"
#include "Game/buildings/CaveBuilding.h"
#include "Game/buildings/DefensiveTowerBuilding.h"
#include "Game/buildings/GarbageBuilding.h"
#include "Game/buildings/HiddenObjectSite.h"
#include "Game/buildings/TreeBuilding.h"
#include "Game/buildings/WheatFieldBuilding.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelScreen.h"
#include "Game/level/LevelTopLayer.h"
#include "Game/ui/hud/Hud.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <typeinfo>

namespace {

// Both rows are edited in the balance table itself, because that is where the Building constructor
// reads its footprint. The copies are put back at the end, and only EXPECT checks run in between,
// so a failed check still reaches the restore.
TEST(Building, ANewBuildingTakesItsTypesFootprintAndPassability)
{
    Array<BuildingUpgradeSettings>& hutRows = Balance::GetBuildingSettings(1).upgrades;
    Array<BuildingUpgradeSettings>& fieldRows = Balance::GetBuildingSettings(19).upgrades;
    const Array<BuildingUpgradeSettings> savedHut = hutRows, savedField = fieldRows;
    hutRows.SetCount(1);
    // The zero height is deliberate: the hut is expected to come out 3 by 2, so a height of 0 in
    // the row is not used as it stands. The field's 4 by 5 passes through unchanged.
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
        // No level has taken this building yet, so it has no cell of its own and belongs to no
        // region.
        EXPECT_EQ(building.originCell, nullptr);
        EXPECT_TRUE(building.regions.IsEmpty());
    }
    // Passability goes by type and needs no edited row: these two are walkable like 19, while 1 is
    // not.
    for (int type : {20, 21})
        EXPECT_TRUE(Building(type).isWalkable) << type;
    hutRows = savedHut;
    fieldRows = savedField;
}

// The number asked for and the resulting type can differ. Asking for 29 or 39 gives a
// GarbageBuilding whose type is 28, and 60 gives a TreeBuilding of type 54; visualType keeps the
// number that was asked. Code that must tell such variants apart has to look at visualType, not
// type.
TEST(Building, TheFactoryMakesEachTypesClass)
{
    struct Case {
        int asked;
        // A type_info object lives as long as the program, so a case may hold a reference to it.
        const std::type_info& made;
        int type, visualType;
    };
    for (const Case c : {Case{28, typeid(Building), 28, 28}, Case{29, typeid(GarbageBuilding), 28, 29},
                         Case{39, typeid(GarbageBuilding), 28, 39}, Case{60, typeid(TreeBuilding), 54, 60},
                         Case{54, typeid(Building), 54, 54}, Case{5, typeid(BuyableBuilding), 5, 5},
                         Case{46, typeid(BuyableBuilding), 46, 46}, Case{19, typeid(WheatFieldBuilding), 19, 19},
                         Case{22, typeid(CauldronBuilding), 22, 22}, Case{27, typeid(DefensiveTowerBuilding), 27, 27},
                         Case{33, typeid(HiddenObjectSite), 33, 33}, Case{36, typeid(CaveBuilding), 36, 36},
                         Case{1, typeid(Building), 1, 1}}) {
        // This building joins no level, so the test owns it and the unique_ptr deletes it.
        std::unique_ptr<Building> b(CreateBuilding(c.asked));
        ASSERT_NE(b, nullptr);
        // On a reference to a polymorphic class typeid reports the class of the actual object, so
        // the comparison sees the subclass the factory chose and not Building.
        const Building& made = *b;
        EXPECT_EQ(typeid(made), c.made) << c.asked;
        EXPECT_EQ(b->type, c.type) << c.asked;
        EXPECT_EQ(b->visualType, c.visualType) << c.asked;
    }
}

// Runs the constructor for each number from 0 to 67, so a change made for one type that leaks into
// another shows up with the type in the message.
TEST(Building, DefaultsByTypeFamily)
{
    for (int type = 0; type < 68; ++type) {
        Building b(type);
        // The same eight types set both flags: isSpecialSite and keepsSiteOnCancel must agree for
        // each type in the loop.
        const bool special = type == 35 || type == 37 || type == 38 || type == 40 || type == 41 || type == 42 ||
                             type == 47 || type == 48;
        EXPECT_EQ(b.isSpecialSite, special) << type;
        EXPECT_EQ(b.keepsSiteOnCancel, special) << type;
        EXPECT_EQ(b.isForesterHut, type == 15) << type;
        EXPECT_EQ(b.sparkles.GetCount(), type == 53 ? 9 : 0) << type;
        EXPECT_EQ(b.isUnplaced, true);
        EXPECT_EQ(b.stage, -1);
        EXPECT_TRUE(b.isActive);
        EXPECT_FLOAT_EQ(b.appearAlpha, 1);
    }
    EXPECT_FALSE(Building(21).GetInteractiveFlag()) << "wheat takes no mouse input";
    EXPECT_FALSE(Building(13).GetInteractiveFlag()) << "nor does the brand decor";
    Building pigs(16);
    // The starting time may lie anywhere from 15 up to but not including 20, so the test checks
    // the bounds and not a value.
    EXPECT_GE(pigs.farmSoundTimer, 15);
    EXPECT_LT(pigs.farmSoundTimer, 20);
}

// Both types take the deposit of 30 and the range of 2 from their first row, yet only 52 becomes a
// source. A deposit alone is therefore not enough: type 0 is excluded by its number.
TEST(Building, ASourceHoldsADepositAndTheMainBuildingIsNone)
{
    for (int type : {0, 52}) {
        Array<BuildingUpgradeSettings>& rows = Balance::GetBuildingSettings(type).upgrades;
        const Array<BuildingUpgradeSettings> kept = rows;
        rows.SetCount(1);
        rows[0].resourceDeposit = 30;
        rows[0].range = 2;
        Building b(type);
        EXPECT_EQ(b.resourceDeposit, 30);
        EXPECT_EQ(b.range, 2);
        EXPECT_EQ(b.isSource, type != 0) << type;
        rows = kept;
    }
}

// Gives type 3 two known rows before the level exists: the first costs 10 wood and 5 gold and
// covers 2 by 3 squares, the second costs 40 gold. The coordinates and prices in the tests below
// are worked out from these numbers.
class BuildingInLevel : public testing::Test {
protected:
    BuildingInLevel()
    {
        // The copy has to be taken before SetCount and the new rows change the table, or the
        // destructor would put back the test's own values.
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
        // The level goes first, while the app and its widget manager still exist; then the
        // deferred deletes are carried out, and only after that do the old rows return.
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
        rows = saved;
    }
    bool InList(const Building* b) const
    {
        return std::find(level->buildingList.begin(), level->buildingList.end(), b) != level->buildingList.end();
    }

    // Members are built in this order and destroyed in reverse, so the app is there before the
    // constructor body makes the level and outlives all that follows it.
    gametest::GameTestApp app;
    Array<BuildingUpgradeSettings>& rows = Balance::GetBuildingSettings(3).upgrades;
    Array<BuildingUpgradeSettings> saved;
    std::unique_ptr<LevelScreen> level;
};

// Follows one house through two separate records. AddEntity puts it in buildingArray, where it
// stays until RemoveEntity; PlaceOnMap and RemoveFromMap change only its membership of
// buildingList.
TEST_F(BuildingInLevel, TheArrayIsJoinedByRegisteringAndTheListByPlacing)
{
    Building* house = CreateBuilding(3);
    level->AddEntity(house);
    EXPECT_TRUE(level->buildingArray.Contains(house));
    EXPECT_FALSE(InList(house)) << "not yet on the map";
    // Registering alone already gives the house an origin, the cell at (0, 0), before any square
    // has been chosen.
    EXPECT_EQ(house->originCell, level->GetCell(0, 0));
    house->SetSquare(4, 4);
    house->PlaceOnMap();
    EXPECT_TRUE(InList(house));
    house->RemoveFromMap(false);
    EXPECT_FALSE(InList(house));
    EXPECT_TRUE(level->buildingArray.Contains(house)) << "still the level's";
    // Placed again so that RemoveEntity meets a house still on the list and has to clear both
    // records by itself.
    house->PlaceOnMap();
    level->RemoveEntity(house, true);
    EXPECT_TRUE(level->buildingArray.IsEmpty());
    EXPECT_TRUE(level->buildingList.empty()) << "unregistering takes a placed building off the list";
}

// A later look at a cell must never meet a building that has gone: removing a placed building
// from the level frees its cells, as taking it off the map does.
TEST_F(BuildingInLevel, ABuildingRemovedFromTheLevelLeavesNoCellPointingAtIt)
{
    Building* house = CreateBuilding(3);
    level->AddEntity(house);
    house->SetSquare(4, 4);
    house->PlaceOnMap();
    // The cells are found by searching the whole grid for the house, so the check does not depend
    // on the footprint's size. The ASSERT below keeps an empty list from passing the last loop
    // unnoticed.
    std::vector<GridCell*> taken;
    for (int x = 0; x < level->GetGridWidth(); ++x)
        for (int y = 0; y < level->GetGridHeight(); ++y)
            if (level->GetCell(x, y)->building == house)
                taken.push_back(level->GetCell(x, y));
    ASSERT_FALSE(taken.empty());
    level->RemoveEntity(house, true);
    for (GridCell* cell : taken) {
        EXPECT_EQ(cell->building, nullptr) << cell->x << " " << cell->y;
        // A freed cell does not simply become buildable: the value is worked out from its own
        // flags, 1 only when it is neither forbidden nor closed to construction.
        EXPECT_EQ(cell->buildable, !cell->forbidden && !cell->notForConstruction ? 1 : 0);
    }
}

TEST_F(BuildingInLevel, AGhostMovesItsPreviewAndStandsAtItsFootprintsCentre)
{
    Building* house = CreateBuilding(3);
    level->AddEntity(house);
    house->SetSquare(8, 10);
    // With 2 by 3 squares from (8, 10) the ghost covers columns 8 to 9 and rows 10 to 12, so (9,
    // 12) is its last cell. After the move it covers columns 12 to 13, and (14, 10) lies just
    // outside.
    EXPECT_TRUE(level->GetCell(9, 12)->previewFootprint);
    house->SetSquare(12, 10);
    EXPECT_FALSE(level->GetCell(9, 12)->previewFootprint);
    EXPECT_TRUE(level->GetCell(12, 10)->previewFootprint && level->GetCell(13, 12)->previewFootprint);
    EXPECT_FALSE(level->GetCell(14, 10)->previewFootprint);
    // The centre is the origin plus half the footprint: 12 + 2/2 = 13 and 10 + 3/2 = 11.5.
    const Vector2 centre = level->GridToScreen(13, 11.5f);
    EXPECT_NEAR(house->GetMapPosition().x, centre.x, 0.5f);
    EXPECT_NEAR(house->GetMapPosition().y, centre.y, 0.5f);
    EXPECT_EQ(level->GetCell(12, 10)->building, nullptr) << "a ghost takes no cells";
    house->SetAreaCorner(15, 11);
    EXPECT_TRUE(house->showsArea);
    EXPECT_EQ(house->areaCorner.x, 15);
    EXPECT_EQ(house->areaCorner.y, 11);
}

// Kinds 1, 7, 10, 11 and 14 cost the full first row. Kind 2 gives half of it rounded down, so 10
// wood and 5 gold become 5 and 2; kind 3 gives the second row's 40 gold; kinds 4 and 16 give
// nothing.
TEST_F(BuildingInLevel, ActionPricesComeFromTheFirstAndNextRows)
{
    Building house(3);
    struct Case {
        int kind, wood, gold;
    };
    for (const Case c : {Case{1, 10, 5}, Case{7, 10, 5}, Case{10, 10, 5}, Case{11, 10, 5}, Case{14, 10, 5},
                         Case{2, 5, 2}, Case{3, 0, 40}, Case{4, 0, 0}, Case{16, 0, 0}}) {
        // Neither row contains food, so the 99 can only vanish if the call replaces the contents
        // of the set instead of adding to them.
        ResourceSet cost(ResourceFood, 99);
        house.GetActionCost(cost, c.kind);
        EXPECT_EQ(cost.GetAmount(ResourceWood), c.wood) << c.kind;
        EXPECT_EQ(cost.GetAmount(ResourceGold), c.gold) << c.kind;
        EXPECT_EQ(cost.GetAmount(ResourceFood), 0) << "the set is refilled";
    }
    // The house was made while there were two rows. Its price for kind 3 is now empty, so prices
    // are read from the table at each call and not remembered from construction.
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
    // Both cells lie under the footprint, which spans (8, 10) to (9, 12). The road and the
    // forbidden mark do not stop the purchase, and the loop below expects it to clear both.
    level->SetRoad(level->GetCell(9, 11), true);
    level->GetCell(8, 12)->forbidden = 1;
    level->counters[ResourceWood].amount = 10;
    // One gold short of the 5 needed, with enough wood. The wood still being 10 afterwards shows
    // that nothing is paid until the whole price can be met.
    level->counters[ResourceGold].amount = 4;
    EXPECT_FALSE(house->TryBuy());
    EXPECT_EQ(level->counters[ResourceWood].amount, 10);
    EXPECT_EQ(level->GetCell(8, 10)->building, nullptr);

    level->counters[ResourceGold].amount = 5;
    EXPECT_TRUE(house->TryBuy());
    EXPECT_EQ(level->counters[ResourceWood].amount, 0);
    EXPECT_EQ(level->counters[ResourceGold].amount, 0);
    // Spending adds the resources into one number: 10 wood + 5 gold = 15.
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
    // The footprint needs columns 24 and 25. Column 24 takes the building as usual, while the part
    // beyond the edge must not make cell (0, 0) point at it.
    edge->SetSquare(24, 0);
    edge->PlaceOnMap();
    EXPECT_EQ(level->GetCell(24, 1)->building, edge);
    EXPECT_TRUE(level->GetCell(0, 0)->forbidden);
    EXPECT_NE(level->GetCell(0, 0)->building, edge);
}

TEST_F(BuildingInLevel, HidingShowingAndSwitchingOff)
{
    Building* house = CreateBuilding(3);
    level->AddEntity(house);
    // The flags are set by hand on a house that is not hidden. They survive the first
    // SetHidden(false), which shows that the call returns early when the state does not change;
    // the later call, from a truly hidden state, clears them.
    house->isDormant = true;
    house->hiddenByScript = true;
    house->SetHidden(false);
    EXPECT_TRUE(house->isDormant) << "already shown: nothing happens";
    house->SetHidden(true);
    EXPECT_TRUE(house->isHidden);
    EXPECT_FALSE(house->visible);
    EXPECT_FALSE(house->hoverHighlight);
    house->frameIndex = 3;
    house->SetHidden(false);
    EXPECT_FALSE(house->isDormant || house->hiddenByScript || house->isHidden);
    EXPECT_TRUE(house->visible);
    EXPECT_EQ(house->frameIndex, 0);
    EXPECT_FLOAT_EQ(house->appearAlpha, 1) << "shown in the level's first second";
    // From here the level has run for five seconds, so showing starts at alpha 0 and leaves the
    // rise to later updates.
    level->elapsedPlayTime = 5;
    house->SetHidden(true);
    house->SetHidden(false);
    EXPECT_FLOAT_EQ(house->appearAlpha, 0) << "later it fades in";

    house->frameTimer = 2;
    house->SetActive(false);
    EXPECT_FALSE(house->isActive);
    EXPECT_TRUE(house->dimTint);
    EXPECT_FLOAT_EQ(house->frameTimer, 0);
    house->SetActive(true);
    EXPECT_FALSE(house->dimTint);
}

TEST_F(BuildingInLevel, TheMainBuildingIsTheLevels)
{
    Building* main = CreateBuilding(0);
    level->AddEntity(main);
    EXPECT_EQ(level->mainBuilding, main);
    // The level's pointer must be cleared here, or it would go on naming a building that has left.
    level->RemoveEntity(main, true);
    EXPECT_EQ(level->mainBuilding, nullptr);
}

TEST_F(BuildingInLevel, OnlyTheMainBuildingBringsFireworksToTheTopLayer)
{
    ASSERT_NE(level->topLayer, nullptr);
    // Counts are compared with this starting value, since the layer may already have children. The
    // hut adds none, the main building adds five.
    const int before = level->topLayer->GetChildCount();
    Building* hut = CreateBuilding(1);
    level->AddEntity(hut);
    EXPECT_EQ(level->topLayer->GetChildCount(), before);
    Building* main = CreateBuilding(0);
    level->AddEntity(main);
    EXPECT_EQ(level->topLayer->GetChildCount(), before + 5);
    for (ParticleEmitter* emitter : main->fireworkEmitters) {
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->kind, 16);
        EXPECT_EQ(emitter->owner, nullptr);
    }
    level->RemoveEntity(main, true);
    EXPECT_EQ(level->topLayer->GetChildCount(), before) << "unregistering detaches them";
}

TEST_F(BuildingInLevel, PlacingAddsItsEffectsToTheHudOnce)
{
    ASSERT_NE(level->hud, nullptr);
    const int before = level->hud->GetChildCount();
    Building* house = CreateBuilding(3);
    level->AddEntity(house);
    house->SetSquare(10, 10);
    house->PlaceOnMap();
    ASSERT_NE(house->smileEmitter, nullptr);
    EXPECT_EQ(house->smileEmitter->kind, 9);
    EXPECT_EQ(house->upgradeEmitter->kind, 13);
    EXPECT_EQ(house->cauldronEmitter, nullptr) << "only the cauldron has one";
    // From (10, 10) the 2 by 3 footprint ends at (12, 13); this point is half a square inside that
    // corner. The emitter's x is the screen position cut down to a whole number.
    const Vector2 corner = level->GridToScreen(11.5f, 12.5f);
    EXPECT_EQ(house->smileEmitter->rect.x, static_cast<float>(static_cast<int>(corner.x)));
    // A second placing must not make a second pair of emitters: the count stays at two more, not
    // four.
    house->PlaceOnMap();
    EXPECT_EQ(level->hud->GetChildCount(), before + 2);
    level->RemoveEntity(house, true);
    EXPECT_EQ(level->hud->GetChildCount(), before);
}

TEST_F(BuildingInLevel, AWaitingDragonNestShownGetsItsEffectOnce)
{
    ASSERT_NE(level->hintArrowLayer, nullptr);
    Building* nest = CreateBuilding(26);
    level->AddEntity(nest);
    // This flag marks the nest as still waiting to be built. It is set before the hide and show,
    // since the showing is what brings the effect.
    nest->isConstructionRequired = true;
    nest->SetHidden(true);
    nest->SetHidden(false);
    ASSERT_NE(nest->dragonNestEffect, nullptr);
    ParticleEmitter* effect = nest->dragonNestEffect;
    EXPECT_EQ(effect->kind, 2);
    EXPECT_EQ(effect->GetParent(), static_cast<WidgetContainer*>(level->hintArrowLayer));
    nest->SetHidden(true);
    nest->SetHidden(false);
    EXPECT_EQ(nest->dragonNestEffect, effect);
    level->RemoveEntity(nest, true);
    // The effect is read after the nest has been removed, so the removal may detach it but must
    // not free it within that call.
    EXPECT_EQ(effect->GetParent(), nullptr);
}

}  // namespace
