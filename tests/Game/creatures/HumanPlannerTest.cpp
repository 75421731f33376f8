// The human's planner: what each task kind leaves on the stack, the common part (letting go of a
// pile, a talk or a ride, dropping a carried load, the collector redirected to a service), a
// blocking status and a visit keeping their steps, and the cancel operations with a seated
// human standing up.

#include "tests/Game/creatures/HumanTestSupport.h"

#include <functional>

namespace {

using humantest::HumanLevelTest;

class HumanPlanner : public HumanLevelTest {
protected:
    HumanPlanner()
    {
        // Nobody sits down while the table runs: seats would add steps at random.
        Balance::JoblessIdle3Chance = 0;
        Rows(1, 0, 2, 2, 5);
        Rows(16, 2, 2, 0, 8, 0, IntSize{3, 3});
        hut = &Place(1, 4, 9);
        farm = &Place(16, 8, 16);
    }

public:
    // Public because the target functions in the table below reach the buildings through a
    // HumanPlanner reference, which protected members would not allow from the test's derived
    // class.
    Building* hut = nullptr;
    Building* farm = nullptr;
};

// Each row prepares a fresh human, plans one task and compares the stack. Codes lists the steps
// from the bottom to the top, the star marking a walk, so the last code is the one that runs
// first.
TEST_F(HumanPlanner, EachTaskKindLeavesItsStepsOnTheStack)
{
    // A stack that still begins with 0 kept the human's first bottom step and only gained steps
    // above it. One that begins with 9 was cleared and planned anew, as idling does with "9 9 0
    // 4*" and the short cheer with "0 15" does not.
    struct Case {
        const char* what;
        std::function<void(Human&)> before;
        int kind;
        std::function<LevelEntity*(HumanPlanner&)> target;
        std::string stack;
    };
    auto none = [](HumanPlanner&) -> LevelEntity* { return nullptr; };
    auto nothing = [](Human&) {};
    // Puts a work step straight on the stack without planning it, so the farm's own lists do not
    // know this human. It shows which kinds leave a running job alone.
    auto working = [this](Human& h) { h.actions.Add(CreatureAction(4, farm, true, 1, -1, 0, false, 0, 0)); };
    // In the detour row the stack "0 1" becomes "0 1 10 5*". The run ends first, then step 10
    // plans again, and the work step underneath tells it for what.
    const Case cases[] = {
        {"idle: a wander step, its wait and the walk", nothing, 0, none, "9 9 0 4*"},
        {"a short cheer on top", nothing, 24, none, "0 15"},
        {"standing still while idle", nothing, 25, none, "0 0"},
        {"standing still at work changes nothing", working, 25, none, "0 1"},
        {"celebrating", nothing, 22, none, "0 15"},
        {"stopping a celebration", [](Human& h) { h.PlanTask(22, nullptr); }, 23, none, "0"},
        {"seeking work without a job admires a hut home", nothing, 6,
         none, "9 38 4*"},
        {"a detour keeps the task: a replan under the run", working, 11,
         [](HumanPlanner& t) -> LevelEntity* { return t.hut; }, "0 1 10 5*"},
        {"a kind without steps of its own", working, 16, none, "0 1"},
        {"a kind outside the table plans nothing", working, 99, none, "0 1"},
        {"work at the farm: the herder runs into the pen", nothing, 4,
         [](HumanPlanner& t) -> LevelEntity* { return t.farm; }, "9 11 5*"},
        {"resting at home: hidden inside at the end of the walk", nothing, 3,
         [](HumanPlanner& t) -> LevelEntity* { return t.hut; }, "9 1 4*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Human& human = AddHuman(16, 22, 0, hut);
        // Without this the row that seeks work would have no home to admire and would leave other
        // steps.
        human.admireHomePending = true;
        human.facing = 0;
        c.before(human);
        human.PlanTask(c.kind, c.target(*this));
        EXPECT_EQ(Codes(human), c.stack);
        // The human is taken out after its row, so it holds neither the farm's places nor its
        // herder post when a later row needs them.
        level->RemoveEntity(&human, true);
    }
}

// Fills the farm one worker at a time: the first becomes the herder in the pen, the second works
// hidden inside, and the third finds both places taken.
TEST_F(HumanPlanner, TheStepsOfATaskCarryItsKindTargetAndWorkFlag)
{
    Human& herder = AddHuman(16, 22);
    herder.PlanTask(4, farm);
    // Of "9 11 5*" this is the 11, the step that keeps the job going once the run above it is
    // over.
    const CreatureAction& loop = herder.actions[1];
    EXPECT_EQ(loop.taskKind, 4);
    EXPECT_EQ(loop.target, farm);
    EXPECT_EQ(loop.otherTarget, farm);
    EXPECT_TRUE(loop.workAtTarget);
    EXPECT_EQ(farm->herder, &herder);
    EXPECT_EQ(herder.GetCurrentAction().taskKind, 4);
    // The run carries the task kind but not the work flag, which is how a worker on its way is
    // told from one at work.
    EXPECT_FALSE(herder.GetCurrentAction().workAtTarget) << "the run there is no work yet";
    EXPECT_EQ(herder.profession, 5);

    Human& second = AddHuman(17, 22);
    second.PlanTask(4, farm);
    EXPECT_EQ(second.actions[1].stepCode, 1) << "the second works hidden inside";
    // A second worker must not take the post over, as the herder is decided by who came first.
    EXPECT_EQ(farm->herder, &herder);
    ASSERT_EQ(farm->humans.size(), 2u);

    Human& third = AddHuman(18, 22);
    third.PlanTask(4, farm);
    // A refused worker is not left standing: the same call gives it the ordinary idle plan.
    EXPECT_EQ(Codes(third), "9 9 0 4*") << "no room: it idles";
}

TEST_F(HumanPlanner, AStrikerKeepsItsStrikeAndAVisitorKeepsItsPlace)
{
    Human& striker = AddHuman(16, 22);
    striker.AddStatus(Human::StatusStrike);
    striker.actions.Add(CreatureAction(4, farm, true, 1, -1, 0, false, 0, 0));
    // The strike step belongs to group 3, the sixth argument, while the work step under it is in
    // group 0.
    striker.actions.Add(CreatureAction(15, nullptr, false, 7, -1, 3, false, 0, 0));
    striker.PlanTask(0, nullptr);
    EXPECT_EQ(Codes(striker), "0 1 7") << "without a target nothing changes";
    // Naming the farm as target lets the plan take the work step out from under the strike, so "0
    // 1 7" becomes "0 7". The strike stays on top and keeps running.
    striker.PlanTask(0, farm);
    EXPECT_EQ(Codes(striker), "0 7") << "the ordinary steps go, the strike stays";

    Building& theatre = Place(23, 16, 8);
    Human& visitor = AddHuman(17, 22);
    visitor.actions.Add(CreatureAction(4, farm, true, 1, -1, 0, false, 0, 0));
    visitor.actions.Add(CreatureAction(10, &theatre, false, 23, -1, 0, false, 0, 0));
    // The target of an idle plan is the building that sends the human away. Here it is the one
    // being visited, so the visit goes too and the whole stack is replaced.
    visitor.PlanTask(0, &theatre);
    EXPECT_EQ(Codes(visitor), "9 9 0 4*") << "its own service sending it idle ends the visit";
    visitor.actions.Clear();
    visitor.actions.Add(CreatureAction(0, nullptr, false, 9, -1, 0, false, 0, 0));
    visitor.actions.Add(CreatureAction(4, farm, true, 1, -1, 0, false, 0, 0));
    visitor.actions.Add(CreatureAction(10, &theatre, false, 23, -1, 0, false, 0, 0));
    // The same stack, but now the farm sends it away. Only the step at the farm goes, and the
    // visit at the theatre, a different building, remains on top.
    visitor.PlanTask(0, farm);
    EXPECT_EQ(Codes(visitor), "9 23") << "the job that let it go loses its steps; the queue place stays";
}

// A visit asked for during a delivery may not cost the load. The planner changes what comes after
// the unload instead of replacing the plan.
TEST_F(HumanPlanner, ACarrierAskedToVisitDeliversFirstAndIsExpectedThere)
{
    Building& bath = Place(24, 16, 8);
    Human& carrier = AddHuman(16, 22);
    carrier.carried = ResourceSet(0, 5);
    carrier.PlanTask(9, nullptr);
    ASSERT_EQ(Codes(carrier), "9 26 20 24*") << "carrying its load to the main building";
    carrier.PlanTask(5, &bath);
    // Only the bottom part changes: 26 gives way to 45, the step to the bath, while the unload 20
    // and the run 24 stay above it and are done first.
    EXPECT_EQ(Codes(carrier), "9 45 20 24*") << "it delivers, then goes to the bath";
    EXPECT_EQ(carrier.actions[1].target, &bath);
    EXPECT_EQ(carrier.carried.GetAmount(0), 5);
    EXPECT_EQ(carrier.bookedWishBuilding, &bath);
    // The booking is counted at the building as well as kept in the human, so both must change
    // together: 0 to 1 here and back to 0 with the next plan.
    EXPECT_EQ(bath.serviceVisitsLeft, 1) << "the bath expects one more";
    carrier.PlanTask(0, nullptr);
    EXPECT_EQ(bath.serviceVisitsLeft, 0) << "a new plan lets the booking go";
    EXPECT_EQ(carrier.bookedWishBuilding, nullptr);

    // One still on its way to the pile lets the pile go instead.
    CollectableResources& pile = AddPile(16, 20, ResourceSet(0, 5));
    // This human has no load yet, so there is nothing to deliver. Both ends of the link to the
    // pile are cleared and the visit takes over.
    Human& collector = AddHuman(17, 22);
    collector.PlanTask(9, &pile);
    ASSERT_EQ(pile.collector, &collector);
    collector.PlanTask(5, &bath);
    EXPECT_EQ(pile.collector, nullptr);
    EXPECT_EQ(collector.collectingPile, nullptr);
}

TEST_F(HumanPlanner, ACarriedLoadIsDroppedNextToTheHumanUnlessTheTaskKeepsIt)
{
    struct Case {
        int kind;
        bool drops;
    };
    // Kinds 0, 3 and 24 put the load down, while 1, 9, 11 and 25 keep it in hand.
    for (const Case c : {Case{0, true}, Case{3, true}, Case{24, true}, Case{1, false}, Case{9, false},
                         Case{11, false}, Case{25, false}}) {
        SCOPED_TRACE(c.kind);
        Human& carrier = AddHuman(16, 22);
        carrier.carried = ResourceSet(2, 7);
        // Replanning a delivery plans it again.
        if (c.kind == 1)
            carrier.actions.Add(CreatureAction(9, nullptr, false, 19, -1, 0, false, 0, 0));
        // Dropped piles stay in the level when their carrier is removed, so each round compares
        // with the count it started from and not with zero.
        const size_t piles = level->collectables.size();
        carrier.PlanTask(c.kind, c.kind == 11 ? hut : nullptr);
        EXPECT_EQ(level->collectables.size(), piles + (c.drops ? 1 : 0));
        EXPECT_EQ(carrier.carried.IsEmpty(), c.drops);
        if (c.drops) {
            // A new pile is added at the end of the level's list, which makes the last one the
            // pile just dropped.
            const auto* dropped = static_cast<CollectableResources*>(level->collectables.back());
            EXPECT_EQ(dropped->resources.GetAmount(2), 7);
            EXPECT_LE(Distance(dropped->GetMapPosition(), carrier.GetMapPosition()), 90.0f);
        }
        level->RemoveEntity(&carrier, true);
    }
}

TEST_F(HumanPlanner, ASeatedHumanStandsUpWhenItsSittingStepsGo)
{
    Human& sitter = AddHuman(16, 22);
    // The stack of a seated human: 32 is the sitting itself and the 33 under it is the standing up
    // that would follow in its own time.
    sitter.actions.Add(CreatureAction(0, nullptr, false, 33, 0.3f, 0, false, 0, 0));
    sitter.actions.Add(CreatureAction(25, nullptr, false, 32, -1, 0, false, 0, 0));
    sitter.CancelTask(25, true);
    // The 32 goes and a second 33 is put on top, so the human still stands up although its sitting
    // was cut short.
    ASSERT_EQ(Codes(sitter), "0 33 33");
    EXPECT_EQ(sitter.GetCurrentAction().duration, 0.01f) << "without the clip it stands up at once";
    EXPECT_FALSE(sitter.GetCurrentAction().isMove);

    // The group cancel removes every step of the group, down to the bottom step only.
    sitter.actions.Clear();
    // The bottom step is in group 3 too and shows the exception: the cancel turns "9 7 0 7" into
    // "9 0", since a human must keep at least one step.
    sitter.actions.Add(CreatureAction(0, nullptr, false, 9, -1, 3, false, 0, 0));
    sitter.actions.Add(CreatureAction(15, nullptr, false, 7, -1, 3, false, 0, 0));
    sitter.actions.Add(CreatureAction(4, nullptr, false, 0, -1, 0, false, 0, 0));
    sitter.actions.Add(CreatureAction(15, nullptr, false, 7, -1, 3, false, 0, 0));
    sitter.CancelActionGroup(3);
    EXPECT_EQ(Codes(sitter), "9 0");
}

TEST_F(HumanPlanner, ClearingTheStackReleasesEachBuildingItNames)
{
    Building& theatre = Place(23, 16, 8);
    Human& human = AddHuman(16, 22);
    // The lists are filled by hand, so each entry that is gone at the end was released because a
    // step named the building.
    farm->humans.push_back(&human);
    theatre.visitors.Add(&human);
    theatre.reservedHumans.push_back(&human);
    CreatureAction work(4, farm, true, 1, -1, 0, false, 0, 0);
    human.actions.Add(work);
    // The same building comes up twice on purpose, and the theatre is both target and other target
    // of one step. Releasing a building again must do no harm once the human is off its lists.
    human.actions.Add(work);
    CreatureAction visit(10, &theatre, false, 23, -1, 0, false, 0, 0);
    visit.otherTarget = &theatre;
    human.actions.Add(visit);
    human.ClearActions();
    // Clearing leaves one bottom step of code 9 and never an empty stack.
    EXPECT_EQ(Codes(human), "9");
    EXPECT_TRUE(farm->humans.empty());
    EXPECT_TRUE(theatre.visitors.IsEmpty());
    EXPECT_TRUE(theatre.reservedHumans.empty());
}

// Runs the same talk without and with the bonus: the end of the talk is the same in both, and only
// the happy status depends on it.
TEST_F(HumanPlanner, ATalkEndsForBothAndMakesThemHappyOnlyWithTheParfume)
{
    for (const bool parfume : {false, true}) {
        SCOPED_TRACE(parfume);
        level->itemBonuses.parfume = parfume;
        Human& a = AddHuman(16, 22);
        Human& b = AddHuman(17, 22);
        CreatureAction talk(8, nullptr, false, 25, 0.05f, 0, false, 0, 0);
        talk.otherTarget = &b;
        a.actions.Add(talk);
        talk.otherTarget = &a;
        // The second talk has no end of its own and only the first human is updated below.
        // Whatever changes in the second one was therefore done by its partner.
        talk.duration = -1;
        b.actions.Add(talk);
        a.OnUpdate(0.1f);
        for (Human* h : {&a, &b}) {
            EXPECT_EQ(h->GetCurrentAction().taskKind, 0);
            EXPECT_EQ(h->HasStatus(Human::StatusHappy), parfume);
        }
        level->RemoveEntity(&a, true);
        level->RemoveEntity(&b, true);
    }
}

} // namespace
