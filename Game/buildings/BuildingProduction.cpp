// What a building yields: its daily income, the produce it drops as piles beside it, the sources
// that run dry, and the creatures that live there.

#include "Game/buildings/Building.h"

#include "Engine/foundation/MathUtils.h"
#include "Game/app/Balance.h"
#include "Game/app/BalanceTables.h"
#include "Game/app/MyGameApp.h"
#include "Game/creatures/Dragon.h"
#include "Game/creatures/Human.h"
#include "Game/creatures/Livestock.h"
#include "Game/creatures/TheatreActor.h"
#include "Game/goals/CollectableResources.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Works out what a building yields from its balance row, its workers or the people housed in the
// level, and pays it out. GetIncome gives the amount and GetProducedResource the kind; OnNewDay
// sends both straight to the level, while SpawnProduce passes them to DropResources, which looks
// for a cell beside the building. StartProduction brings in workers and then calls SpawnOccupants,
// which adds only the residents or creatures still lacking. When a source runs dry, OnDepleted
// tells the forester huts that depend on it through OnSourceExhausted, and they drop it and
// redirect their workers.
constexpr int MainBuildingType = 0;
constexpr int ForesterHutType = 15;
constexpr int PigFarmType = 16;
constexpr int TheatreType = 23;
constexpr int DragonNestType = 26;
constexpr int CelebratingState = 15;

// The amounts of the balance list up to the level; a level past its entries adds nothing.
int SumUpTo(const Array<int>& perLevel, int level)
{
    // The entries are increments, not totals: with {2, 1, 3}, level 1 gives 3 and level 5 gives 6.
    int sum = 0;
    for (int i = 0; i <= level && i < perLevel.GetCount(); ++i)
        sum += perLevel[i];
    return sum;
}

// Counts the tenants of all buildings in the level, not of one, so the income of types 23 to 25
// grows with the whole settlement.
int HousedHumans(const LevelScreen& level)
{
    size_t count = 0;
    for (const Building* building : level.buildingArray)
        count += building->tenants.size();
    return static_cast<int>(count);
}

} // namespace

// Resource 0 is a real kind, so "produces nothing" is -1 and callers have to test for a negative
// value.
int Building::GetProducedResource()
{
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 23:
    case 24:
    case 25:
    case 52:
        return 1;
    case ForesterHutType:
    case 54:
        return 2;
    case PigFarmType:
    case 18:
    case 50:
    case 51:
        return 0;
    case 53:
        return 4;
    default:
        return -1;
    }
}

// Builds a base amount by type, then applies the bonus, the workers' efficiency and, for a source,
// what is left in the deposit. A type outside the branches below ends at 0.
int Building::GetIncome()
{
    // A building yields in one of three ways: running or upgrading without a stall, being of a
    // kind that produces when idle while built and not burning or burnt out, or celebrating.
    const bool producing = ((IsOperational() || state == StateUpgrading) && !IsStalled()) ||
                           (ProducesWhenIdle() && !isConstructionRequired && !isBurning && !isBurnOut) ||
                           state == CelebratingState;
    if (!producing)
        return 0;
    const BuildingUpgradeSettings* current = Row(upgradeLevel);
    const int income = current ? current->income : 0;
    int amount = 0;
    // The calculator bonus is added per person before multiplying: income 2 with a calculator of 1
    // and 10 humans gives 30.
    if (type == MainBuildingType)
        amount = level ? (income + level->itemBonuses.calculator) * level->humans.GetCount() : 0;
    else if (type >= 1 && type <= 5)
        amount = income;
    else if (type == ForesterHutType || type == PigFarmType)
        amount = CountWorkers(true) * income;
    else if (type >= TheatreType && type <= 25)
        amount = level ? HousedHumans(*level) * income : 0;
    // Each of the two steps cuts the fraction off. An amount of 10 with a bonus of 0.25 becomes
    // 12, and at an efficiency of 0.5 then 6. Merging or reordering the steps can change the
    // result.
    amount = static_cast<int>((1.0f + incomeBonus) * static_cast<float>(amount));
    amount = static_cast<int>(GetWorkersEfficiency() * static_cast<float>(amount));
    // A source cannot yield more than its deposit still holds.
    return isSource ? std::min(amount, resourceDeposit) : amount;
}

// Type 0, types 7 to 12 and type 14 answer by type alone, whereas types 1 to 5 and 23 to 25 must
// have a positive GetIncome at this moment. The forester hut and the pig farm get false although
// GetIncome can give them a yield.
bool Building::HasIncome()
{
    if (isConstructionRequired || isBurnOut)
        return false;
    if (type == MainBuildingType || (type >= 7 && type <= 12) || type == 14)
        return true;
    if ((type >= 1 && type <= 5) || (type >= TheatreType && type <= 25))
        return GetIncome() > 0;
    return false;
}

void Building::OnNewDay(float factor)
{
    const bool paying = ((IsOperational() || state == StateUpgrading) && !IsStalled() && !isUnplaced) ||
                        ProducesWhenIdle() || state == CelebratingState;
    if (!paying || !level)
        return;
    const int income = GetIncome();
    const int resource = GetProducedResource();
    // Nothing is paid below one unit or without a resource kind. The test looks at the income
    // before factor scales it.
    if (income < 1 || resource < 0)
        return;
    level->ChangeResources(ResourceSet(resource, income).Scaled(factor), this, false);
}

// Leaves the day's income as a pile instead of paying it in. The main building is left out, so its
// income reaches the level only through OnNewDay.
void Building::SpawnProduce()
{
    const int amount = GetIncome();
    const int resource = GetProducedResource();
    if (amount > 0 && resource >= 0 && type != MainBuildingType)
        DropResources(ResourceSet(resource, amount), false);
}

// Gathers usable cells around the footprint, adds to this building's own pile if one lies there,
// and otherwise starts a new pile on the best free cell. If no cell is usable, the resources are
// not dropped.
void Building::DropResources(const ResourceSet& resources, bool hidden)
{
    if (resources.IsEmpty() || !level || !originCell || level->levelComplete)
        return;
    const int ox = originCell->x, oy = originCell->y, w = footprintWidth, h = footprintHeight;
    std::vector<GridCell*> candidates;
    auto consider = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= level->GetGridWidth() || y >= level->GetGridHeight())
            return;
        GridCell* cell = level->GetCell(x, y);
        if (!cell->forbidden && (!cell->building || cell->building->isWalkable))
            candidates.push_back(cell);
    };
    // The order of these loops is the order of preference, since a pass takes the first cell that
    // fits. For a 2 x 2 footprint at (4, 4) it is (5, 6), (4, 6), (6, 5), (6, 4), (3, 5), (3, 4),
    // (5, 3), (4, 3); the diagonal corners are not tried.
    for (int x = ox + w - 1; x >= ox; --x)
        consider(x, oy + h);
    for (int y = oy + h - 1; y >= oy; --y)
        consider(ox + w, y);
    for (int y = oy + h - 1; y >= oy; --y)
        consider(ox - 1, y);
    for (int x = ox + w - 1; x >= ox; --x)
        consider(x, oy - 1);
    if (candidates.empty())
        return;
    // Produce joins this building's own pile while one lies beside it.
    for (GridCell* cell : candidates)
        for (CollectableResources* pile = cell->pile; pile; pile = pile->nextInCell)
            if (pile->owner == this) {
                pile->AddResources(resources);
                return;
            }
    auto overlapped = [&](const GridCell* cell) {
        return level->IsOverlappedByBuilding(cell->x + 0.5f, cell->y + 0.5f, 25, 37, 50, 50, 0.3f);
    };
    // Each strictness level adds a demand to those below it, and the search starts at 3 and
    // loosens. First to go is the ban on people and on cells left of or above the footprint, then
    // the ban on overlaps and buildings, then the region test. A cell with a pile is refused at
    // every level.
    auto pass = [&](int strictness) -> GridCell* {
        for (GridCell* cell : candidates) {
            if (cell->pile)
                continue;
            if (strictness >= 1 && cell->region > 0)
                continue;
            if (strictness >= 2 && (overlapped(cell) || cell->building))
                continue;
            if (strictness >= 3 && (cell->x < ox || cell->y < oy || IsHumanOnCell(level, cell)))
                continue;
            return cell;
        }
        return nullptr;
    };
    GridCell* chosen = nullptr;
    for (int strictness = 3; strictness >= 0 && !chosen; --strictness)
        chosen = pass(strictness);
    // Strictness 0 refuses only cells with a pile, so getting here means that each candidate has
    // one and the front's pile cannot be null.
    if (!chosen) {
        CollectableResources* pile = candidates.front()->pile;
        pile->AddResources(resources);
        if (pile->name.IsEmpty() && !productId.IsEmpty())
            pile->name = productId;
        return;
    }
    auto* pile = new CollectableResources(chosen, this);
    pile->name = productId;
    pile->AddResources(resources);
    pile->SetMapPosition(level->GridToScreen(chosen->x + 0.5f, chosen->y + 0.5f));
    level->AddEntity(pile);
    // Only a new pile can be hidden; resources added to an existing one leave its visibility as it
    // was.
    if (hidden)
        pile->SetVisible(false);
    // Kept so that RemoveFromMap can clear the pile's owner when the building goes.
    bonusItem = pile;
}

void Building::StartProduction()
{
    if (!IsOperational() || isConstructionRequired || isBurnOut || !level)
        return;
    const bool starting = MyGameApp::Instance && MyGameApp::Instance->levelLoading;
    // While a level loads, forester huts pull no workers, but pig farms still do.
    const bool fills = type == PigFarmType || (type == ForesterHutType && !starting);
    if (Balance::maximumFillPigFarmOnStart && fills && !isBurning) {
        const size_t before = humans.size();
        PullWorkersFromSources(false, true);
        // The first worker the pull sent is at work at once instead of walking there.
        if (humans.size() > before) {
            Human* first = humans.front();
            Vector2 destination;
            bool walked = false;
            // The current action is the last in the array, so moves are taken off the end and the
            // final destination is remembered. With work, move to B, move to A stored in that
            // order, A and then B go, and the human lands at B and starts work. One action is
            // always left to start.
            while (first->actions.GetCount() > 1 && first->GetCurrentAction().isMove) {
                destination = first->GetCurrentAction().point;
                first->actions.RemoveAt(first->actions.GetCount() - 1);
                walked = true;
            }
            if (walked) {
                first->SetMapPosition(destination);
                first->StartNextAction();
            }
        }
    }
    SpawnOccupants(true);
}

// Tops the building up to its limits, so it can be called again after an upgrade. While tenants
// are missing, only residents are added and the creatures below wait for a later call.
void Building::SpawnOccupants(bool fill)
{
    if (!level)
        return;
    const int missing = GetMaxTenants() - static_cast<int>(tenants.size());
    if (missing > 0) {
        level->AddResidents(missing, this, fill);
        return;
    }
    if (type == DragonNestType && creatures.IsEmpty()) {
        auto* dragon = new Dragon(this);
        level->AddEntity(dragon);
        dragon->ReturnToNest();
        creatures.Add(dragon);
    }
    if (type == PigFarmType) {
        // Living animals are counted first so that only the difference is spawned: if the list
        // asks for 2 swine and then 1 more, an upgraded farm with 2 gets one.
        int swine = 0, chickens = 0;
        for (const Creature* creature : creatures) {
            if (creature->kind != EntityFarmAnimal)
                continue;
            ++(static_cast<const Livestock*>(creature)->species == 0 ? swine : chickens);
        }
        const int wantedSwine = SumUpTo(Balance::NumSpawnedPigs, upgradeLevel);
        const int wantedChickens = SumUpTo(Balance::NumSpawnedChickens, upgradeLevel);
        auto spawn = [&](const char16_t* animalName, int species) {
            auto* animal = new Livestock(WString(animalName), species, this);
            level->AddEntity(animal);
            animal->ReturnToFarm(RandomFloat(0.0f, 3.0f));
            creatures.Add(animal);
        };
        for (; swine < wantedSwine; ++swine)
            spawn(u"Swine", 0);
        for (; chickens < wantedChickens; ++chickens)
            spawn(u"Chicken", 1);
        // Swine are spawned before chickens, so without this shuffle the loop below, which flags
        // animals from the front, would pick swine first on a new farm.
        for (int i = 0; i + 1 < creatures.GetCount(); ++i)
            std::swap(creatures[i], creatures[i + RandomInt(creatures.GetCount() - i)]);
        for (int i = 0; i < creatures.GetCount() && i < Balance::MinAnimalsOnEmptyFarm; ++i)
            if (creatures[i]->kind == EntityFarmAnimal)
                static_cast<Livestock*>(creatures[i])->stayOnEmptyFarm = true;
    }
    if (type == TheatreType && creatures.IsEmpty()) {
        auto* actor = new TheatreActor(this);
        level->AddEntity(actor);
        actor->EnterStage(fill, isConstructionRequired);
        creatures.Add(actor);
    }
}

void Building::OnDepleted()
{
    // A copy, because the calls below release or redirect workers and the loop must not depend on
    // dependants staying unchanged.
    const std::vector<Building*> givers(dependants.begin(), dependants.end());
    for (Building* giver : givers)
        if (giver->isForesterHut)
            giver->OnSourceExhausted(this);
    RecalculateBonuses();
    if (type == 50)
        stage = 3;
    else if (type == 51)
        stage = 1;
    else if (type == 52 || type == 53)
        stage = 4;
    UpdateImages();
    ReleaseWorkers(true, false);
}

// With no source left the building lets its workers go. Otherwise only those whose current step
// concerns the lost source plan their work again.
void Building::OnSourceExhausted(Building* source)
{
    sources.Remove(source);
    if (sources.IsEmpty()) {
        ReleaseWorkers(true, false);
        return;
    }
    // Copied so that planning a new task cannot disturb the loop if it changes humans.
    const std::vector<Human*> listed(humans.begin(), humans.end());
    for (Human* human : listed) {
        const CreatureAction& step = human->GetCurrentAction();
        if (step.target == this && step.otherTarget == source && !human->HasBlockingStatus())
            human->PlanTask(Human::TaskWork, this);
    }
}
