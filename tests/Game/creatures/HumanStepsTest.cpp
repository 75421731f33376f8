// What a human's steps do when they start: wandering over the emptier cells or, boxed in, to a
// cell nearby; the idle poses and sitting down; the talk icon; the work cycles; carrying a load
// to the nearer store; a wish building reached too late; leaving the level; the profession
// that follows the job.

#include "Game/goals/ResourceTypes.h"
#include "Game/level/LevelEvents.h"
#include "tests/Game/creatures/HumanTestSupport.h"

#include <cmath>

namespace {

using humantest::HumanLevelTest;

// The tests plan a task or start a single step and then read the stack, so most need no level
// update. The two helpers close a human in and find where its walk ends.
class HumanSteps : public HumanLevelTest {
protected:
    // Forbids the 48 cells around the given one in a square of 7 by 7 and leaves the middle free.
    // That is one cell wider than the two a wanderer may go. The whole square has to lie on the
    // map, as the cells are used unchecked.
    void WallIn(int x, int y)
    {
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -3; dy <= 3; ++dy)
                if (dx || dy)
                    level->GetCell(x + dx, y + dy)->forbidden = 1;
    }
    // The top step's point as a cell.
    IntPoint Destination(const Human& human)
    {
        // A walk lies on top of the stack with its first stretch uppermost, so its end is the
        // lowest of the move steps in a row. The loop goes down from the top and stops at the
        // first other step, for "9 9 0 4*" at the 0. Without a walk on top the result is -1, -1.
        const CreatureAction* end = nullptr;
        for (int i = human.actions.GetCount() - 1; i >= 0 && human.actions[i].isMove; --i)
            end = &human.actions[i];
        return end ? CellOf(end->point) : IntPoint(-1, -1);
    }
};

TEST_F(HumanSteps, AWandererWalksToANearbyCellAndABoxedInOneStillWalks)
{
    Human& wanderer = AddHuman(16, 20);
    wanderer.PlanTask(0, nullptr);
    ASSERT_EQ(Codes(wanderer), "9 9 0 4*");
    const IntPoint to = Destination(wanderer);
    EXPECT_LE(std::abs(to.x - 16), 2);
    EXPECT_LE(std::abs(to.y - 20), 2);
    // The wait lies under the walk, so it begins on arrival.
    EXPECT_GT(wanderer.actions[2].duration, 0.0f) << "it waits there a while";

    Human& boxed = AddHuman(6, 20);
    // Every cell the human could choose is forbidden now, so no path can be found.
    WallIn(6, 20);
    boxed.PlanTask(0, nullptr);
    EXPECT_EQ(Codes(boxed), "9 9 0 4*") << "the fallback is queued without a path";
    // The fallback still ends within two cells, although the cells there are forbidden.
    const IntPoint fallback = Destination(boxed);
    EXPECT_LE(std::abs(fallback.x - 6), 2);
    EXPECT_LE(std::abs(fallback.y - 20), 2);
}

TEST_F(HumanSteps, WanderersSpreadOverTheEmptierCells)
{
    // Three humans standing on one cell make it and its neighbours crowded.
    for (int i = 0; i < 3; ++i)
        AddHuman(17, 20);
    int crowded = 0;
    // The choice is random, so one good pick would prove little. Forty tries without a miss show
    // that crowded cells are ranked behind and not just less likely.
    for (int trial = 0; trial < 40; ++trial) {
        Human& wanderer = AddHuman(16, 20);
        wanderer.PlanTask(0, nullptr);
        const IntPoint to = Destination(wanderer);
        // Counts the crowd's cell and its four direct neighbours, the cells whose column and row
        // distances add up to 1 at most.
        crowded += std::abs(to.x - 17) + std::abs(to.y - 20) <= 1 ? 1 : 0;
        // Wanderers left standing would add to the crowding and shift the ranking for the next
        // try.
        level->RemoveEntity(&wanderer, true);
    }
    EXPECT_EQ(crowded, 0) << "the cells the crowd weighs down are never picked while emptier ones rank first";
}

TEST_F(HumanSteps, AHungryIdleHumanStandsUntilSomethingPlansAnew)
{
    Human& hungry = AddHuman(16, 20);
    hungry.AddStatus(Human::StatusHungry);
    hungry.PlanTask(0, nullptr);
    // The walk is missing compared with the ordinary idle plan, and the standing step has no end.
    EXPECT_EQ(Codes(hungry), "9 9 0");
    EXPECT_EQ(hungry.GetCurrentAction().duration, -1.0f);
    EXPECT_EQ(hungry.poseVariant, 6);
    // Five seconds without any change show that the step does not run out by itself.
    Run(5);
    EXPECT_EQ(Codes(hungry), "9 9 0");
}

// Tries each facing 300 times and counts the three outcomes: sitting and the two standing poses.
TEST_F(HumanSteps, JoblessHumansPickTheirIdleByChanceButNeverSitFacingUp)
{
    struct Case {
        float facing;
        bool sits;
    };
    for (const Case c : {Case{90, false}, Case{0, true}, Case{180, true}, Case{270, true}}) {
        SCOPED_TRACE(c.facing);
        int sat = 0, first = 0, second = 0;
        for (int trial = 0; trial < 300; ++trial) {
            Human& human = AddHuman(16, 20);
            human.facing = c.facing;
            // Starting a plain idle step of a jobless human is what triggers the random choice, so
            // the step is put on the stack directly.
            human.actions.Add(CreatureAction(0, nullptr, false, 0, 2.0f, 0, false, 0, 0));
            human.StartNextAction();
            const int code = human.GetCurrentAction().stepCode;
            // Either code may be on top: 31 is the sitting down and 32 the sitting after it.
            sat += code == 31 || code == 32 ? 1 : 0;
            first += code == 0 && human.poseVariant == 0 ? 1 : 0;
            second += code == 0 && human.poseVariant == 1 ? 1 : 0;
            level->RemoveEntity(&human, true);
        }
        if (c.sits) {
            // Each outcome must come up in more than a fifth of the 300 tries, a bound loose
            // enough for chance but not for an outcome that is hardly ever chosen.
            EXPECT_GT(sat, 60);
            EXPECT_GT(first, 60);
            EXPECT_GT(second, 60);
        } else {
            EXPECT_EQ(sat, 0);
        }
    }
}

TEST_F(HumanSteps, SittingDownComesOnlyAfterTheLevelsFirstMoment)
{
    // With both standing poses ruled out only sitting is left, so the stack can be compared
    // exactly.
    Balance::JoblessIdle1Chance = 0;
    Balance::JoblessIdle2Chance = 0;
    // At 0.1 the human is seated at once, at 1.0 it gets the step 31 on top and sits down first.
    // The 32 and the 33 below are the same in both.
    for (const auto& [clock, stack] : {std::pair{0.1f, "0 33 32"}, {1.0f, "0 33 32 31"}}) {
        level->levelClock = clock;
        Human& human = AddHuman(16, 20);
        human.actions.Add(CreatureAction(0, nullptr, false, 0, 2.0f, 0, false, 0, 0));
        human.StartNextAction();
        EXPECT_EQ(Codes(human), stack) << clock;
        // Index 2 is the 32 in both stacks, because the 31 lies above it.
        EXPECT_GE(human.actions[2].duration, 3.0f) << "the sitting lasts its balance range";
        level->RemoveEntity(&human, true);
    }
}

TEST_F(HumanSteps, ATalkShowsAnIconByTheWeightsOrKeepsItsOwn)
{
    struct Case {
        std::vector<int> weights;
        int icon;
    };
    // The icon is the index of the drawn weight plus 2: with 0 and 5 only index 1 can be drawn,
    // which gives 3, and with 4, 0, 0 only index 0, which gives 2. Without weights the human keeps
    // the 42 it was given.
    for (const Case& c : {Case{{}, 42}, Case{{0, 5}, 3}, Case{{4, 0, 0}, 2}}) {
        Balance::HumanTalkPriority.Clear();
        for (int w : c.weights)
            Balance::HumanTalkPriority.Add(w);
        Human& human = AddHuman(16, 20);
        human.talkIcon = 42;
        // A weight of 0 must never win, which a single draw would not show.
        for (int trial = 0; trial < 20; ++trial) {
            human.actions.Add(CreatureAction(8, nullptr, false, 25, -1, 0, false, 0, 0));
            human.StartNextAction();
            EXPECT_EQ(human.talkIcon, c.icon);
        }
        level->RemoveEntity(&human, true);
    }
}

TEST_F(HumanSteps, AWorkerThatCannotReachItsSpotWorksWhereItStands)
{
    Rows(3, 0, 2, 0, 0);
    Building& site = Place(3, 4, 16);
    site.StartActionUnpaid(StateConstructing);
    Human& builder = AddHuman(12, 20);
    WallIn(12, 20);
    builder.PlanTask(7, &site);
    // No walk is on the stack. The 11 that keeps the job going is there with a work step right
    // above it, so the human works from where it stands.
    EXPECT_EQ(Codes(builder), "9 11 0") << "faced the site, now working at it";
    EXPECT_EQ(builder.GetCurrentAction().target, &site);
    EXPECT_TRUE(builder.GetCurrentAction().workAtTarget);
    EXPECT_EQ(builder.profession, 2);
    // It counts as a constructor of the site although it never got there.
    EXPECT_EQ(site.CountConstructors(false), 1);
}

TEST_F(HumanSteps, TheSwineherdWalksIntoThePenWorksAndComesBackToStand)
{
    Rows(16, 2, 2, 0, 8, 0, IntSize{3, 3});
    Building& farm = Place(16, 8, 16);
    Human& herder = AddHuman(9, 20);
    herder.PlanTask(4, &farm);
    // Cuts the run off and leaves "9 11", so the next start behaves as if the herder had just
    // arrived and lays out one round of work.
    herder.actions.SetCount(2);
    herder.StartNextAction();
    // From the top: the walk into the pen, the work there, the walk back, facing the pen, standing.
    ASSERT_GE(herder.actions.GetCount(), 7);
    const int n = herder.actions.GetCount();
    // Higher indices run earlier, so this step at index 2 ends the round: the herder stands for 6
    // to 9 seconds before the next one.
    EXPECT_EQ(herder.actions[2].stepCode, 0);
    EXPECT_GE(herder.actions[2].duration, 6.0f);
    EXPECT_LT(herder.actions[2].duration, 9.0f);
    EXPECT_EQ(herder.actions[3].stepCode, 23);
    EXPECT_EQ(herder.actions[4].stepCode, 4);
    EXPECT_EQ(herder.actions[5].stepCode, 35);
    EXPECT_EQ(herder.actions[6].stepCode, 4);
    // Index 4 is the walk back out and index 6 the end of the walk in, with the work, code 35,
    // between them.
    EXPECT_EQ(CellOf(herder.actions[4].point), IntPoint(8, 18)) << "the spot by the pen";
    EXPECT_EQ(CellOf(herder.actions[6].point).x, 10) << "inside the pen";
    EXPECT_TRUE(herder.actions[n - 1].isMove);
}

// Food alone may go to the farm, and only if the farm is nearer. Wood sends the carrier to the
// main building even from beside the farm, and so does a load that merely contains food.
TEST_F(HumanSteps, ALoneFoodLoadGoesToAFarmOnlyWhenItsWayIsStrictlyShorter)
{
    Rows(16, 2, 2, 0, 8, 0, IntSize{3, 3});
    Building& farm = Place(16, 4, 18);
    struct Case {
        const char* what;
        int x, y;
        ResourceSet load;
        bool toFarm;
    };
    ResourceSet mixed(ResourceFood, 5);
    mixed.Add(ResourceWood, 5);
    const Case cases[] = {
        {"food next to the farm", 5, 22, ResourceSet(ResourceFood, 5), true},
        {"food next to the main building", 14, 10, ResourceSet(ResourceFood, 5), false},
        {"wood next to the farm", 5, 22, ResourceSet(ResourceWood, 5), false},
        {"a mixed load", 5, 22, mixed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Human& carrier = AddHuman(c.x, c.y);
        carrier.carried = c.load;
        carrier.PlanTask(9, nullptr);
        ASSERT_EQ(carrier.actions[2].stepCode, 20);
        EXPECT_EQ(carrier.actions[2].target, c.toFarm ? &farm : main);
        level->RemoveEntity(&carrier, true);
    }
}

TEST_F(HumanSteps, AnUnloadAddsTheLoadAtItsStoreOrWhereTheCarrierStands)
{
    Human& carrier = AddHuman(14, 10);
    carrier.carried = ResourceSet(ResourceGold, 7);
    const int gold = level->GetResource(ResourceGold);
    carrier.PlanTask(9, nullptr);
    for (int i = 0; i < 600 && !carrier.carried.IsEmpty(); ++i)
        Run(0.05f);
    EXPECT_EQ(level->GetResource(ResourceGold), gold + 7);
    EXPECT_TRUE(carrier.carried.IsEmpty());
    ASSERT_FALSE(main->floatingTexts.IsEmpty()) << "the gain shows at the main building";

    // Without a main building the load is unloaded on the spot.
    main->RemoveFromMap(true);
    // The building has left the map, so the fixture's pointer to it is cleared as well.
    main = nullptr;
    carrier.carried = ResourceSet(ResourceGold, 3);
    carrier.PlanTask(9, nullptr);
    // No update runs in between: with no store to walk to, the planning call itself adds the load.
    // The total is the 7 from before plus these 3.
    EXPECT_EQ(level->GetResource(ResourceGold), gold + 10);
    // Just the bottom step is compared, as the idle steps above it may differ from run to run.
    EXPECT_EQ(Codes(carrier).substr(0, 1), "9");
}

TEST_F(HumanSteps, AWishBuildingReachedAfterTheWishEndedSendsTheHumanToSeekWork)
{
    Building& bath = Place(24, 16, 8);
    Human& human = AddHuman(16, 12);
    // The step to the bath is put on the stack without any booking, which is how it looks when the
    // wish ended on the way. With no job to find, seeking work turns into idling.
    human.actions.Add(CreatureAction(9, &bath, false, 45, -1, 0, false, 0, 0));
    human.StartNextAction();
    EXPECT_EQ(human.GetCurrentAction().taskKind, 0) << "no wish for the bath: it seeks work and idles";
}

TEST_F(HumanSteps, LeavingTheLevelLowersThePeopleAndTakesTheHumanAway)
{
    Human& leaver = AddHuman(16, 20);
    level->counters[ResourcePeople].amount = 5;
    // Listed by hand, so there is a tie at the main building that the leaving has to undo.
    main->humans.push_back(&leaver);
    leaver.actions.Add(CreatureAction(12, main, false, 8, -1, 0, false, 0, 0));
    leaver.StartNextAction();
    EXPECT_EQ(level->counters[ResourcePeople].amount, 4);
    EXPECT_FALSE(level->humans.Contains(&leaver));
    EXPECT_TRUE(main->humans.empty());
    // The human can still be read here because removed entities are deleted later, and nothing in
    // this test has flushed those deletes.
    EXPECT_EQ(leaver.level, nullptr);
}

TEST_F(HumanSteps, TheProfessionFollowsTheJobAndTheStateOfItsBuilding)
{
    struct Case {
        int task, type, state, profession;
    };
    // At task 4 the type of the building decides. At task 7 its state matters as well: type 1
    // gives 2 when restoring, 1 when extinguishing and 0 in the normal state.
    const Case cases[] = {
        {4, 15, StateNormal, 3},       {4, 54, StateNormal, 3},        {4, 52, StateNormal, 2},
        {4, 50, StateNormal, 4},       {4, 16, StateNormal, 5},        {4, 1, StateNormal, 0},
        {7, 18, StateConstructing, 7}, {7, 28, StateDemolishing, 6},   {7, 35, StateConstructing, 6},
        {7, 53, StateHarvesting, 2},   {7, 36, StateCaveWork, 6},      {7, 1, StateRestoring, 2},
        {7, 1, StateExtinguishing, 1}, {7, 51, StateNormal, 4},        {7, 54, StateNormal, 3},
        {7, 1, StateNormal, 0},        {3, 1, StateNormal, 0},
    };
    Human& human = AddHuman(16, 20);
    for (const Case& c : cases) {
        // The building is never placed in the level, since the profession depends on no more than
        // its type and state.
        Building building(c.type);
        building.type = c.type;
        building.state = c.state;
        // Starts each row from a profession other than 0, so a row that expects 0 shows that the
        // old one was really cleared.
        human.profession = 6;
        human.actions.Add(CreatureAction(c.task, &building, false, 0, -1, 0, false, 0, 0));
        human.UpdateProfession();
        EXPECT_EQ(human.profession, c.profession) << c.task << " at " << c.type << " in state " << c.state;
        // Drops the step before the building it points to goes out of scope at the end of the
        // round.
        human.actions.SetCount(1);
    }
    human.profession = 4;
    // This step names no building, and yet the profession is kept and not reset to 0, so a human
    // in panic still has it afterwards.
    human.actions.Add(CreatureAction(14, nullptr, false, 0, -1, 1, false, 0, 0));
    human.UpdateProfession();
    EXPECT_EQ(human.profession, 4) << "a panic keeps it";
}

} // namespace
