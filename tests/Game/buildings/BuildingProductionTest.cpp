// What buildings yield: the income by type with its bonus and the workers' speed, the pay day,
// the produce piles beside a building (its own pile grows; a ring full of piles takes the
// first), the tenants and farm animals a building spawns, the start of production with its
// pulled worker already at work, and a source running dry.

#include "Game/creatures/Livestock.h"
#include "Game/goals/ResourceTypes.h"
#include "tests/Game/creatures/HumanTestSupport.h"

namespace {

using humantest::HumanLevelTest;

// The fifth number given to Rows is the income the tests multiply, such as 10 for type 1 and 5 for
// type 15. The size at the end is the footprint; a row without one covers 2 by 2 cells.
class BuildingProduction : public HumanLevelTest {
protected:
    BuildingProduction()
    {
        Rows(1, 0, 2, 2, 10);
        Rows(15, 2, 2, 0, 5);
        Rows(16, 2, 2, 0, 8, 0, IntSize{3, 3});
        Rows(54, 1, 0, 0, 6, 4, IntSize{1, 1});
    }
    // A human at work inside the building.
    Human& Worker(Building& building, float workSpeed = 1.0f)
    {
        // The human is tied to the building by hand on both sides, in the building's list and
        // through its own action, so no walk is needed.
        Human& human = AddHuman(20, 20);
        building.humans.push_back(&human);
        human.actions.Add(CreatureAction(4, &building, true, 1, -1, 0, false, 0, 0));
        human.workSpeed = workSpeed;
        return human;
    }
    // Each call builds a fresh list, so it is asked again after a drop or a removal. The cast is
    // unchecked and relies on level->collectables holding piles only.
    std::vector<CollectableResources*> Piles() const
    {
        std::vector<CollectableResources*> piles;
        for (LevelEntity* entity : level->collectables)
            piles.push_back(static_cast<CollectableResources*>(entity));
        return piles;
    }
};

TEST_F(BuildingProduction, TheIncomeByTypeWithItsBonusAndTheWorkersSpeed)
{
    Building& hut = Place(1, 4, 9);
    hut.incomeBonus = 0.3f;
    EXPECT_EQ(hut.GetIncome(), 13) << "truncate(1.3 x 10), no workers";
    Building& forester = Place(15, 8, 9);
    // The speeds average (0.5 + 1.0) / 2 = 0.75; times two workers and 5 that is 7.5, cut to 7.
    // These two humans are also the 2 in the main building's income below.
    Worker(forester, 0.5f);
    Worker(forester, 1.0f);
    EXPECT_EQ(forester.GetIncome(), 7) << "truncate(0.75 x 2 x 5)";
    EXPECT_EQ(main->GetIncome(), 2 * 10) << "the main building counts every human";
    AddHuman(3, 20);
    EXPECT_EQ(main->GetIncome(), 3 * 10);
    // The item's bonus is added to the income per head before the head count multiplies it: 3 x
    // (10 + 2) = 36.
    level->itemBonuses.calculator = 2;
    EXPECT_EQ(main->GetIncome(), 3 * 12);
    Building& tree = Place(54, 2, 20);
    Worker(tree);
    EXPECT_EQ(tree.GetIncome(), 0) << "a tree yields by its harvest, not by income";
    hut.isBurnOut = true;
    EXPECT_EQ(hut.GetIncome(), 0);
    EXPECT_FALSE(hut.HasIncome());
    Building& party = Place(1, 12, 12);
    party.state = StateCelebrating;
    EXPECT_TRUE(party.IsStalled());
    EXPECT_EQ(party.GetIncome(), 10) << "celebrating pays even when stalled";
    EXPECT_EQ(forester.GetProducedResource(), ResourceWood);
    EXPECT_EQ(main->GetProducedResource(), ResourceGold);
}

TEST_F(BuildingProduction, APayDayAddsEachIncomeAtItsBuilding)
{
    Building& farm = Place(16, 8, 16);
    Worker(farm);
    Building& hut = Place(1, 4, 9);
    const int food = level->GetResource(ResourceFood), gold = level->GetResource(ResourceGold);
    level->OnNewDay();
    // The incomes are read after the pay day, so the sums also need it to leave them unchanged.
    // Gold has two payers here, food one.
    EXPECT_EQ(level->GetResource(ResourceFood), food + farm.GetIncome());
    EXPECT_EQ(level->GetResource(ResourceGold), gold + hut.GetIncome() + main->GetIncome());
    // The argument is a share of the pay: half an income comes on top of the whole one already
    // paid.
    farm.OnNewDay(0.5f);
    EXPECT_EQ(level->GetResource(ResourceFood), food + farm.GetIncome() + farm.GetIncome() / 2);
}

TEST_F(BuildingProduction, ProduceGrowsTheBuildingsOwnPileAndAFullRingGivesTheFirstCandidate)
{
    Building& hut = Place(1, 4, 9);
    hut.productId = "hut.gold";
    hut.DropResources(ResourceSet(ResourceGold, 5), false);
    ASSERT_EQ(Piles().size(), 1u);
    CollectableResources* own = Piles()[0];
    EXPECT_EQ(own->owner, &hut);
    EXPECT_EQ(hut.bonusItem, own);
    // The hut covers x 4 to 5 and y 9 to 10, so row 11 is the first one beyond it and 5 its
    // right-hand cell.
    EXPECT_EQ(own->cell, level->GetCell(5, 11)) << "the far side's row, from its right";
    EXPECT_STREQ(own->name.CStr(), "hut.gold");
    hut.DropResources(ResourceSet(ResourceGold, 5), false);
    ASSERT_EQ(Piles().size(), 1u);
    EXPECT_EQ(own->resources.GetAmount(ResourceGold), 10);

    // Once it is taken away the next drop makes a new pile.
    level->RemoveEntity(own, true);
    // Removing the pile clears the building's pointer to it as well; left set, the next drop would
    // go to a pile that is gone.
    EXPECT_EQ(hut.bonusItem, nullptr);
    hut.DropResources(ResourceSet(ResourceGold, 5), true);
    ASSERT_EQ(Piles().size(), 1u);
    EXPECT_FALSE(Piles()[0]->visible) << "hidden";

    // Every side cell taken by other piles: the first candidate's pile takes the produce.
    Building& second = Place(1, 4, 14);
    // The loops span the 4 by 4 block around the hut at (4, 14). The condition holds where exactly
    // one coordinate lies on the block's edge, which skips the four corners and the hut's own four
    // cells and leaves the eight side cells.
    for (int x = 3; x <= 6; ++x)
        for (int y = 13; y <= 16; ++y)
            if ((x == 3 || x == 6) != (y == 13 || y == 16))
                AddPile(x, y, ResourceSet(ResourceWood, 1));
    second.DropResources(ResourceSet(ResourceGold, 4), false);
    // The same spot relative to the hut as (5, 11) was for the first one. Its pile belongs to
    // nobody's produce, yet it takes the gold beside its wood.
    EXPECT_EQ(CollectableResources::FirstOnCell(level->GetCell(5, 16))->resources.GetAmount(ResourceGold), 4);
}

TEST_F(BuildingProduction, DwellingsSettleTheirTenantsAndTheFarmItsAnimals)
{
    Building& hut = Place(1, 4, 9);
    hut.SpawnOccupants(true);
    EXPECT_EQ(hut.tenants.size(), 2u);
    for (Human* tenant : hut.tenants)
        EXPECT_EQ(tenant->home, &hut);
    hut.SpawnOccupants(true);
    EXPECT_EQ(hut.tenants.size(), 2u) << "full";

    struct Case {
        std::vector<int> pigs, chickens;
        int upgrade, swine, hens;
    };
    // The entries up to the farm's upgrade level add up: at level 1, {2, 1, 1} gives 2 + 1 = 3 and
    // leaves the last one out; at level 2, {2} still gives 2. The animals that stay on an empty
    // farm number two in both cases, counted over both species together.
    for (const Case& c : {Case{{2, 1, 1}, {2, 1, 1}, 1, 3, 3}, Case{{2}, {}, 2, 2, 0}}) {
        Balance::NumSpawnedPigs.Clear();
        Balance::NumSpawnedChickens.Clear();
        for (int n : c.pigs)
            Balance::NumSpawnedPigs.Add(n);
        for (int n : c.chickens)
            Balance::NumSpawnedChickens.Add(n);
        Balance::MinAnimalsOnEmptyFarm = 2;
        Building& farm = Place(16, 8, 16);
        farm.upgradeLevel = c.upgrade;
        farm.SpawnOccupants(false);
        int swine = 0, hens = 0, staying = 0;
        for (Creature* creature : farm.creatures) {
            auto* animal = static_cast<Livestock*>(creature);
            ++(animal->species == 0 ? swine : hens);
            staying += animal->stayOnEmptyFarm ? 1 : 0;
            EXPECT_EQ(animal->level, level.get());
        }
        EXPECT_EQ(swine, c.swine);
        EXPECT_EQ(hens, c.hens) << "a missing entry counts none";
        EXPECT_EQ(staying, 2);
        farm.SpawnOccupants(false);
        EXPECT_EQ(farm.creatures.GetCount(), c.swine + c.hens) << "none twice";
        farm.RemoveFromMap(true);
    }
}

TEST_F(BuildingProduction, TheFarmStartsWithItsPulledWorkerAlreadyAtWork)
{
    Balance::maximumFillPigFarmOnStart = true;
    Building& farm = Place(16, 8, 16);
    Human& first = AddHuman(16, 22);
    Human& second = AddHuman(17, 22);
    farm.StartProduction();
    ASSERT_EQ(farm.humans.size(), 1u) << "without the fill-up balance, one";
    EXPECT_EQ(farm.humans.front(), &first);
    EXPECT_EQ(first.cell->building, &farm) << "the walk is skipped: it stands at its end";
    EXPECT_EQ(Codes(first), "9 11 0 23 4* 35 4* 5*") << "and runs its pen cycle from there";
    EXPECT_TRUE(second.GetCurrentAction().taskKind == 0);

    // A start that pulls nobody moves nobody.
    first.actions.Add(CreatureAction(4, &farm, false, 5, -1, 0, true, 0, 0));
    // If the start skipped the walk of every worker, not just of one it has newly pulled, this
    // move would be gone.
    farm.StartProduction();
    EXPECT_TRUE(first.GetCurrentAction().isMove);

    // While a level is being started the forester's hut takes nobody.
    Building& forester = Place(15, 2, 9);
    // The second human was left idle above, so the empty hut comes from the flag and not from a
    // lack of hands.
    app.levelLoading = true;
    forester.StartProduction();
    EXPECT_TRUE(forester.humans.empty());
    app.levelLoading = false;
}

TEST_F(BuildingProduction, ASourceRunningDryLetsItsWorkersGoAndTheForesterLooksElsewhere)
{
    Building& tree = Place(54, 2, 20);
    Building& other = Place(54, 4, 20);
    Building& forester = Place(15, 2, 16);
    forester.isForesterHut = true;
    forester.sources.Add(&tree);
    forester.sources.Add(&other);
    // Sources and dependants are the two ends of one link, set by hand here: the hut loses the dry
    // tree from its sources because the tree knows it as a dependant.
    tree.dependants.Add(&forester);
    Human& cutter = Worker(tree);
    tree.OnDepleted();
    EXPECT_EQ(cutter.GetCurrentAction().taskKind, 0) << "it seeks work, finds none and idles";
    EXPECT_EQ(forester.sources.GetCount(), 1);
    EXPECT_EQ(forester.sources[0], &other);
    // This one joins after the first tree ran dry, so it is the loss of the last source that sends
    // it off.
    Human& woodsman = Worker(forester);
    other.dependants.Add(&forester);
    other.OnDepleted();
    EXPECT_TRUE(forester.sources.IsEmpty());
    EXPECT_EQ(woodsman.GetCurrentAction().taskKind, 0) << "without sources the hut lets its workers go";
}

} // namespace
