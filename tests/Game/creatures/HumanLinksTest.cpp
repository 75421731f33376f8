// What ties a human to buildings, piles and other humans, and what becomes of the ties when one
// side leaves: a leaving human is let go everywhere, a leaving building is forgotten and whoever
// was at it plans anew, a pile that went is not taken, humans and piles leaving in the middle of
// the level's update, a newcomer without a home, and a pile fetched from its click to the stock.

#include "Engine/foundation/GameStateDump.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/LevelEventListener.h"
#include "Game/level/LevelEvents.h"
#include "tests/Game/creatures/HumanTestSupport.h"

namespace {

using humantest::HumanLevelTest;

// Keeps every item event as its code and pile, so a test can check how many came and with which
// code.
struct ItemEvents : LevelEventListener {
    void OnItemEvent(int32_t code, CollectableResources* pile) override { events.push_back({code, pile}); }
    std::vector<std::pair<int32_t, CollectableResources*>> events;
};

// Types 1, 16 and 23 get their rows here because several tests place them. Tests that place types
// 3, 7, 8 or 15 set those rows themselves before placing.
class HumanLinks : public HumanLevelTest {
protected:
    HumanLinks()
    {
        Rows(1, 0, 2, 2, 5);
        Rows(16, 2, 2, 0, 8, 0, IntSize{3, 3});
        Rows(23, 2, 2, 0, 0);
    }
};

// One human is tied to a home, a job, a theatre, the main building and a talking partner, and a
// single removal has to undo all of it.
TEST_F(HumanLinks, AHumanThatLeavesIsLetGoByEveryBuildingAndEveryOtherHuman)
{
    Building& hut = Place(1, 4, 9);
    Building& farm = Place(16, 8, 16);
    Building& theatre = Place(23, 16, 9);
    Human& herder = AddHuman(9, 20, 0, &hut);
    // Planning the task enters the herder in the farm's worker list and makes it the farm's
    // herder.
    herder.PlanTask(4, &farm);
    ASSERT_EQ(farm.herder, &herder);
    // These ties are made by hand and no step of the herder names the theatre. A removal that went
    // only by the targets on the leaver's own stack would miss them.
    theatre.visitors.Add(&herder);
    theatre.reservedHumans.push_back(&herder);
    main->humans.push_back(&herder);
    Human& partner = AddHuman(10, 20);
    // The duration of -1 gives the talk no end of its own, so within this test only the loss of
    // the partner can end it.
    CreatureAction talk(8, nullptr, false, 25, -1, 0, false, 0, 0);
    talk.otherTarget = &herder;
    partner.actions.Add(talk);
    level->RemoveEntity(&herder, true);
    // Whatever the removal put off deleting goes now, so the checks and the update below run as
    // they would in a later frame.
    app.GetWidgetManager()->FlushDeferredDeletes();
    EXPECT_TRUE(hut.tenants.empty());
    EXPECT_TRUE(farm.humans.empty());
    EXPECT_EQ(farm.herder, nullptr);
    EXPECT_TRUE(theatre.visitors.IsEmpty());
    EXPECT_TRUE(theatre.reservedHumans.empty());
    EXPECT_TRUE(main->humans.empty());
    EXPECT_EQ(partner.GetCurrentAction().otherTarget, nullptr);
    // The removal only clears the pointer in the partner's step. It is the partner's own next
    // update that notices the empty talk and plans idling, task kind 0.
    Run(0.1f);
    EXPECT_EQ(partner.GetCurrentAction().taskKind, 0) << "its talk lost its partner: it plans anew";
}

TEST_F(HumanLinks, ABuildingThatLeavesIsForgottenAndItsWorkersPlanAnew)
{
    Building& hut = Place(1, 4, 9);
    Building& farm = Place(16, 8, 16);
    Human& herder = AddHuman(9, 20, 0, &hut);
    herder.PlanTask(4, &farm);
    // Three seconds are enough for the run from cell 9, 20 into the pen, which the assertion below
    // confirms before the farm is taken away.
    Run(3);
    ASSERT_EQ(herder.cell->building, &farm) << "in the pen";
    Human& resting = AddHuman(3, 20, 0, &hut);
    // These two fields name the farm without any step doing so, which covers the links a search
    // through the stack alone would leave behind.
    resting.interruptedJob = &farm;
    resting.bookedWishBuilding = &farm;
    farm.RemoveFromMap(true);
    hut.RemoveFromMap(true);
    for (Human* human : {&herder, &resting}) {
        EXPECT_EQ(human->home, nullptr);
        EXPECT_EQ(human->interruptedJob, nullptr);
        EXPECT_EQ(human->bookedWishBuilding, nullptr);
        // The whole stack is searched, not just the top, since a target left in a lower step would
        // come up again once the steps above it are done.
        for (const CreatureAction& step : human->actions) {
            EXPECT_NE(step.target, &farm);
            EXPECT_NE(step.otherTarget, &farm);
        }
    }
    // The new plan and the homeless status are read after an update, not straight after the
    // removal.
    Run(1);
    EXPECT_EQ(herder.GetCurrentAction().taskKind, 0);
    EXPECT_TRUE(herder.HasStatus(Human::StatusHomeless)) << "its home went";
}

// The farm is the nearer store for a lone food load, so the carrier heads there first. Its removal
// on the way must neither lose the load nor leave the carrier walking to a building that is gone.
TEST_F(HumanLinks, ACarrierWhoseStoreWentUnloadsAtTheMainBuilding)
{
    Building& farm = Place(16, 4, 18);
    Human& carrier = AddHuman(5, 22);
    carrier.carried = ResourceSet(ResourceFood, 6);
    carrier.PlanTask(9, nullptr);
    // Index 0 is the bottom of the stack. Index 2 is the unload step, whose target is the chosen
    // store.
    ASSERT_EQ(carrier.actions[2].target, &farm);
    Run(0.5f);
    farm.RemoveFromMap(true);
    // The stock is read after the farm has gone, so nothing its removal may change is counted as
    // part of the load's 6.
    const int food = level->GetResource(ResourceFood);
    // At most 600 updates of 0.05, that is 30 seconds of level time. A carrier that never unloads
    // ends the loop too and then fails the check below.
    for (int i = 0; i < 600 && !carrier.carried.IsEmpty(); ++i)
        Run(0.05f);
    EXPECT_EQ(level->GetResource(ResourceFood), food + 6);
    EXPECT_FALSE(main->floatingTexts.IsEmpty()) << "the gain shows at the main building";
}

TEST_F(HumanLinks, AHumanLetsGoOfAPileOnlyWhileItIsItsCollectorAndAGonePileIsNotTaken)
{
    CollectableResources& pile = AddPile(16, 18, ResourceSet(ResourceGold, 5));
    Human& first = AddHuman(16, 22);
    Human& second = AddHuman(17, 22);
    first.PlanTask(9, &pile);
    // The link broken from the pile's side, as a restore or another chooser may leave it.
    pile.collector = &second;
    // Both sides of the second human's link are set by hand, while the first human still plans to
    // collect the same pile. Letting go must therefore compare the pile's collector with the human
    // before clearing it.
    second.collectingPile = &pile;
    first.PlanTask(0, nullptr);
    EXPECT_EQ(pile.collector, &second) << "first was not its collector any more";

    // The pick-up step carries no target of its own, so the pile is found through collectingPile.
    // The step stays on the stack after the pile goes and must cope with finding nothing.
    second.actions.Add(CreatureAction(9, nullptr, false, 18, -1, 0, false, 0, 0));
    level->RemoveEntity(&pile, true);
    EXPECT_EQ(second.collectingPile, nullptr);
    // A failed expectation does not stop the test, so the pointer is cleared here as well. The
    // step started below then never reaches for the removed pile.
    second.collectingPile = nullptr;
    const int gold = level->GetResource(ResourceGold);
    second.StartNextAction();
    EXPECT_TRUE(second.carried.IsEmpty()) << "a pile that went gives nothing";
    EXPECT_EQ(level->GetResource(ResourceGold), gold);
}

// Follows one pile through its states: requested, given a collector, carried, and added to the
// stock. The stock may change only at the last of these.
TEST_F(HumanLinks, AClickedPileIsFetchedAndReachesTheStockOnlyAtTheUnload)
{
    ItemEvents listener;
    level->AddEventListener(&listener);
    CollectableResources& pile = AddPile(16, 12, ResourceSet(ResourceFood, 8));
    Human& collector = AddHuman(16, 14);
    // The idle plan leaves the human free to be chosen when the pile is pressed.
    collector.PlanTask(0, nullptr);
    // A new pile takes presses once the level has seen it reachable.
    Run(0.05f);
    // The request picks a collector and links both sides within the call, so the assertion needs
    // no update in between.
    pile.SetPickupRequested(true);
    ASSERT_EQ(pile.collector, &collector);
    EXPECT_EQ(collector.collectingPile, &pile);
    const int food = level->GetResource(ResourceFood);
    bool carrying = false;
    // The loop ends when the fetch is over and another task kind takes its place, or after 30
    // seconds of level time.
    for (int i = 0; i < 600 && collector.GetCurrentAction().taskKind == 9; ++i) {
        Run(0.05f);
        if (!collector.carried.IsEmpty()) {
            carrying = true;
            EXPECT_EQ(level->GetResource(ResourceFood), food) << "not yet at the pick-up";
        }
    }
    EXPECT_TRUE(carrying);
    EXPECT_EQ(level->GetResource(ResourceFood), food + 8);
    // An assertion rather than an expectation, because the next check indexes the first event.
    ASSERT_EQ(listener.events.size(), 1u) << "one PickingUp";
    EXPECT_EQ(listener.events[0].first, 0);
    EXPECT_TRUE(level->collectables.empty()) << "the pile left the level";
    // The listener is local to the test while the level belongs to the fixture, so it is taken off
    // before it goes out of scope.
    level->RemoveEventListener(&listener);
}

TEST_F(HumanLinks, HumansAndPilesLeavingDuringTheUpdateAreNeitherSkippedNorTouched)
{
    // A pile before the collector in the walk, one after it, and a human that leaves.
    CollectableResources& before = AddPile(16, 20, ResourceSet(ResourceWood, 5));
    // The order of creation matters: leaver, early, late, then the bystander last. If a removal
    // shifted the walk over the humans, one of those behind the leaver would miss its update.
    Human& leaver = AddHuman(15, 22);
    Human& early = AddHuman(16, 20);
    Human& late = AddHuman(17, 21);
    CollectableResources& after = AddPile(17, 21, ResourceSet(ResourceWood, 5));
    Human& bystander = AddHuman(3, 20);
    // Steps run from the top, so the wait of 0.01 ends first and then the leaving step below it
    // starts. With an update of 0.1 the human is removed while the level is still walking its
    // list.
    leaver.actions.Add(CreatureAction(12, nullptr, false, 8, -1, 0, false, 0, 0));
    leaver.actions.Add(CreatureAction(12, nullptr, false, 0, 0.01f, 0, false, 0, 0));
    // Each collector stands on its pile and picks it up when its short wait ends.
    for (auto [human, pile] : {std::pair{&early, &before}, {&late, &after}}) {
        // The pile and the human are linked by hand on both sides, as planning the fetch would
        // also add a walk and delay the pick-up.
        human->collectingPile = pile;
        pile->collector = human;
        // The codes are pushed from the bottom up, so 18, the pick-up, lies right under the wait
        // and is the first to start.
        for (const int code : {26, 20, 19, 18})
            human->actions.Add(CreatureAction(9, nullptr, false, code, -1, 0, false, 0, 0));
        human->actions.Add(CreatureAction(9, nullptr, false, 0, 0.01f, 0, false, 0, 0));
    }
    // Any time taken off the 5 seconds proves that the last human in the list was still updated.
    bystander.actions.Add(CreatureAction(0, nullptr, false, 0, 5.0f, 0, false, 0, 0));
    Run(0.1f);
    EXPECT_FALSE(level->humans.Contains(&leaver));
    EXPECT_TRUE(level->collectables.empty());
    EXPECT_LT(bystander.GetCurrentAction().duration, 5.0f) << "the walk went on after the removals";
    EXPECT_FALSE(early.carried.IsEmpty());
    EXPECT_FALSE(late.carried.IsEmpty());
}

TEST_F(HumanLinks, APileCallsAConstructorOnlyOnItsWayToASiteWithHelpEnough)
{
    Rows(3, 0, 3, 0, 0);
    Building& site = Place(3, 4, 14);
    site.StartActionUnpaid(StateConstructing);
    CollectableResources& pile = AddPile(16, 18, ResourceSet(ResourceGold, 5));
    Human& working = AddHuman(4, 17);
    Human& onTheWay = AddHuman(16, 21);
    Human& other = AddHuman(5, 17);
    for (Human* human : {&working, &onTheWay, &other})
        human->PlanTask(7, &site);
    // Marking the current step as work stands in for the arrival at the site. Two helpers now
    // count as working and the third as still walking, so calling the third leaves the site with
    // two.
    working.GetCurrentAction().workAtTarget = true;
    other.GetCurrentAction().workAtTarget = true;
    ASSERT_FALSE(onTheWay.GetCurrentAction().workAtTarget);
    Run(0.05f);
    pile.SetPickupRequested(true);
    EXPECT_EQ(pile.collector, &onTheWay) << "the one still on its way, the site keeping two helpers";
}

TEST_F(HumanLinks, ALoadedHumanTakesTheProfessionOfItsTask)
{
    Rows(15, 2, 2, 0, 5);
    Building& forester = Place(15, 4, 14);
    Human& saved = AddHuman(16, 20);
    // The step is put on the stack directly, so the loaded human has a job at the forester to
    // derive its profession from.
    saved.actions.Add(CreatureAction(4, &forester, true, 1, -1, 0, false, 0, 0));
    GameStateDump dump;
    saved.Save(dump, false);
    // Reading has to begin where the saving began.
    dump.Rewind();
    Human& loaded = AddHuman(16, 21);
    // The saved step refers to a building, so the forester is listed before the load and the list
    // is emptied again afterwards.
    level->restoreList.Add(&forester);
    loaded.Load(dump, false);
    level->restoreList.Clear();
    EXPECT_EQ(loaded.GetCurrentAction().target, &forester);
    EXPECT_EQ(loaded.profession, 3) << "a woodcutter";
}

// The sites differ in type and place. Type 7 stays shown beside the hut or the farm, while type 8
// beside the farm and a type 7 far from both are hidden and dormant.
TEST_F(HumanLinks, TheLevelsStartFillsTheHomesThenTheFarmAndHidesDecorSitesNoHomeServes)
{
    Balance::maximumFillPigFarmOnStart = true;
    for (int type : {7, 8}) {
        Rows(type, 0, 1, 0, 0);
        Balance::GetBuildingSettings(type).upgrades[0].range = 2;
    }
    Building& hut = Place(1, 4, 9);
    Building& farm = Place(16, 14, 16);
    auto site = [&](int type, int x, int y) -> Building& {
        Building& building = Place(type, x, y);
        // The flag makes the placed building a site still to be built, and it must be set before
        // the level's start looks at it.
        building.isConstructionRequired = true;
        return building;
    };
    Building& byTheHut = site(7, 7, 9);
    Building& byTheFarm = site(7, 18, 16);
    Building& totemByTheFarm = site(8, 18, 18);
    // Eleven rows below the hut and eleven columns left of the farm, far beyond the range of 2 set
    // above.
    Building& alone = site(7, 3, 20);
    level->StartLevel();
    // The test adds no humans, so the start itself creates them. The hut still counts two tenants
    // after one has gone to work, because a job does not cost a human its home.
    EXPECT_EQ(hut.tenants.size(), 2u) << "homes first";
    EXPECT_EQ(farm.CountWorkers(false), 1) << "then the farm takes one of them";
    for (const Building* shown : {&byTheHut, &byTheFarm})
        EXPECT_FALSE(shown->isHidden);
    for (const Building* hidden : {&totemByTheFarm, &alone}) {
        EXPECT_TRUE(hidden->isHidden);
        EXPECT_TRUE(hidden->isDormant);
    }
    Run(0.05f);
    // Of the two humans one works at the farm and the other has no job, and an update sets the
    // flag for the idle one.
    EXPECT_TRUE(level->taskFlags[0]) << "someone idles";
    EXPECT_FALSE(level->taskFlags[1]);
}

TEST_F(HumanLinks, ANewcomerWithoutAHomeStartsAtTheEntryPointAndIdles)
{
    level->peopleSpawnPoints.Add(IntPoint(500, 700));
    Human& newcomer = AddHuman(16, 20);
    // The human was added at cell 16, 20 and the arrival moves it to the spawn point, given in map
    // coordinates.
    newcomer.ArriveAtLevel(1);
    EXPECT_EQ(newcomer.GetMapPosition(), Vector2(500, 700));
    EXPECT_EQ(newcomer.moveSpeed, Balance::HumanMovementSpeed);
    EXPECT_EQ(newcomer.GetCurrentAction().taskKind, 0);
    Human& walker = AddHuman(16, 20);
    walker.WalkToHome();
    // Index 1 is the step above the bottom one. Code 9 there is the start of the ordinary idle
    // plan in place of a run.
    EXPECT_EQ(walker.actions[1].stepCode, 9) << "nowhere to run to: it idles";

    // With a home both run there with their bundle, the newcomer hidden at first.
    Building& hut = Place(1, 4, 9);
    Human& settler = AddHuman(16, 20, 1, &hut);
    settler.ArriveAtLevel(1);
    EXPECT_EQ(settler.GetMapPosition(), Vector2(500, 700));
    // The top step keeps the settler hidden for a moment. Below it lie the run, code 24, and at
    // index 1 the step 26 that follows the run.
    EXPECT_EQ(settler.GetCurrentAction().stepCode, 1);
    EXPECT_FALSE(settler.visible);
    EXPECT_EQ(settler.actions[1].stepCode, 26);
    EXPECT_EQ(settler.actions[2].stepCode, 24);
    // Just longer than the hidden step lasts, so the settler has appeared and its run home has
    // begun.
    Run(1.1f);
    EXPECT_TRUE(settler.visible);
    EXPECT_EQ(settler.GetCurrentAction().stepCode, 24);
}

} // namespace
