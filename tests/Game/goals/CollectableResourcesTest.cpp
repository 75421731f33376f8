// Piles and chests on a level of the game's test application: the look by amount, a chest
// opening and spilling onto its free neighbours or handing over its single item, repeated
// presses, the collector's choice, the cells' pile chain under a placed building, and the record.

#include "Engine/foundation/GameStateDump.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/creatures/Human.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/LevelEventListener.h"
#include "Game/level/LevelEvents.h"
#include "Game/ui/frontend/AwardPopup.h"
#include "tests/Game/app/BalanceTestSupport.h"
#include "tests/Game/level/LevelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs piles and chests through a live level and compares what comes out of it: images, emitted
// events, played sounds, trophy counts, cell chains and saved bytes. The fixture fills shared
// global tables with its own thresholds and pictures before it makes the level, and tears them
// down in the reverse direction. A test puts piles down with Pile, lets Frame pass time, presses
// with Press and then reads the pile, the EventLog or the recorded audio. The level owns what was
// added to it, so a reference from Pile ends when the level lets that pile go.
constexpr int ItemEgg = 11;
constexpr int ItemSaw = 12;

// Every entity and item event, as "entity <code> <id>" and "item <code> <id>".
class EventLog : public LevelEventListener {
public:
    // Text with the id is stored in place of the pointer, so the log can still be compared after
    // the level has let the entity go.
    void OnEntityEvent(int32_t code, LevelEntity* entity) override
    {
        events.push_back("entity " + std::to_string(code) + " " + std::to_string(entity->id));
    }
    void OnItemEvent(int32_t code, CollectableResources* pile) override
    {
        events.push_back("item " + std::to_string(code) + " " + std::to_string(pile->id));
    }
    // Both kinds of event share one list in order of arrival, which lets a test check that an item
    // event came before an entity event.
    std::vector<std::string> events;
};

// Four rising bounds split amounts into five picture steps, and a bound belongs to the step above
// it: 4 gives step 0, 5 gives step 1, 39 gives step 3 and 400 gives step 4.
Array<int> Thresholds()
{
    Array<int> list;
    for (int value : {5, 10, 20, 40})
        list.Add(value);
    return list;
}

class CollectableResourcesTest : public leveltest::LevelTest {
protected:
    CollectableResourcesTest()
    {
        // The reset precedes the three lists, because a reset after them would discard the
        // thresholds that the expected pictures depend on.
        ResetBalance();
        Balance::FoodIconQuantityRatio = Thresholds();
        Balance::GoldIconQuantityRatio = Thresholds();
        Balance::WoodIconQuantityRatio = Thresholds();
        app.UseAudio(&audio);
        app.currentProfile = &profile;
        // One array serves all kinds, told apart by index: food 0 to 4, gold 5 to 9, wood 10 to
        // 14, the egg 15. Tests recognise a picture by its address, so the bitmaps need no
        // content.
        for (int i = 0; i < 5; ++i) {
            ResInGame.packFood[i] = &images[i];
            ResInGame.packGold[i] = &images[5 + i];
            ResInGame.packWood[i] = &images[10 + i];
        }
        ResInGame.caveEgg = &images[15];
        ResourceManager& resources = *app.GetResourceManager();
        SndInvalidAction = resources.GetSound("Sounds/invalidAction", 5, 1.0f);
        SndItemUncheked = resources.GetSound("Sounds/ItemUncheked", 5, 1.0f);
        MakeLevel();
        level->waitingForFirstClick = false;
        // The level only gets the address of a fixture member, so the destructor has to take it
        // out again before that member is destroyed.
        level->AddEventListener(&events);
    }
    // The level is a member of the base class and would outlive this fixture's images, profile and
    // events if left to the usual order of destruction. Resetting it here, and flushing the
    // deferred deletes after it, ends its objects while everything they point at still exists.
    ~CollectableResourcesTest() override
    {
        level->RemoveEventListener(&events);
        level.reset();
        Root().FlushDeferredDeletes();
        app.currentProfile = nullptr;
        ResetResourceCatalog();
        ResetBalance();
    }

    // Puts a pile without a dropper in the middle of a cell, so x = 10 becomes 10.5 on the grid.
    // The contents go in before the level gets the pile. With chest set, contents that would show
    // as a heap, such as gold alone, are made a chest as well.
    CollectableResources& Pile(int x, int y, const ResourceSet& contents, bool chest = false)
    {
        auto* pile = new CollectableResources(level->GetCell(x, y), nullptr);
        pile->AddResources(contents);
        if (chest)
            pile->MakeItemsChest();
        pile->SetMapPosition(level->GridToScreen(x + 0.5f, y + 0.5f));
        level->AddEntity(pile);
        return *pile;
    }
    // Takes grid coordinates as they are, unlike Pile, which adds the half cell itself: 14.5 here
    // is the middle of column 14.
    Human& AddHuman(float gx, float gy)
    {
        auto* human = new Human(WString(u"h"), 0, nullptr);
        level->AddEntity(human);
        human->SetMapPosition(level->GridToScreen(gx, gy));
        return *human;
    }
    // Calls the handler directly, without any hit test by the GUI. The tests run a frame first, in
    // which the pile finds out whether its ground can be reached; a press on unreachable ground is
    // refused.
    void Press(CollectableResources& pile) { pile.OnMouseDown(10, 10, 1); }
    // The piles lying on the cell, first to last.
    std::vector<CollectableResources*> On(int x, int y)
    {
        std::vector<CollectableResources*> found;
        for (CollectableResources* p = level->GetCell(x, y)->pile; p; p = p->nextInCell)
            found.push_back(p);
        return found;
    }
    // Counts the recorded lines that match exactly; the recorder writes "sound " before the name,
    // so callers pass the name alone.
    int Played(const char* name) const
    {
        int n = 0;
        for (const std::string& line : audio.played)
            n += line == std::string("sound ") + name;
        return n;
    }

    Bitmap images[16];
    PlayerProfile profile;
    EventLog events;
};

TEST_F(CollectableResourcesTest, APileTakesTheImageOfItsFirstEntryBySizeAndEverythingElseIsAChest)
{
    struct Case {
        int type;
        int amount;
        int image;  // index into images; -1 for a chest
        int labelY;
    };
    // The picture index is the first index of the kind plus the step. Gold 9 lies between 5 and
    // 10, step 1, so 5 + 1 = 6; wood 20 reaches the third bound, so 10 + 3 = 13. The saw has no
    // picture and an amount of 0 leaves nothing to show, so both become chests.
    const Case cases[] = {
        {ResourceFood, 4, 0, 4},   {ResourceFood, 5, 1, 4},  {ResourceFood, 39, 3, 4},  {ResourceFood, 400, 4, 4},
        {ResourceGold, 1, 5, 23},  {ResourceGold, 9, 6, 17}, {ResourceGold, 10, 7, 0},  {ResourceGold, 40, 9, 0},
        {ResourceWood, 3, 10, 9},  {ResourceWood, 5, 11, 7}, {ResourceWood, 20, 13, 0}, {ItemEgg, 1, 15, 0},
        {ItemSaw, 1, -1, 0}, {ResourceEgg, 0, -1, 0},
    };
    // Moving on one column per case keeps the fourteen piles on separate cells, columns 1 to 14 of
    // row 3.
    int column = 1;
    for (const Case& c : cases) {
        CollectableResources& pile = Pile(column++, 3, ResourceSet(c.type, c.amount));
        const std::string what = std::to_string(c.type) + "x" + std::to_string(c.amount);
        if (c.image < 0) {
            EXPECT_TRUE(pile.isChest) << what;
            EXPECT_EQ(pile.anchorOffset.y, 40) << what;
            continue;
        }
        EXPECT_FALSE(pile.isChest) << what;
        EXPECT_EQ(pile.GetImage(), &images[c.image]) << what;
        EXPECT_EQ(pile.GetLabelY(), c.labelY) << what;
        EXPECT_EQ(pile.GetWidth(), 50) << what;
        EXPECT_EQ(pile.anchorOffset.y, 37) << what;
    }
    ResourceSet mixed(ResourceGold, 50);
    mixed.Add(ResourceWood, 20);
    EXPECT_TRUE(Pile(1, 5, mixed).isChest) << "two entries";
    EXPECT_TRUE(Pile(2, 5, ResourceSet()).isChest) << "nothing at all";
    EXPECT_FALSE(level->GetCell(2, 5)->buildable) << "a chest takes its cell";
}

TEST_F(CollectableResourcesTest, AnOpenedChestSpillsOntoFreeNeighboursInTheirOrderAndLosesWhatFindsNoRoom)
{
    // The order of the entries matters: saw, gold, wood are handed out in this order. With (0, 1)
    // and (1, 1) ruled out, the free neighbours are served as (1, 0), (-1, 1), (1, -1), which is
    // where the three checks below look.
    ResourceSet contents(ItemSaw, 1);
    contents.Add(ResourceGold, 50);
    contents.Add(ResourceWood, 20);
    CollectableResources& chest = Pile(10, 10, contents, true);
    Pile(10, 11, ResourceSet(ResourceFood, 5));  // (0, 1) already holds a pile
    level->GetCell(11, 11)->forbidden = 1;        // (1, 1) is no ground to lie on
    Frame(0.01f);
    ASSERT_TRUE(chest.interactive) << "reachable ground";
    Press(chest);
    // Two frames of 0.3 seconds bracket the end of the shudder: it still runs after the first and
    // is over after the second, and only then does the chest count as collected.
    Frame(0.3f);
    EXPECT_FALSE(chest.IsCollected()) << "still shuddering";
    Frame(0.3f);
    EXPECT_TRUE(chest.IsCollected());
    EXPECT_EQ(chest.chestState, CollectableResources::ChestEmpty);
    EXPECT_EQ(On(10, 11).size(), 1u) << "the occupied neighbour gets nothing more";
    ASSERT_EQ(On(11, 10).size(), 1u);
    EXPECT_TRUE(On(11, 10)[0]->isChest) << "an item alone makes a chest";
    EXPECT_EQ(On(11, 10)[0]->resources.GetAmount(ItemSaw), 1);
    ASSERT_EQ(On(9, 11).size(), 1u);
    EXPECT_EQ(On(9, 11)[0]->resources.GetAmount(ResourceGold), 50);
    ASSERT_EQ(On(11, 9).size(), 1u);
    EXPECT_EQ(On(11, 9)[0]->resources.GetAmount(ResourceWood), 20);
    EXPECT_TRUE(On(10, 10).empty()) << "the emptied chest left its cell's chain";

    // Every neighbour taken: nothing is laid.
    CollectableResources& boxed = Pile(20, 20, contents, true);
    // Fills the eight cells around the chest and leaves out its own, where dx and dy are both 0.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                Pile(20 + dx, 20 + dy, ResourceSet(ResourceFood, 5));
    const size_t before = level->collectables.size();
    // Called directly, without a press or shudder, so the only thing that could change the number
    // of piles is the spill itself.
    boxed.SpillToNeighbours(contents);
    EXPECT_EQ(level->collectables.size(), before);
}

TEST_F(CollectableResourcesTest, AChestWithASingleItemHandsItOverAndSpillsNothing)
{
    CollectableResources& chest = Pile(10, 10, ResourceSet(ItemSaw, 1), true);
    Frame(0.01f);
    Press(chest);
    Frame(0.6f);
    EXPECT_TRUE(chest.IsCollected());
    const std::string id = std::to_string(chest.id);
    // The two events come at different moments: the press sends the item event, and the entity
    // event follows when the shudder ends and the chest is collected.
    EXPECT_EQ(events.events, (std::vector<std::string>{"item 0 " + id, "entity 0 " + id}));
    // A collected chest leaves the list of collectables at once, although it stays among the
    // level's entities until it has faded.
    EXPECT_EQ(level->collectables.size(), 0u) << "nothing spilled";
    EXPECT_EQ(profile.trophies[10], 0) << "an item chest counts no chest trophy";
    // The item's pop-up holds the level while it shows; the player closes it.
    ASSERT_TRUE(level->awardPopup->showing);
    EXPECT_EQ(level->awardPopup->item, ItemSaw);
    level->awardPopup->Hide();
    // It stays for the show time, fades over the hide time, then the level lets it go (its fade
    // clock began with the frame that opened it).
    Frame(0.3f);
    EXPECT_FLOAT_EQ(chest.alpha, 1);
    Frame(0.6f);
    EXPECT_LT(chest.alpha, 1);
    // Only the address is kept for the search. After the next frame the chest may no longer exist,
    // so nothing may be read through the reference any more.
    const LevelEntity* gone = &chest;
    Frame(0.6f);
    EXPECT_EQ(std::find(level->entities.begin(), level->entities.end(), gone), level->entities.end());
}

TEST_F(CollectableResourcesTest, TheEggIsTakenAtOnceWhenRequested)
{
    CollectableResources& egg = Pile(10, 10, ResourceSet(ItemEgg, 1));
    EXPECT_FALSE(egg.isChest);
    EXPECT_EQ(egg.GetImage(), &images[15]);
    Frame(0.01f);
    Press(egg);
    // The egg skips the shudder and the collector: the press alone, with no frame after it,
    // collects and hides it. It sends the entity event without an item event and is not left on
    // the list of requests.
    EXPECT_EQ(events.events, (std::vector<std::string>{"entity 0 " + std::to_string(egg.id)}));
    EXPECT_TRUE(egg.IsCollected());
    EXPECT_FALSE(egg.visible);
    EXPECT_TRUE(level->requestedPiles.empty());
}

TEST_F(CollectableResourcesTest, AddingPlaysTheDropSoundsOnlyAfterTheLevelsFirstFiveSeconds)
{
    ResourceManager& resources = *app.GetResourceManager();
    // The fixture does not load these two sounds, so they are fetched here; the test expects each
    // in the audio log once.
    SndSpawnResources = resources.GetSound("Sounds/SpawnResources", 2, 1.0f);
    SndHomeGiveGold = resources.GetSound("Sounds/HomeGiveGold", 1, 1.0f);
    CollectableResources& early = Pile(4, 4, ResourceSet(ResourceFood, 5));
    early.AddResources(ResourceSet(ResourceFood, 5));
    EXPECT_TRUE(audio.played.empty()) << "within five seconds of the level's start";
    // The level's age is set by hand instead of running six seconds of frames, so no other effect
    // of passing time gets into the audio log.
    level->timeSinceCreated = 6;
    early.AddResources(ResourceSet(ResourceFood, 5));
    Building* mill = CreateBuilding(6);
    level->AddEntity(mill);
    // The second argument names the building that drops the pile, and it decides the sound: with
    // the mill it is HomeGiveGold, even though the contents are food, and without a dropper it is
    // SpawnResources.
    auto* dropped = new CollectableResources(level->GetCell(6, 6), mill);
    dropped->AddResources(ResourceSet(ResourceFood, 5));
    level->AddEntity(dropped);
    EXPECT_EQ(audio.played, (std::vector<std::string>{"sound Sounds/SpawnResources", "sound Sounds/HomeGiveGold"}));
    ASSERT_NE(early.shineEmitter, nullptr) << "the sparkle comes after the first two seconds";
    // The link is set by hand. Removing the pile has to clear it, or the mill would keep a pointer
    // to a pile that is gone.
    mill->bonusItem = dropped;
    level->RemoveEntity(dropped, true);
    EXPECT_EQ(mill->bonusItem, nullptr) << "the dropper's link is cleared";
}

TEST_F(CollectableResourcesTest, RepeatedPressesOnAnOpeningChestCountOnceAndAPileToggles)
{
    CollectableResources& chest = Pile(10, 10, ResourceSet(ResourceGold, 30), true);
    CollectableResources& pile = Pile(14, 14, ResourceSet(ResourceWood, 30));
    Frame(0.01f);
    Press(chest);
    Press(chest);
    Press(chest);
    EXPECT_EQ(events.events, (std::vector<std::string>{"item 0 " + std::to_string(chest.id)}));
    EXPECT_EQ(profile.trophies[10], 1);
    EXPECT_TRUE(chest.pickupRequested);

    Human& worker = AddHuman(14.5f, 16.5f);
    // Searches the list anew on every call, because the presses below add the pile to it and take
    // it off again.
    auto listed = [&] {
        return std::find(level->requestedPiles.begin(), level->requestedPiles.end(), &pile) != level->requestedPiles.end();
    };
    Press(pile);
    EXPECT_TRUE(pile.pickupRequested);
    EXPECT_TRUE(listed());
    EXPECT_EQ(pile.collector, &worker);
    EXPECT_EQ(worker.GetCurrentAction().taskKind, 9);
    Press(pile);
    EXPECT_FALSE(pile.pickupRequested);
    EXPECT_FALSE(listed());
    EXPECT_EQ(worker.GetCurrentAction().taskKind, 0) << "called off: it seeks work and, finding none, idles";
    EXPECT_EQ(worker.collectingPile, nullptr);
    EXPECT_EQ(Played("Sounds/ItemUncheked"), 1);
    worker.PlanTask(0, nullptr);  // its planner idles it again
    Press(pile);
    EXPECT_TRUE(pile.pickupRequested);
    EXPECT_TRUE(listed());
    EXPECT_EQ(worker.GetCurrentAction().taskKind, 9);
    EXPECT_EQ(worker.collectingPile, &pile);
}

TEST_F(CollectableResourcesTest, AFetchedPileLetsItsCollectorGoQuietlyAndALeavingHumanLetsGoOfItsPile)
{
    // Loaded although it must stay silent: only a loaded sound could turn up in the log if a plain
    // pile wrongly played it.
    SndOpenChest = app.GetResourceManager()->GetSound("Sounds/OpenChest", 5, 1.0f);
    CollectableResources& pile = Pile(10, 10, ResourceSet(ResourceWood, 30));
    CollectableResources& other = Pile(16, 16, ResourceSet(ResourceGold, 30));
    Human& worker = AddHuman(11.5f, 12.5f);
    Frame(0.01f);
    EXPECT_EQ(Played("Sounds/OpenChest"), 0) << "a plain pile coming within reach is no chest opening";
    Press(pile);
    ASSERT_EQ(pile.collector, &worker);
    // Being collected and being called off both free the collector, but only calling off plays
    // ItemUncheked. Both sides of the link, the pile's collector and the human's collectingPile,
    // have to be cleared.
    pile.SetCollected();  // what the collecting step does once the pile is taken
    EXPECT_EQ(Played("Sounds/ItemUncheked"), 0);
    EXPECT_EQ(worker.GetCurrentAction().taskKind, 0) << "free to plan anew, not called off";
    EXPECT_EQ(worker.collectingPile, nullptr);
    EXPECT_EQ(pile.collector, nullptr);
    EXPECT_TRUE(level->requestedPiles.empty());

    Press(other);
    ASSERT_EQ(other.collector, &worker);
    level->RemoveEntity(&worker, true);
    EXPECT_EQ(other.collector, nullptr);
}

TEST_F(CollectableResourcesTest, AnUnreachablePileRefusesPressesAloudAndAChestThereStaysClosed)
{
    CollectableResources& chest = Pile(10, 10, ResourceSet(ResourceGold, 30), true);
    // The region changes before the first frame, since on reachable ground that frame would
    // already start to open the chest.
    level->GetCell(10, 10)->region = 2;
    Frame(0.1f);
    Press(chest);
    Frame(1.0f);
    EXPECT_FALSE(chest.pickupRequested);
    EXPECT_EQ(chest.chestState, CollectableResources::ChestClosed);
    EXPECT_EQ(Played("Sounds/invalidAction"), 1);
    EXPECT_TRUE(events.events.empty());
    // The refused press is not remembered. Once the ground can be reached a single frame starts
    // the opening without another press.
    level->GetCell(10, 10)->region = 0;
    Frame(0.1f);
    EXPECT_EQ(chest.chestState, CollectableResources::ChestOpening) << "reached: it opens";
}

TEST_F(CollectableResourcesTest, TheCollectorIsTheBestIdleHumanElseAWorkerOnlyWhenNobodyIsFree)
{
    CollectableResources& pile = Pile(10, 10, ResourceSet(ResourceWood, 30));
    Frame(0.01f);
    // The far human is added first, so picking whoever comes first would fail. From the pile's
    // middle at 10.5, 10.5 the near one stands about 2.2 cells away and the far one about 11.3.
    Human& far = AddHuman(18.5f, 18.5f);
    Human& near = AddHuman(11.5f, 12.5f);
    pile.SetPickupRequested(true);
    EXPECT_EQ(pile.collector, &near);
    EXPECT_EQ(far.collectingPile, nullptr);
    pile.SetPickupRequested(false);
    pile.collector = nullptr;
    near.collectingPile = nullptr;

    // Everyone at work: a gatherer leaves its job, unless the balance keeps one at it.
    Building* mill = CreateBuilding(6);
    level->AddEntity(mill);
    for (Human* human : {&far, &near}) {
        // The queue is emptied so that the gathering job at the mill becomes the current action;
        // otherwise the human could still pass for idle.
        human->actions.Clear();
        human->actions.Add(CreatureAction(4, mill, true, 2, -1, 0, false, 0, 0));
    }
    Balance::oneHumanShouldNotWork = true;
    pile.SetPickupRequested(true);
    EXPECT_EQ(pile.collector, nullptr);
    pile.SetPickupRequested(false);
    Balance::oneHumanShouldNotWork = false;
    pile.SetPickupRequested(true);
    ASSERT_NE(pile.collector, nullptr);
    Human* interrupted = pile.collector;
    // The job is remembered on the human that left it. Which of the two is chosen is left open, so
    // the test goes on with whichever it got.
    EXPECT_EQ(interrupted->interruptedJob, mill);
    pile.SetPickupRequested(false);
    EXPECT_EQ(pile.collector, nullptr) << "called off, the collector lets go of the pile";
    EXPECT_EQ(interrupted->collectingPile, nullptr);

    // Nobody that could go: nothing happens.
    for (Human* human : {&far, &near}) {
        // This action is neither idleness nor a gathering job that may be interrupted, so the
        // request stands without a collector.
        human->actions.Clear();
        human->actions.Add(CreatureAction(5, nullptr, false, 2, -1, 0, false, 0, 0));
    }
    pile.SetPickupRequested(true);
    EXPECT_EQ(pile.collector, nullptr);
}

TEST_F(CollectableResourcesTest, PilesChainOnTheirCellAndAPlacedBuildingDeletesThem)
{
    CollectableResources& first = Pile(6, 6, ResourceSet(ResourceWood, 5));
    CollectableResources& second = Pile(6, 6, ResourceSet(ResourceGold, 5));
    CollectableResources& third = Pile(6, 6, ResourceSet(ResourceFood, 5));
    EXPECT_EQ(On(6, 6), (std::vector<CollectableResources*>{&first, &second, &third}));
    // The bare cell costs 1 and a pile adds 10: three piles give 31, two give 21 and none gives 1
    // again.
    EXPECT_FLOAT_EQ(level->GetPathNodeClamped(6, 6)->terrainFactor, 31) << "each pile adds its cost";
    // Removing the middle pile shows that the chain is joined again across the gap, from the first
    // to the third.
    level->RemoveEntity(&second, true);
    EXPECT_EQ(On(6, 6), (std::vector<CollectableResources*>{&first, &third}));
    EXPECT_FLOAT_EQ(level->GetPathNodeClamped(6, 6)->terrainFactor, 21);

    Building* hut = CreateBuilding(1);
    level->AddEntity(hut);
    // The hut's ground reaches from its square at 5, 5 over cell 6, 6. Placing it deletes the
    // remaining piles, so first and third must not be used after this.
    hut->SetSquare(5, 5);
    hut->PlaceOnMap();
    EXPECT_TRUE(On(6, 6).empty());
    EXPECT_TRUE(level->collectables.empty());
    EXPECT_FLOAT_EQ(level->GetPathNodeClamped(6, 6)->terrainFactor, 1);
}

TEST_F(CollectableResourcesTest, ARecordRestoresThePileWithoutCountingOrSendingAgain)
{
    ResourceSet contents(ResourceGold, 30);
    CollectableResources& chest = Pile(10, 10, contents, true);
    CollectableResources& pile = Pile(14, 14, ResourceSet(ResourceWood, 25));
    Human& worker = AddHuman(14.5f, 16.5f);
    Frame(0.01f);
    Press(chest);
    Press(pile);
    ASSERT_EQ(pile.collector, &worker);
    Frame(0.2f);
    GameStateDump dump;
    // Both base records come first, then both own records. The dump is read front to back, so the
    // loads below have to follow the same order.
    for (bool basePass : {true, false}) {
        chest.Save(dump, basePass);
        pile.Save(dump, basePass);
    }
    const std::vector<uint8_t> saved(dump.GetBytes().begin(), dump.GetBytes().end());
    ASSERT_EQ(profile.trophies[10], 1);

    // Into the same level, as the restore does: constructed, base record, added, own record.
    level->RemoveEntity(&chest, true);
    level->RemoveEntity(&pile, true);
    EXPECT_EQ(worker.collectingPile, nullptr) << "released";
    // Emptied after the removals, so that any sound found later can only come from the restore.
    audio.played.clear();
    dump.Rewind();
    auto* chestBack = new CollectableResources(level->GetCell(10, 10), nullptr);
    auto* pileBack = new CollectableResources(level->GetCell(14, 14), nullptr);
    chestBack->Load(dump, true);
    pileBack->Load(dump, true);
    level->AddEntity(chestBack);
    level->AddEntity(pileBack);
    chestBack->Load(dump, false);
    pileBack->Load(dump, false);
    EXPECT_EQ(dump.GetRemaining(), 0);

    EXPECT_TRUE(chestBack->isChest);
    EXPECT_TRUE(chestBack->pickupRequested);
    EXPECT_EQ(chestBack->resources.GetAmount(ResourceGold), 30);
    // The frame of 0.2 seconds after the press leaves 0.3, as a shudder counting down from 0.5
    // would; a restore that started it afresh would not match.
    EXPECT_FLOAT_EQ(chestBack->shudderTime, 0.3f);
    EXPECT_EQ(profile.trophies[10], 1) << "not counted again";
    EXPECT_EQ(pileBack->collector, &worker);
    EXPECT_EQ(worker.collectingPile, pileBack);
    EXPECT_EQ(pileBack->pressState, 1);
    EXPECT_TRUE(audio.played.empty()) << "a restore is silent";
    EXPECT_EQ(std::count(level->requestedPiles.begin(), level->requestedPiles.end(), pileBack), 1);

    // Saving the restored piles again and comparing bytes catches a saved field that Load dropped
    // or changed, including those not checked one by one above.
    GameStateDump again;
    for (bool basePass : {true, false}) {
        chestBack->Save(again, basePass);
        pileBack->Save(again, basePass);
    }
    EXPECT_EQ(std::vector<uint8_t>(again.GetBytes().begin(), again.GetBytes().end()), saved);
    // Cut anywhere, the record fails with the read error and leaves nothing half-linked.
    for (size_t cut = 0; cut < saved.size(); cut += 5) {
        GameStateDump part;
        part.Write(saved.data(), static_cast<int>(cut));
        part.Rewind();
        auto* piece = new CollectableResources(level->GetCell(3, 3), nullptr);
        // Tracks who owns the piece when a load throws. Before AddEntity it belongs to this loop
        // and is deleted here; after it the level has it and must remove it.
        bool added = false;
        try {
            piece->Load(part, true);
            level->AddEntity(piece);
            added = true;
            piece->Load(part, false);
        } catch (...) {
        }
        if (added)
            level->RemoveEntity(piece, true);
        else
            delete piece;
        // Checked after every cut, because a pointer left on the cell would refer to a deleted
        // pile and the next round uses the same cell.
        EXPECT_EQ(level->GetCell(3, 3)->pile, nullptr) << cut;
    }
}

}  // namespace
