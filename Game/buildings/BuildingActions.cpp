// What a click or a dropped human starts at a building, what the action costs, its start and
// the purchase of a newly placed building.

#include "Game/buildings/Building.h"

#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"

namespace {

void Play(Sound* sound)
{
    if (MyGameApp::Instance)
        MyGameApp::Instance->PlaySound(sound);
}

// The kinds whose Gold and Wood count as spent on construction.
bool CountsAsConstruction(int kind)
{
    return kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 7;
}

}  // namespace

bool Building::GetActionFor(int& action, Human* /*human*/)
{
    // The commands by type and state come with the player's building actions.
    action = 0;
    return false;
}

// The price goes into the caller's set as positive amounts, and the same set is returned so that
// callers can chain a Scale on it. It is cleared first, so a kind with no case, or a missing
// balance row, comes out as free.
ResourceSet& Building::GetActionCost(ResourceSet& out, int kind)
{
    out.Clear();
    const BuildingUpgradeSettings* current = Row(upgradeLevel);
    const BuildingUpgradeSettings* first = Row(0);
    switch (kind) {
    case 1:
    case 7:
    case 11:
        if (current)
            out = current->cost;
        break;
    case 2:
        if (current)
            out = current->cost.Scaled(0.5f);
        break;
    case 3:
        // An upgrade is priced by the row it leads to: at level 0 the cost is that of row 1. With
        // no further row the set stays empty.
        if (const BuildingUpgradeSettings* next = Row(upgradeLevel + 1))
            out = next->cost;
        break;
    case 8:
        if (first) {
            // Putting a fire out costs a share of the building's price, all in one resource.
            const int resource = Balance::putOutFireRequireGold ? ResourceGold : ResourceWood;
            // The amounts of every entry are summed into the one chosen resource before scaling. A
            // first row of 30 and 20 in two resources gives 50, and a multiplier of 0.5 makes that
            // 25.
            for (const ResourceAmount& entry : first->cost)
                out.Add(resource, entry.amount);
            out.Scale(Balance::PutOutFireCostMultiplayer);
        }
        break;
    case 10:
    case 14:
        if (first)
            out = first->cost;
        break;
    default:
        // 6 is the hidden-object site's own price; the rest cost nothing.
        break;
    }
    return out;
}

// The price is only tested here, before PlaceOnMap, so a refused purchase leaves the map
// untouched. The payment itself is made inside StartAction.
bool Building::TryBuy()
{
    ResourceSet cost;
    // CanAfford and ChangeResources work on signed changes, so a price of 50 is passed as -50.
    GetActionCost(cost, 1).Scale(-1.0f);
    if (!level || !level->CanAfford(cost))
        return false;
    PlaceOnMap();
    StartAction(StateConstructing, true);
    // A building whose first row takes no time, or that has no row, is finished at once instead of
    // waiting for progress.
    const BuildingUpgradeSettings* first = Row(0);
    if (!first || first->costTime <= 0)
        OnActionFinished(state);
    return true;
}

// Fills paidCost with the negated price and takes it from the level. False means that nothing was
// taken; a free action succeeds without touching the resources, but it still needs a level.
bool Building::PayForAction(int kind)
{
    paidCost.Clear();
    GetActionCost(paidCost, kind).Scale(-1.0f);
    if (!level || !level->CanAfford(paidCost))
        return false;
    // paidCost is negative, so subtracting it raises the spending: -30 gold and -20 wood add 50.
    // Other resources are not counted, nor is a change that ChangeResources turned down.
    if (!paidCost.IsEmpty() && level->ChangeResources(paidCost, this, false) && CountsAsConstruction(kind))
        level->constructionSpending -= paidCost.GetAmount(ResourceGold) + paidCost.GetAmount(ResourceWood);
    return true;
}

bool Building::StartAction(int kind, bool callWorkers)
{
    // Cancelling refunds rather than pays; it comes with the workers and constructors.
    if (kind == 16 || kind == StateUndoing)
        return false;
    // Payment comes before BeginAction, so an action that cannot be afforded leaves state,
    // progress and crew as they were.
    if (!PayForAction(kind))
        return false;
    return BeginAction(kind, callWorkers);
}

bool Building::StartActionUnpaid(int kind)
{
    // PayForAction is skipped here and with it the test for a level, which BeginAction
    // dereferences, so the test is made in this place.
    if (kind == 16 || kind == StateUndoing || !level)
        return false;
    // Without this the price of an earlier action would stay recorded as paid for this free one.
    paidCost.Clear();
    return BeginAction(kind, true);
}

// Sets actionDuration and progressesAlone for the new action. callWorkers can only be turned off
// here, never on, and a kind without a case leaves all three as they were.
void Building::SetActionDuration(int kind, bool& callWorkers)
{
    const BuildingUpgradeSettings* first = Row(0);
    const float firstTime = first ? first->costTime : 0.0f;
    const BuildingUpgradeSettings* next = Row(upgradeLevel + 1);
    const BuildingUpgradeSettings* current = Row(upgradeLevel);
    // Where the table lets an action run alone because it takes no time, nobody is called.
    const auto aloneWhenNoTime = [&](float duration) {
        actionDuration = duration;
        progressesAlone = duration <= 0;
        if (progressesAlone)
            callWorkers = false;
    };
    switch (kind) {
    case StateConstructing:
    case StateRestoring:
    case StateCaveWork:
        aloneWhenNoTime(firstTime);
        break;
    case StateUpgrading:
        actionDuration = next ? next->costTime : 0.0f;
        progressesAlone = false;
        break;
    case StateUpgradingAlone:
        actionDuration = next ? next->costTime : 0.0f;
        progressesAlone = true;
        break;
    case StateDemolishing:
        // The time comes from row 0 whatever the upgrade level. With a costTime of 20 and a factor
        // of 0.5 demolition takes 10, while type 28 takes the full 20.
        actionDuration = type == 28 ? firstTime : firstTime * Balance::DestroyBuildingTimeFactor;
        progressesAlone = actionDuration == 0;
        if (progressesAlone)
            callWorkers = false;
        break;
    case StateExploring:
        actionDuration = 4.0f;
        progressesAlone = true;
        break;
    case StateExtinguishing:
        actionDuration = Balance::PutOutFireCostTime;
        progressesAlone = false;
        break;
    case StatePurchasing:
        actionDuration = Balance::SavageHutPurchasingTime;
        progressesAlone = true;
        break;
    case StateHarvesting:
        // Harvesting follows the row of the current upgrade level, whereas StateTimed below reads
        // its incomeTime from row 0.
        actionDuration = current ? current->incomeTime : 0.0f;
        progressesAlone = false;
        break;
    case StateRegrowing:
        actionDuration = Balance::GrowBerriesTime;
        progressesAlone = true;
        break;
    case StateTimed:
        actionDuration = first ? first->incomeTime : 0.0f;
        progressesAlone = true;
        break;
    case StateCelebrating:
        actionDuration = Balance::FireworkBoostTime;
        progressesAlone = true;
        break;
    default:
        break;
    }
}

// The common end of the paid and unpaid starts. People are released while state still names the
// old action; then the duration, the state and the progress are set, and only then is a new crew
// called.
bool Building::BeginAction(int kind, bool callWorkers)
{
    if (kind == StateConstructing || kind == StateRestoring || kind == StateCaveWork)
        Play(SndBuildingPlaced);
    else if (kind == StateUpgrading && IsDwellingType(type))
        ReleaseConstructors(false);
    else if (kind == StateDemolishing)
        ReleaseWorkers(true, false);
    // callWorkers goes in by reference and may come back false, so this has to run before the crew
    // is called below.
    SetActionDuration(kind, callWorkers);
    // Read before state is overwritten: an action begun out of StateUndoing keeps the progress it
    // had, any other starts from 0.
    const bool fromCancel = state == StateUndoing;
    previousState = state;
    state = kind;
    if (!fromCancel)
        progress = 0;
    if (callWorkers) {
        // Workers are pulled in only where the building takes no constructors but does take
        // workers. With neither, the call still goes to the constructors.
        if (GetMaxConstructors() != 0 || GetMaxWorkers() <= 0)
            CallConstructors();
        else
            PullWorkersFromSources(false, false);
    }
    // The events go out last, when state, duration and progress already describe the new action.
    if (kind == StateConstructing)
        level->FireConstructionEvent(LevelEvent::Constructing, this);
    else if (kind == StateUpgrading)
        level->FireConstructionEvent(LevelEvent::Upgrading, this);
    return true;
}
