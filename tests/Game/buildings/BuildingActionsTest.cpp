// What a building's actions cost, how they start (paid and unpaid), the purchase of a placed
// building, and what a completed construction or upgrade leaves behind.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelEventListener.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes down the construction events as their codes.
class EventLog : public LevelEventListener {
public:
    // Codes are kept in the order they fire, so a test can compare the whole sequence.
    void OnConstructionEvent(int32_t code, Building* /*building*/) override { codes.push_back(code); }
    std::vector<int> codes;
};

// Counts the refreshes every completion makes.
class CountingBuilding : public Building {
public:
    using Building::Building;
    // Neither override calls the base class: a completion is only counted here and does none of
    // the base's work on bonuses or constructors.
    void RecalculateBonuses() override { ++recalculations; }
    void ReleaseConstructors(bool) override { ++constructorReleases; }
    int recalculations = 0;
    int constructorReleases = 0;
};

// Gives each test a fresh level, a sound recorder and three upgrade rows of known numbers for six
// building types. Row i costs 10(i + 1) Wood and 5(i + 1) Gold and takes 8(i + 1) of time, so a
// result tells which row it came from. The balance tables and sound pointers are global, so
// whatever a test or the constructor changes there has to be put back by the destructor.
class Actions : public testing::Test {
protected:
    Actions()
    {
        for (int type : {1, 3, 9, 24, 28, 40}) {
            // The rows must be copied before the resize and the loop below overwrite them, as the
            // destructor restores them from this copy.
            saved[type] = Balance::GetBuildingSettings(type).upgrades;
            Array<BuildingUpgradeSettings>& rows = Balance::GetBuildingSettings(type).upgrades;
            rows.SetCount(3);
            for (int i = 0; i < 3; ++i) {
                // Starting from a default row keeps loaded values out of the fields that are not
                // set below.
                rows[i] = BuildingUpgradeSettings();
                rows[i].cost = ResourceSet(ResourceWood, 10 * (i + 1));
                rows[i].cost.Add(ResourceGold, 5 * (i + 1));
                rows[i].costTime = 8.0f * (i + 1);
                rows[i].incomeTime = 3.0f + i;
                rows[i].range = i + 1;
                rows[i].damage = 2.0f * (i + 1);
                rows[i].givenBonus = 0.5f * (i + 1);
            }
        }
        savedRequireGold = Balance::putOutFireRequireGold;
        savedMultiplier = Balance::PutOutFireCostMultiplayer;
        app.UseAudio(&audio);
        SndBuildingPlaced = app.GetResourceManager()->GetSound("Sounds/BuildingPlaced", 5, 1.0f);
        SndConstructionFinish = app.GetResourceManager()->GetSound("Sounds/ConstructionFinish", 5, 1.0f);
        level = std::make_unique<LevelScreen>();
        level->AddEventListener(&events);
    }
    ~Actions() override
    {
        // The events member is declared after the level and would be destroyed before it, so it is
        // taken off by hand. The level then ends while the app is still alive, and the flush comes
        // last to catch the deletions that this put off.
        level->RemoveEventListener(&events);
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
        app.UseAudio(nullptr);
        SndBuildingPlaced = nullptr;
        SndConstructionFinish = nullptr;
        for (auto& [type, rows] : saved)
            Balance::GetBuildingSettings(type).upgrades = rows;
        Balance::putOutFireRequireGold = savedRequireGold;
        Balance::PutOutFireCostMultiplayer = savedMultiplier;
    }
    // Puts a new building on the map without buying it, so the counters stay as Give left them and
    // no price is paid. The type parameter lets a test use a subclass such as CountingBuilding.
    template <class B = Building>
    B* Placed(int type, int x = 8, int y = 8)
    {
        auto* b = new B(type);
        level->AddEntity(b);
        b->SetSquare(x, y);
        b->PlaceOnMap();
        return b;
    }
    // Sets the two counters instead of adding to them, so what is left after an action can be
    // compared with fixed numbers.
    void Give(int wood, int gold)
    {
        level->counters[ResourceWood].amount = wood;
        level->counters[ResourceGold].amount = gold;
    }
    // Counts from the start of the test, since the recorder is not cleared between the cases of a
    // loop.
    int Played(const char* sound) const
    {
        return static_cast<int>(std::count(audio.played.begin(), audio.played.end(), std::string("sound ") + sound));
    }

    // Declared first, so that it is built before the other members and destroyed after them.
    gametest::GameTestApp app;
    gametest::RecordingAudio audio;
    std::map<int, Array<BuildingUpgradeSettings>> saved;
    bool savedRequireGold = false;
    float savedMultiplier = 0;
    std::unique_ptr<LevelScreen> level;
    EventLog events;
};

// At upgrade level 1 the current row is row 1 (20 Wood, 10 Gold), the next is row 2 (30, 15) and
// the first is row 0 (10, 5), so each price shows the row it was read from. The house is never
// added to the level, as pricing does not need it.
TEST_F(Actions, EveryCostKindReadsItsRow)
{
    Building house(3);
    house.upgradeLevel = 1;
    Balance::PutOutFireCostMultiplayer = 0.5f;
    struct Case {
        int kind;
        bool requireGold;
        int wood, gold;
    };
    for (const Case c : {
             Case{1, false, 20, 10}, Case{7, false, 20, 10}, Case{11, false, 20, 10},  // the current row
             Case{2, false, 10, 5},                                                  // half of it
             Case{3, false, 30, 15},                                                 // the next row
             Case{10, false, 10, 5}, Case{14, false, 10, 5},                         // the first row
             Case{8, false, 7, 0}, Case{8, true, 0, 7},  // (10 + 5) x 0.5, truncated, in one resource
             Case{4, false, 0, 0}, Case{5, false, 0, 0}, Case{6, false, 0, 0}, Case{9, false, 0, 0},
             Case{13, false, 0, 0}, Case{15, false, 0, 0}, Case{16, false, 0, 0}, Case{17, false, 0, 0}}) {
        Balance::putOutFireRequireGold = c.requireGold;
        // The 99 Food must be gone afterwards: the price replaces what the set held and is not
        // added to it.
        ResourceSet cost(ResourceFood, 99);
        house.GetActionCost(cost, c.kind);
        EXPECT_EQ(cost.GetAmount(ResourceWood), c.wood) << c.kind;
        EXPECT_EQ(cost.GetAmount(ResourceGold), c.gold) << c.kind;
        EXPECT_EQ(cost.GetAmount(ResourceFood), 0) << c.kind;
    }
    // Half of 5 Gold is 2: truncated.
    house.upgradeLevel = 0;
    ResourceSet repair;
    EXPECT_EQ(house.GetActionCost(repair, 2).GetAmount(ResourceGold), 2);
    // Upgrade levels past the rows price nothing.
    house.upgradeLevel = 7;
    // With three rows, level 7 has neither a current nor a next one, so these kinds must come back
    // empty and not read beyond the array.
    for (int kind : {1, 2, 3, 11}) {
        ResourceSet cost;
        EXPECT_TRUE(house.GetActionCost(cost, kind).IsEmpty()) << kind;
    }
}

TEST_F(Actions, StartingPaysTakesTheKindsDurationAndFiresItsEvent)
{
    Balance::GetBuildingSettings(28).upgrades[0].costTime = 0;
    struct Case {
        int type, kind;
        float duration;
        bool alone;
        int wood, gold;  // what is left of 100 each
        int spending;
    };
    // Kinds 1, 2, 3 and 7 count as spending, with Wood and Gold added together: a repair takes 5
    // Wood and 2 Gold, so 7. Kinds 8, 10, 11 and 14 are paid for too, but leave the spending at 0.
    // The duration of 3 for kinds 11 and 14 is row 0's incomeTime.
    for (const Case c : {
             Case{3, 1, 8, false, 90, 95, 15},  // construction: row 0's time, counted as spending
             Case{3, 2, 8, false, 95, 98, 7},   // repair: half price
             Case{3, 3, 16, false, 80, 90, 30}, // upgrade: the next row
             Case{3, 4, 16, true, 100, 100, 0},
             Case{3, 5, 8 * 0.8f, false, 100, 100, 0},  // demolition scales row 0's time
             Case{28, 5, 0, true, 100, 100, 0},         // garbage without time runs alone
             Case{3, 6, 4, true, 100, 100, 0}, Case{3, 7, 8, false, 90, 95, 15},
             Case{3, 8, Balance::PutOutFireCostTime, false, 93, 100, 0},
             Case{3, 10, Balance::SavageHutPurchasingTime, true, 90, 95, 0},
             Case{3, 11, 3, false, 90, 95, 0}, Case{3, 13, Balance::GrowBerriesTime, true, 100, 100, 0},
             Case{3, 14, 3, true, 90, 95, 0}, Case{3, 15, Balance::FireworkBoostTime, true, 100, 100, 0}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " kind " << c.kind);
        Balance::putOutFireRequireGold = false;
        Balance::PutOutFireCostMultiplayer = 0.5f;
        // The cases share one level, so money, spending and events are set back before each of
        // them.
        Give(100, 100);
        level->constructionSpending = 0;
        events.codes.clear();
        Building* b = Placed(c.type);
        b->state = StateNormal;
        // A value other than 0 lets the check below see that the start resets it.
        b->progress = 0.4f;
        EXPECT_TRUE(b->StartAction(c.kind, false));
        EXPECT_EQ(b->state, c.kind);
        EXPECT_EQ(b->previousState, StateNormal);
        EXPECT_FLOAT_EQ(b->progress, 0);
        EXPECT_FLOAT_EQ(b->actionDuration, c.duration);
        EXPECT_EQ(b->progressesAlone, c.alone);
        EXPECT_EQ(level->counters[ResourceWood].amount, c.wood);
        EXPECT_EQ(level->counters[ResourceGold].amount, c.gold);
        EXPECT_EQ(level->constructionSpending, c.spending);
        // The paid cost is kept as the change to the counters, so it is negative: 90 left of 100
        // gives -10.
        EXPECT_EQ(b->paidCost.GetAmount(ResourceWood), c.wood - 100);
        // Only construction and upgrade announce their start; the other kinds must leave the log
        // empty.
        const std::vector<int> expected = c.kind == 1 ? std::vector<int>{LevelEvent::Constructing}
                                          : c.kind == 3 ? std::vector<int>{LevelEvent::Upgrading}
                                                        : std::vector<int>{};
        EXPECT_EQ(events.codes, expected);
        // The square has to be free again, as the next case places its building on the same one.
        level->RemoveEntity(b, true);
    }
    EXPECT_EQ(Played("Sounds/BuildingPlaced"), 3) << "construction, repair and cave work";
}

TEST_F(Actions, AnUnaffordableStartChangesNothingAndTheUnpaidFormNeedsNoMoney)
{
    // Putting out the fire costs 7 Wood here, 2 more than the level has, so the start must be
    // refused before state, progress or counters change.
    Give(5, 0);
    Building* b = Placed(3);
    b->progress = 0.3f;
    EXPECT_FALSE(b->StartAction(StateExtinguishing, true));
    EXPECT_EQ(b->state, StateNormal);
    EXPECT_FLOAT_EQ(b->progress, 0.3f);
    EXPECT_EQ(level->counters[ResourceWood].amount, 5);
    EXPECT_EQ(b->paidCost.GetAmount(ResourceWood), -7) << "the refused price stays until the next start";

    // The level's fire fighting on a level without Wood or Gold.
    Give(0, 0);
    b->isBurning = true;
    // The refused start left -7 in the paid cost. The unpaid start has to clear it, or a later
    // refund could give back Wood that was never taken.
    EXPECT_TRUE(b->StartActionUnpaid(StateExtinguishing));
    EXPECT_EQ(b->state, StateExtinguishing);
    EXPECT_FLOAT_EQ(b->progress, 0);
    EXPECT_TRUE(b->paidCost.IsEmpty()) << "nothing to refund";
    EXPECT_EQ(level->counters[ResourceWood].amount, 0);
}

TEST_F(Actions, AnActionStartedOutOfACancelKeepsItsProgress)
{
    Give(100, 100);
    Building* b = Placed(3);
    // The state the building comes from decides: out of StateNormal a start sets the progress to
    // 0, out of StateUndoing the 0.6 reached so far carries on.
    b->state = StateUndoing;
    b->progress = 0.6f;
    ASSERT_TRUE(b->StartAction(StateConstructing, false));
    EXPECT_EQ(b->previousState, StateUndoing);
    EXPECT_FLOAT_EQ(b->progress, 0.6f);
}

TEST_F(Actions, BuyingPaysAndCompletesAtOnceWithoutConstructionTime)
{
    // One Wood short of row 0's price of 10. Plenty of Gold does not make up for it, and a refused
    // purchase must not take the Gold part either.
    Give(9, 100);
    // Unlike Placed, this leaves out PlaceOnMap: the ghost has a square, but the cell does not
    // hold it, and a refusal must leave it that way.
    Building* ghost = CreateBuilding(1);
    level->AddEntity(ghost);
    ghost->SetSquare(6, 6);
    EXPECT_FALSE(ghost->TryBuy());
    EXPECT_TRUE(ghost->isUnplaced);
    EXPECT_EQ(level->GetCell(6, 6)->building, nullptr);
    EXPECT_EQ(level->counters[ResourceGold].amount, 100);
    EXPECT_TRUE(events.codes.empty());

    // Exactly the price of row 0, so having just enough must do, and the Wood ends at 0.
    Give(10, 5);
    ASSERT_TRUE(ghost->TryBuy());
    EXPECT_EQ(ghost->state, StateConstructing) << "a timed construction waits for its constructors";
    EXPECT_FLOAT_EQ(ghost->actionDuration, 8);
    EXPECT_EQ(level->counters[ResourceWood].amount, 0);
    EXPECT_EQ(events.codes, std::vector<int>{LevelEvent::Constructing});

    // Without construction time, TryBuy both starts and finishes the work, so the two events
    // arrive in one call and progressesAlone is already cleared on return.
    Balance::GetBuildingSettings(9).upgrades[0].costTime = 0;
    Give(10, 5);
    events.codes.clear();
    Building* idol = CreateBuilding(9);
    level->AddEntity(idol);
    idol->SetSquare(12, 6);
    ASSERT_TRUE(idol->TryBuy());
    EXPECT_EQ(idol->state, StateNormal) << "complete within the call";
    EXPECT_TRUE(idol->wasConstructed);
    EXPECT_FALSE(idol->progressesAlone);
    EXPECT_EQ(events.codes, (std::vector<int>{LevelEvent::Constructing, LevelEvent::Constructed}));
    EXPECT_EQ(Played("Sounds/ConstructionFinish"), 1);
}

// Calls OnActionFinished directly, without running an action, after setting every field it should
// touch to some other value. An assertion then fails if the completion leaves its field alone.
TEST_F(Actions, EveryCompletionReturnsToNormalAndRefreshesItsRows)
{
    level->levelClock = 42;
    auto* house = Placed<CountingBuilding>(3);
    house->upgradeLevel = 1;
    // The zeros make the refresh visible. At upgrade level 1, range 2 and damage 4 come from row
    // 1, while the bonus of 0.5 is row 0's; row 1 would give 1.
    house->range = 0;
    house->damage = 0;
    house->givenBonus = 0;
    house->state = StateRestoring;
    house->progress = 1;
    house->progressesAlone = true;
    house->isBurning = house->isBurnOut = true;
    house->costFlashShown = true;
    house->costFlashPhase = 1.1f;
    house->costFlashTime = 0.3f;
    house->hoverIconSuppressed = true;
    events.codes.clear();
    house->OnActionFinished(StateRestoring);
    EXPECT_EQ(house->state, StateNormal);
    EXPECT_FLOAT_EQ(house->progress, 0);
    EXPECT_FALSE(house->progressesAlone);
    EXPECT_FALSE(house->isBurning || house->isBurnOut);
    EXPECT_FLOAT_EQ(house->lastActionEndTime, 42);
    EXPECT_FALSE(house->costFlashShown);
    // The phase goes back to 0.2 and not to 0, unlike the flash time.
    EXPECT_FLOAT_EQ(house->costFlashPhase, 0.2f);
    EXPECT_FLOAT_EQ(house->costFlashTime, 0);
    EXPECT_FALSE(house->hoverIconSuppressed);
    EXPECT_EQ(house->range, 2) << "the current row";
    EXPECT_FLOAT_EQ(house->damage, 4);
    EXPECT_FLOAT_EQ(house->givenBonus, 0.5f) << "row 0";
    EXPECT_EQ(house->recalculations, 1);
    EXPECT_EQ(house->constructorReleases, 1);
    EXPECT_EQ(events.codes, std::vector<int>{LevelEvent::Restored});

    // A service turn and a cancel keep the burn flags and the time of the last action; a
    // demolition and a service turn refresh nothing.
    struct Case {
        int kind;
        bool keepsFlags, refreshes;
    };
    // Kind 8 is the ordinary completion: it clears the flag, takes the time and refreshes. The
    // house stays at upgrade level 1, so a refreshed range is again 2.
    for (const Case c : {Case{9, true, false}, Case{17, true, true}, Case{5, false, false}, Case{8, false, true}}) {
        house->isBurnOut = true;
        // The level clock still reads 42, so a 1 that survives shows that the completion did not
        // write the time.
        house->lastActionEndTime = 1;
        house->range = 0;
        house->recalculations = 0;
        house->OnActionFinished(c.kind);
        EXPECT_EQ(house->isBurnOut, c.keepsFlags) << c.kind;
        EXPECT_FLOAT_EQ(house->lastActionEndTime, c.keepsFlags ? 1.0f : 42.0f) << c.kind;
        EXPECT_EQ(house->range, c.refreshes ? 2 : 0) << c.kind;
        EXPECT_EQ(house->recalculations, c.refreshes ? 1 : 0) << c.kind;
    }
}

TEST_F(Actions, AFinishedConstructionClearsTheSiteAndOpensABridge)
{
    level->levelClock = 7;
    Building* site = Placed(40);
    site->isConstructionRequired = true;
    site->state = StateConstructing;
    // Both flags are checked beforehand, so that their change below can only come from the
    // completion.
    ASSERT_TRUE(site->keepsSiteOnCancel) << "a bridge is a special site";
    ASSERT_FALSE(site->isWalkable);
    site->OnActionFinished(StateConstructing);
    EXPECT_FALSE(site->keepsSiteOnCancel);
    EXPECT_FALSE(site->isConstructionRequired);
    EXPECT_TRUE(site->wasConstructed);
    // The drop time is set to the level clock, so it counts from the completion and not from the
    // level's start.
    EXPECT_FLOAT_EQ(site->lastDropTime, 7);
    EXPECT_TRUE(site->isWalkable) << "a built bridge lets walkers cross";
    EXPECT_EQ(events.codes.back(), LevelEvent::Constructed);

    // The bath's sound waits a moment.
    Building* bath = Placed(24, 14, 14);
    bath->OnActionFinished(StateConstructing);
    EXPECT_FLOAT_EQ(bath->typeSoundDelay, 0.001f);
}

TEST_F(Actions, AFinishedUpgradeRaisesTheLevelAndPopsItsStarOnlyAfterTheFirstSecond)
{
    Building* house = Placed(3);
    house->state = StateUpgrading;
    // The presentation clock, not the level clock, decides about the star. The level still rises
    // at 0.5; just the effect is left out.
    level->presentationClock = 0.5f;
    house->OnActionFinished(StateUpgrading);
    EXPECT_EQ(house->upgradeLevel, 1);
    EXPECT_FLOAT_EQ(house->upgradeEffectTime, 0) << "no star within the level's first second";
    EXPECT_EQ(events.codes.back(), LevelEvent::Upgraded);

    level->presentationClock = 3;
    house->state = StateUpgrading;
    house->OnActionFinished(StateUpgrading);
    EXPECT_EQ(house->upgradeLevel, 2);
    // A time of 0 means that no effect runs, so the start sets a small value above 0.
    EXPECT_FLOAT_EQ(house->upgradeEffectTime, 0.001f);
    EXPECT_FLOAT_EQ(house->upgradeEffectPhase, 0.2f);
    EXPECT_EQ(house->range, 3) << "the new row's range";
    // The effect goes to the new star, the second along the footprint's lower edge.
    ASSERT_NE(house->upgradeEmitter, nullptr);
    // The position expected below is worked out for a level without a star image, so that is made
    // sure of first.
    ASSERT_EQ(ResInGame.star, nullptr);
    // The left cell of the footprint's bottom row: with a height of 2 it would be y 9.
    const GridCell* corner = level->GetCell(8, 8 + house->footprintHeight - 1);
    // The emitter sits on whole pixels, so the expected values are cut to int in the same way.
    EXPECT_FLOAT_EQ(house->upgradeEmitter->rect.x, static_cast<float>(static_cast<int>(corner->boxX + 10 + 18)));
    EXPECT_FLOAT_EQ(house->upgradeEmitter->rect.y, static_cast<float>(static_cast<int>(corner->boxY + 10 + 7)));
    EXPECT_TRUE(house->upgradeEmitter->IsActive());
}

// Counts the unloads of the resources it listens to.
class UnloadCounter : public ResourceListener {
public:
    // Lets go of a resource that is being destroyed, so that it makes no further calls here.
    void OnResourceDestroyed(ResourceBase* resource) override { resource->SetListener(nullptr); }
    void OnResourceReload(ResourceBase*) override {}
    void OnResourceUnload(ResourceBase* resource) override { ++unloads[resource]; }
    std::map<ResourceBase*, int> unloads;
};

// Two sites of one type share the images in the type's global entry, so the first may release them
// only when the second no longer needs construction. The test swaps local bitmaps into that entry
// to count the unloads of each.
TEST_F(Actions, ConstructionImagesAreReleasedOnlyWhenNoOtherSiteShowsThem)
{
    Bitmap pit, sign, body;
    UnloadCounter counter;
    for (Bitmap* bitmap : {&pit, &sign, &body})
        bitmap->SetListener(&counter);
    BuildingTypeInfo& info = BuildingTypeInfos[1];
    // A full copy, while info refers to the global entry itself and changes it for every building
    // of type 1.
    const BuildingTypeInfo kept = info;
    info.constructionFrames.Clear();
    info.constructionFrames.Add(&pit);
    info.frames.Clear();
    info.frames.Add(&body);
    info.toBuild = &sign;

    Building* first = Placed(1, 4, 4);
    Building* second = Placed(1, 10, 10);
    second->isConstructionRequired = true;
    first->ReleaseTypeImages();
    EXPECT_TRUE(counter.unloads.empty()) << "the other site still shows them";
    // Only this flag changes between the two calls, so it alone holds back the first release.
    second->isConstructionRequired = false;
    first->ReleaseTypeImages();
    EXPECT_EQ(counter.unloads[&pit], 1);
    EXPECT_EQ(counter.unloads[&sign], 1);
    EXPECT_EQ(counter.unloads[&body], 0) << "the built images stay";
    // The buildings are removed and really deleted before the entry gets its own images back and
    // the local bitmaps end, so none is left that could still show them.
    level->RemoveEntity(first, true);
    level->RemoveEntity(second, true);
    app.GetWidgetManager()->FlushDeferredDeletes();
    info = kept;
    // The counter is declared after the bitmaps and is destroyed before them, so they must be
    // detached or they could call a listener that is gone.
    for (Bitmap* bitmap : {&pit, &sign, &body})
        bitmap->SetListener(nullptr);
}

}  // namespace
