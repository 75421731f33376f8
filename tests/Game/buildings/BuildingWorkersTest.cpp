// How a building counts, wants, calls and lets go of its humans: constructors and workers, the
// capacities by state, the ranked call for help with wishes and ties, taking workers from other
// jobs only when nobody is free, pulling workers, the herder kept, the nearest building with a
// place, and the worker's voice.

#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/CaveBuilding.h"
#include "tests/Game/creatures/HumanTestSupport.h"

namespace {

using humantest::HumanLevelTest;

// After the type, the numbers given to Rows start with the places for workers, constructors and
// tenants. Type 3 therefore takes two constructors and no workers, and the farm, type 16, takes
// two of each on 3 by 3 squares.
class BuildingWorkers : public HumanLevelTest {
protected:
    BuildingWorkers()
    {
        Rows(3, 0, 2, 0, 0);
        Rows(16, 2, 2, 0, 8, 0, IntSize{3, 3});
    }
    // An idle human standing still on the cell.
    Human& Idle(int x, int y)
    {
        Human& human = AddHuman(x, y);
        human.actions.Add(CreatureAction(0, nullptr, false, 0, -1, 0, false, 0, 0));
        return human;
    }
    // Starts construction without paying, so the tests need not give the level any resources.
    Building& Site(int x, int y)
    {
        Building& site = Place(3, x, y);
        site.StartActionUnpaid(StateConstructing);
        return site;
    }
};

TEST_F(BuildingWorkers, ConstructorsAreFreeForWorkAndWorkersAreNotOrRestAtHome)
{
    Building& farm = Place(16, 8, 16);
    Human& worker = AddHuman(1, 20);
    Human& helper = AddHuman(2, 20);
    Human& resting = AddHuman(3, 20);
    // The list and the actions are filled in by hand, without planning, so the counts depend only
    // on these three actions: kind 4 works, 7 helps and 3 rests.
    farm.humans = {&worker, &helper, &resting};
    worker.actions.Add(CreatureAction(4, &farm, true, 1, -1, 0, false, 0, 0));
    helper.actions.Add(CreatureAction(7, &farm, false, 5, -1, 0, true, 0, 0));
    resting.actions.Add(CreatureAction(3, &farm, true, 1, -1, 0, false, 0, 0));
    EXPECT_EQ(farm.CountWorkers(false), 2) << "the worker and the one resting";
    EXPECT_EQ(farm.CountWorkers(true), 2);
    // The one resting is in both counts, so workers and constructors overlap and must not be added
    // up to get the number of humans.
    EXPECT_EQ(farm.CountConstructors(false), 2) << "free for work: the helper and the one resting";
    EXPECT_EQ(farm.CountConstructors(true), 1) << "the helper is still on its way";
    worker.workSpeed = 0.5f;
    EXPECT_FLOAT_EQ(farm.GetWorkersEfficiency(), 0.5f);
    EXPECT_FLOAT_EQ(farm.GetConstructorsEfficiency(), 1.0f) << "operational";
    farm.state = StateDemolishing;
    EXPECT_EQ(farm.CountWorkers(false), 0) << "not producing";
}

TEST_F(BuildingWorkers, CapacitiesFollowTheStateAndTheRows)
{
    Building& farm = Place(16, 8, 16);
    struct Case {
        int state;
        bool burning, constructionRequired;
        int workers, constructors;
    };
    // A state opens places for workers or for constructors, not both. A burning building takes
    // firemen only once it is being extinguished, and a site still waiting for construction takes
    // nobody. Upgrading keeps the two worker places.
    for (const Case c : {Case{StateNormal, false, false, 2, 0}, Case{StateConstructing, false, false, 0, 2},
                         Case{StateExtinguishing, true, false, 0, Balance::FiremanMaxNumber},
                         Case{StateNormal, true, false, 0, 0}, Case{StateNormal, false, true, 0, 0},
                         Case{StateServing, false, false, 2, 0}, Case{StateUpgrading, false, false, 2, 0}}) {
        farm.state = c.state;
        farm.isBurning = c.burning;
        farm.isConstructionRequired = c.constructionRequired;
        EXPECT_EQ(farm.GetMaxWorkers(), c.workers) << c.state;
        EXPECT_EQ(farm.GetMaxConstructors(), c.constructors) << c.state;
    }
    Rows(36, 3, 0, 0, 0);
    auto& cave = static_cast<CaveBuilding&>(Place(36, 2, 2));
    cave.state = StateCaveWork;
    EXPECT_EQ(cave.GetMaxWorkers(), 3);
    // An explored cave has no work left, though its state is still the same.
    cave.isExplored = true;
    EXPECT_EQ(cave.GetMaxWorkers(), 0);

    Rows(1, 0, 2, 2, 5);
    Building& hut = Place(1, 4, 9);
    EXPECT_EQ(hut.GetMaxTenants(), 2);
    level->extraTenantCapacity = 3;
    EXPECT_EQ(main->GetMaxTenants(), 3) << "the main building takes the extra allowance";
    hut.isBurnOut = true;
    EXPECT_EQ(hut.GetMaxTenants(), 0);
}

TEST_F(BuildingWorkers, ACallForHelpRanksIdleHumansByDistanceWithWishesLastAndTiesInOrder)
{
    // A single constructor place, so each call picks exactly one human and the choice shows the
    // ranking.
    Rows(3, 0, 1, 0, 0);
    struct Human_ {
        int x, y;
        bool wish;
    };
    struct Case {
        const char* what;
        std::vector<Human_> humans;
        // The index of the human expected to go. In the second case both stand on the same cell,
        // so only the wish, status 5, can push the first one back.
        size_t called;
    };
    const Case cases[] = {
        {"the nearer one", {{4, 22, false}, {6, 17, false}}, 1},
        {"a wish halves the priority", {{6, 17, true}, {6, 17, false}}, 1},
        {"a tie goes to the one listed first", {{6, 17, false}, {6, 17, false}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Building& site = Site(4, 14);
        std::vector<Human*> humans;
        for (const Human_& h : c.humans) {
            humans.push_back(&Idle(h.x, h.y));
            if (h.wish)
                humans.back()->AddStatus(5);
        }
        site.CallConstructors();
        for (size_t i = 0; i < humans.size(); ++i)
            EXPECT_EQ(humans[i]->GetCurrentAction().taskKind, i == c.called ? 7 : 0) << i;
        // Humans and site are cleared away so that the next case's call can find only its own.
        for (Human* human : humans)
            level->RemoveEntity(human, true);
        site.RemoveFromMap(true);
    }
}

TEST_F(BuildingWorkers, AWorkerLeavesItsJobForAConstructionOnlyWhenNobodyIsFree)
{
    Building& farm = Place(16, 8, 16);
    Building& site = Site(4, 14);
    Human& herder = AddHuman(9, 20);
    herder.PlanTask(4, &farm);
    ASSERT_EQ(herder.GetCurrentAction().taskKind, 4);
    Human& idle = Idle(20, 20);
    // The strike takes this idle human out of the choice, so the first call finds nobody free and
    // has to consider the herder.
    idle.AddStatus(Human::StatusStrike);
    Balance::oneHumanShouldNotWork = true;
    site.CallConstructors();
    EXPECT_EQ(herder.GetCurrentAction().taskKind, 4) << "the balance keeps one at work";
    Balance::oneHumanShouldNotWork = false;
    Human& free = Idle(20, 21);
    site.CallConstructors();
    EXPECT_EQ(free.GetCurrentAction().taskKind, 7) << "a free human goes first";
    // The free human is sent back to idling and then removed, which both reopens the place at the
    // site and leaves the herder as the only candidate.
    free.PlanTask(0, nullptr);
    level->RemoveEntity(&free, true);
    site.CallConstructors();
    EXPECT_EQ(herder.GetCurrentAction().taskKind, 7) << "nobody free: the producer goes";
    // The farm is remembered as the job that was interrupted.
    EXPECT_EQ(herder.interruptedJob, &farm);

    // With nobody at work either, the call does nothing.
    Building& other = Site(16, 2);
    herder.PlanTask(0, nullptr);
    herder.AddStatus(Human::StatusStrike);
    other.CallConstructors();
    EXPECT_EQ(other.CountConstructors(false), 0);
}

TEST_F(BuildingWorkers, ABuildingOutsideTheMainAreaCallsNobody)
{
    Building& site = Site(4, 14);
    Idle(6, 17);
    // The site is moved to another region by hand. An idle human close by and open places are then
    // not enough, either for the call or for the pull.
    site.regions.Clear();
    site.regions.Add(1);
    site.CallConstructors();
    site.PullWorkersFromSources(true, false);
    EXPECT_EQ(site.CountConstructors(false), 0);
}

TEST_F(BuildingWorkers, APullTakesTheFirstFreeHumanAndOnlyUnnamedOnesWhenAsked)
{
    Building& farm = Place(16, 8, 16);
    Human& named = Idle(9, 21);
    named.LevelEntity::name = "Ugg";
    Human& plain = Idle(10, 21);
    // The second argument limits the pull to humans without a name, so the named one is passed
    // over although it comes first in the level. Without the limit, below, it is taken.
    farm.PullWorkersFromSources(false, true);
    EXPECT_EQ(named.GetCurrentAction().taskKind, 0);
    EXPECT_EQ(plain.GetCurrentAction().taskKind, 4);
    plain.PlanTask(0, nullptr);
    farm.PullWorkersFromSources(false, false);
    EXPECT_EQ(named.GetCurrentAction().taskKind, 4);

    // Filling the farm up: everyone free goes while it has room.
    Balance::maximumFillPigFarm = true;
    Human& third = Idle(11, 21);
    farm.PullWorkersFromSources(false, false);
    EXPECT_EQ(farm.CountWorkers(false), 2);
    EXPECT_EQ(plain.GetCurrentAction().taskKind, 4) << "the level's humans in order";
    EXPECT_EQ(third.GetCurrentAction().taskKind, 0) << "full after the second";
}

TEST_F(BuildingWorkers, ReleasingOneWorkerOfThePigFarmKeepsTheHerderInThePen)
{
    Building& farm = Place(16, 8, 16);
    Human& herder = AddHuman(9, 20);
    Human& inside = AddHuman(10, 20);
    herder.PlanTask(4, &farm);
    inside.PlanTask(4, &farm);
    ASSERT_EQ(farm.herder, &herder);
    farm.progress = 0.5f;
    // Releasing one passes over the herder, though it joined first, and takes the other worker.
    // The farm's progress is lost with it; the full release that follows spares nobody and clears
    // the herder too.
    farm.ReleaseWorkers(false, true);
    EXPECT_EQ(herder.GetCurrentAction().taskKind, 4);
    EXPECT_EQ(inside.GetCurrentAction().taskKind, 0);
    EXPECT_EQ(farm.progress, 0.0f);
    farm.ReleaseWorkers(true, false);
    EXPECT_TRUE(farm.humans.empty());
    EXPECT_EQ(farm.herder, nullptr);
}

TEST_F(BuildingWorkers, ReleasingEveryoneWalksACopyWhileThePlansEmptyTheList)
{
    Building& site = Site(4, 14);
    for (int i = 0; i < 3; ++i)
        Idle(5 + i, 17);
    site.CallConstructors();
    // Three were idle, but the type 3 row has two constructor places.
    ASSERT_EQ(site.humans.size(), 2u);
    // Giving a human a new plan removes it from the site's list, so a loop over the list itself
    // would skip someone or use a dead iterator.
    site.ReleaseConstructors(false);
    EXPECT_TRUE(site.humans.empty());
    for (LevelEntity* entity : level->humans)
        EXPECT_EQ(static_cast<Human*>(entity)->GetCurrentAction().taskKind, 0);
}

TEST_F(BuildingWorkers, TheNearestFreeFarmIsFoundByRingsAndTheSecondOfAPairWins)
{
    // Each farm is 3 by 3. Counted from (8, 8), the upper one fills rows 3 to 5 and the lower one
    // rows 11 to 13, so both are first met three rows away, at rows 5 and 11. With the distance
    // equal, the one met later wins.
    Building& farm = Place(16, 8, 8);
    Building& up = Place(16, 8, 3);
    Building& down = Place(16, 8, 11);
    // Ring 3 from (8, 8) holds both the one above and the one below: the lower one is second.
    EXPECT_EQ(farm.FindNearestWithVacancy(), &farm) << "its own footprint is ring 1";
    // Burning out closes a farm's places, which takes it out of the search; each step closes the
    // last one found until none is left.
    for (Building* b : {&farm})
        b->isBurnOut = true;
    EXPECT_EQ(farm.FindNearestWithVacancy(), &down);
    down.isBurnOut = true;
    EXPECT_EQ(farm.FindNearestWithVacancy(), &up);
    up.isBurnOut = true;
    EXPECT_EQ(farm.FindNearestWithVacancy(), nullptr);
}

TEST_F(BuildingWorkers, TheWorkersVoiceIsAWomansWithNobodyAndSilentWhileALevelStarts)
{
    ResourceManager& resources = *app.GetResourceManager();
    // The voices are global pointers, loaded by hand here and set back to null at the end so that
    // they do not outlast the resource manager they came from.
    for (auto [sound, name] : {std::pair{&SndWorkFinishWoman01, "Sounds/WorkFinishWoman01"},
                               {&SndWorkFinishWoman02, "Sounds/WorkFinishWoman02"},
                               {&SndWorkFinishMan01, "Sounds/WorkFinishMan01"},
                               {&SndWorkFinishMan02, "Sounds/WorkFinishMan02"}})
        *sound = resources.GetSound(name, 1, 1.0f);
    Building& site = Site(4, 14);
    // There are two recordings for each voice, so the check is repeated and compares only the
    // beginning of the name, leaving the number open.
    for (int i = 0; i < 10; ++i) {
        audio.played.clear();
        site.PlayWorkerVoice();
        ASSERT_EQ(audio.played.size(), 1u);
        EXPECT_EQ(audio.played[0].rfind("sound Sounds/WorkFinishWoman", 0), 0u) << audio.played[0];
    }
    Human& man = Idle(5, 17);
    site.humans.push_back(&man);
    audio.played.clear();
    site.PlayWorkerVoice();
    ASSERT_EQ(audio.played.size(), 1u);
    EXPECT_EQ(audio.played[0].rfind("sound Sounds/WorkFinishMan", 0), 0u);
    // The man is still at the site, so the silence comes from the loading flag alone.
    app.levelLoading = true;
    audio.played.clear();
    site.PlayWorkerVoice();
    EXPECT_TRUE(audio.played.empty());
    app.levelLoading = false;
    for (Sound** sound : {&SndWorkFinishWoman01, &SndWorkFinishWoman02, &SndWorkFinishMan01, &SndWorkFinishMan02})
        *sound = nullptr;
}

} // namespace
