// How a building counts, wants, calls and lets go of the humans who work at it: constructors
// help with its running action, workers produce while it stands.

#include "Game/buildings/Building.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/app/BalanceTables.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/BuildingButtons.h"
#include "Game/buildings/CaveBuilding.h"
#include "Game/creatures/CandidateRanking.h"
#include "Game/creatures/Human.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <vector>

namespace {

// These must match the places of the two names in the list in BuildingTypes.cpp.
constexpr int ForesterHutType = 15;
constexpr int PigFarmType = 16;

// A human weighed for a job. The pointer is borrowed from the level and lives as long as one call.
struct Candidate {
    Human* human;
    float priority;
};

bool HasWishStatus(const Human& human)
{
    for (int kind = 4; kind <= 8; ++kind)
        if (human.HasStatus(kind))
            return true;
    return false;
}

// The level's humans as they are now: planning a task may take one out of a building's lists.
std::vector<Human*> HumansOf(const LevelScreen* level)
{
    // A null level gives an empty list, so callers can loop without a check of their own.
    std::vector<Human*> all;
    if (level)
        for (LevelEntity* entity : level->humans)
            all.push_back(static_cast<Human*>(entity));
    return all;
}

const CreatureAction& Current(const Human& human)
{
    return human.GetCurrentAction();
}

} // namespace

// ---- Counting

int Building::CountConstructors(bool onlyWorkingHere)
{
    int count = 0;
    // In the humans list, one who is free for work counts as a constructor and one who is not as a
    // worker. Without onlyWorkingHere those still on their way are included, which is what
    // comparisons with the capacity need.
    for (const Human* human : humans)
        if (human->IsFreeForWork() && (!onlyWorkingHere || human->IsWorkingAt(this)))
            ++count;
    return count;
}

int Building::CountWorkers(bool onlyWorkingHere)
{
    // Other states have no workers by definition, even if humans are listed, as those are there to
    // build.
    if (!IsOperational() && state != StateUpgrading)
        return 0;
    int count = 0;
    for (const Human* human : humans) {
        const bool free = human->IsFreeForWork();
        // Humans resting at home are the exception: free for work, yet still counted here.
        if (free && Current(*human).taskKind != Human::TaskRestAtHome)
            continue;
        if (!onlyWorkingHere || human->IsWorkingAt(this))
            ++count;
    }
    return count;
}

// The mean speed of the constructors present, not the sum, because ProgressRate multiplies by
// their number itself. Speeds 1 and 2 give 1.5, and two humans then do the work of 3.
float Building::GetConstructorsEfficiency()
{
    if (IsOperational())
        return 1.0f;
    float sum = 0;
    int count = 0;
    for (const Human* human : humans)
        if (human->IsWorkingAt(this) && human->IsFreeForWork()) {
            sum += human->workSpeed;
            ++count;
        }
    // With nobody present the neutral 1 avoids dividing by 0 and lets an action that progresses
    // alone keep its pace.
    return count ? sum / static_cast<float>(count) : 1.0f;
}

float Building::GetWorkersEfficiency()
{
    float sum = 0;
    int count = 0;
    for (const Human* human : humans)
        if (human->IsWorkingAt(this) && !human->IsFreeForWork()) {
            sum += human->workSpeed;
            ++count;
        }
    return count ? sum / static_cast<float>(count) : 1.0f;
}

// ---- Capacities

int Building::GetMaxConstructors()
{
    if (!balance)
        return 0;
    // Places for firefighters come from one balance value, not from the building's own row.
    if (isBurning && state == StateExtinguishing)
        return Balance::FiremanMaxNumber;
    switch (state) {
    case StateConstructing:
    case StateRestoring:
    case StateDemolishing:
    case StateCaveWork:
    case StateExtinguishing:
    case StateHarvesting:
    case StateUndoing: {
        // These actions use the first row whatever the upgrade level is.
        const BuildingUpgradeSettings* first = Row(0);
        return first ? first->maxConstructors : 0;
    }
    case StateUpgrading: {
        // An upgrade is staffed by the row it leads to. At the top level there is no such row, and
        // the capacity is 0.
        const BuildingUpgradeSettings* next = Row(upgradeLevel + 1);
        return next ? next->maxConstructors : 0;
    }
    default:
        return 0;
    }
}

int Building::GetMaxWorkers()
{
    if (!balance || isBurning || isBurnOut || isConstructionRequired)
        return 0;
    const BuildingUpgradeSettings* current = Row(upgradeLevel);
    const int places = current ? current->maxWorkers : 0;
    switch (state) {
    case StateNormal:
    case StateUpgrading:
    case StateUpgradingAlone:
    case StateServing:
        // A source without a deposit offers no places, so no more workers are drawn to it until it
        // has one again.
        if (type == 18 || (type >= 50 && type <= 54))
            return resourceDeposit > 0 ? places : 0;
        if (type == 35 || type == 37 || type == 47 || type == 48)
            return 0;
        return places;
    case StateCaveWork: {
        // An explored cave takes no more workers. The cast gives null for a building of another
        // class, which keeps its normal places.
        const auto* cave = dynamic_cast<const CaveBuilding*>(this);
        return cave && cave->isExplored ? 0 : places;
    }
    default:
        return 0;
    }
}

int Building::GetMaxTenants()
{
    if (isBurnOut || isConstructionRequired)
        return 0;
    const BuildingUpgradeSettings* current = Row(upgradeLevel);
    int tenantsWanted = current ? current->maxTenants : 0;
    // The level's extra capacity goes to type 0 alone.
    if (type == 0 && level)
        tenantsWanted += level->extraTenantCapacity;
    return tenantsWanted;
}

// ---- Calling humans

void Building::CallConstructors()
{
    // Fills the free places in three steps: idle humans, then one who is walking to another site,
    // then one taken from a job. The later steps run just when nobody at all has been won.
    if (!level || !BordersRegion(0) || CountConstructors(false) >= GetMaxConstructors())
        return;
    std::vector<Candidate> idle, onTheWay, working;
    for (Human* human : HumansOf(level)) {
        if (human->HasBlockingStatus())
            continue;
        const CreatureAction& step = Current(*human);
        if (step.taskKind == Human::TaskIdle) {
            const bool about = step.stepCode == Human::StepStand || step.stepCode == Human::StepWalk;
            // The base values favour humans who stand or walk about, then other idle ones, then
            // talkers. They are weights, not ranks, because the distance divides them later.
            idle.push_back({human, about ? 400.0f : 300.0f});
        } else if (step.taskKind == Human::TaskTalk) {
            idle.push_back({human, 150.0f});
        } else if (step.taskKind == Human::TaskConstruct && !step.workAtTarget) {
            onTheWay.push_back({human, 100.0f});
        } else if (step.taskKind == Human::TaskWork) {
            Building* job = AsBuilding(step.target);
            const int produced = job ? job->GetProducedResource() : -1;
            // Workers are weighed by what their job produces, not by distance: resource 2 first,
            // then 0, then the rest.
            working.push_back({human, produced == 2 ? 100.0f : produced == 0 ? 50.0f : 10.0f});
        }
    }
    // A human with a wish counts half, so a nearer or equally near one without a wish is
    // preferred.
    for (Candidate& candidate : idle)
        if (HasWishStatus(*candidate.human))
            candidate.priority /= 2;
    const Vector2 centre = GetFootprintCentreOnScreen();
    auto byDistance = [&](std::vector<Candidate>& list) {
        // Runs backwards because a human without a path is erased, which moves the later entries,
        // already handled, and not the ones to come.
        for (size_t i = list.size(); i-- > 0;) {
            Human* human = list[i].human;
            const Vector2 from = human->GetMapPosition();
            Array<Vector2> path;
            Building* start = human->cell ? human->cell->building : nullptr;
            if (!level->FindPath(path, from.x, from.y, centre.x, centre.y, start, this)) {
                list.erase(list.begin() + static_cast<long>(i));
                continue;
            }
            // Adds the human's own position, so the length covers the whole walk. An idle human at
            // 400 with a path of 200 scores 2, and a talker at 150 with a path of 50 scores 3.
            path.Add(from);
            // One standing at the centre has no length to divide by.
            list[i].priority /= std::max(LevelScreen::GetPathLength(path), 1.0f);
        }
    };
    byDistance(idle);
    byDistance(onTheWay);
    auto priority = [](const Candidate& c) { return c.priority; };
    RankByScore(idle, priority);
    RankByScore(onTheWay, priority);
    // The count is taken again before each human, so the loop stops as soon as the places are
    // filled.
    for (size_t i = 0; i < idle.size() && CountConstructors(false) < GetMaxConstructors(); ++i)
        idle[i].human->PlanTask(Human::TaskConstruct, this);
    if (CountConstructors(false) == 0) {
        for (const Candidate& candidate : onTheWay) {
            Building* other = AsBuilding(Current(*candidate.human).target);
            // More than one constructor must be listed there, so the other site is not left empty.
            if (other && other->CountConstructors(false) > 1) {
                candidate.human->PlanTask(Human::TaskConstruct, this);
                break;
            }
        }
    }
    if (CountConstructors(false) != 0 || Balance::oneHumanShouldNotWork || working.empty())
        return;
    // A job is interrupted just when no free human without a blocking status is left on the level.
    for (Human* human : HumansOf(level))
        if (human->IsFreeForWork() && !human->HasBlockingStatus())
            return;
    RankByScore(working, priority);
    Human* chosen = working.front().human;
    // Read before the new task is planned, since that replaces the current action and its target.
    chosen->interruptedJob = AsBuilding(Current(*chosen).target);
    chosen->PlanTask(Human::TaskConstruct, this);
}

// Fills the work places in stages: workers of the building's sources, one free human, and with
// tryHard one constructor from a site that has several. The moved flag keeps the later stages from
// taking more humans than needed.
void Building::PullWorkersFromSources(bool tryHard, bool onlyUnnamed)
{
    if (!level || !BordersRegion(0))
        return;
    bool moved = false;
    // Both the sources and the humans in them are copied, because planning tasks can change the
    // lists being walked.
    const std::vector<Building*> givers(sources.begin(), sources.end());
    for (Building* source : givers) {
        if (!source->isSource || source->CountWorkers(true) <= 0)
            continue;
        const std::vector<Human*> there(source->humans.begin(), source->humans.end());
        bool full = false;
        for (Human* human : there) {
            if (CountWorkers(false) >= GetMaxWorkers()) {
                full = true;
                break;
            }
            if (Current(*human).taskKind == Human::TaskWork) {
                human->PlanTask(Human::TaskWork, this);
                moved = true;
            }
        }
        if (full)
            break;
    }
    // One who is already building this very place may change over to work in it. The last free
    // human is spared, so that somebody stays available for other tasks.
    auto qualifies = [&](const Human& human) {
        const CreatureAction& step = Current(human);
        const bool free = step.taskKind == Human::TaskIdle || step.taskKind == Human::TaskTalk ||
                          (step.taskKind == Human::TaskConstruct && step.target == this);
        return free && !(onlyUnnamed && !human.LevelEntity::name.IsEmpty()) && !human.IsLastFreeHuman() &&
               !human.HasBlockingStatus();
    };
    const bool room = CountWorkers(false) < GetMaxWorkers();
    // An empty building takes one human even without tryHard; a staffed one does so just when
    // tryHard is set and no source has given anybody.
    if (room && (CountWorkers(false) == 0 || (tryHard && !moved))) {
        for (Human* human : HumansOf(level)) {
            if (!qualifies(*human))
                continue;
            human->PlanTask(Human::TaskWork, this);
            moved = true;
            break;
        }
    }
    if (tryHard && !moved && CountWorkers(false) < GetMaxWorkers()) {
        Human* best = nullptr;
        float bestScore = 0;
        for (Human* human : HumansOf(level)) {
            const CreatureAction& step = Current(*human);
            Building* site = AsBuilding(step.target);
            if (step.taskKind != Human::TaskConstruct || !site || site->CountConstructors(false) <= 1 ||
                human->HasBlockingStatus())
                continue;
            // The state of the site decides first. The half point for one still walking breaks
            // ties within a state but cannot outrank the next: 10.5 stays below 11.
            float score = 0;
            switch (site->state) {
            case StateCaveWork: score = 12; break;
            case StateDemolishing: score = 11; break;
            case StateUpgrading: score = 10; break;
            case StateRestoring: score = 9; break;
            case StateConstructing: score = 8; break;
            case StateExtinguishing: score = 7; break;
            // This continue belongs to the loop over the humans, so a constructor at a site in
            // another state is passed over.
            default: continue;
            }
            if (!step.workAtTarget)
                score += 0.5f;
            if (score > bestScore) {
                best = human;
                bestScore = score;
            }
        }
        if (best)
            best->PlanTask(Human::TaskWork, this);
    }
    // These two types are filled to the last place, again with free humans only.
    if (Balance::maximumFillPigFarm && (type == PigFarmType || type == ForesterHutType)) {
        for (Human* human : HumansOf(level)) {
            if (CountWorkers(false) >= GetMaxWorkers())
                break;
            if (qualifies(*human))
                human->PlanTask(Human::TaskWork, this);
        }
    }
}

void Building::ReleaseWorkers(bool seekWork, bool onlyOne)
{
    const int task = seekWork ? Human::TaskSeekWork : Human::TaskIdle;
    // A copy, since RemoveWorker takes humans out of the list during the loop.
    const std::vector<Human*> listed(humans.begin(), humans.end());
    for (Human* human : listed) {
        if (human->IsFreeForWork())
            continue;
        // The herder stays out in the pen while another worker can go.
        if (type == PigFarmType && onlyOne && listed.size() >= 2 && human == herder)
            continue;
        RemoveWorker(human);
        human->PlanTask(task, this);
        if (onlyOne)
            break;
    }
    // Catches workers whose action still points here although they are not in the list.
    if (!onlyOne)
        for (Human* human : HumansOf(level))
            if (human->IsWorkingAt(this) && !human->IsFreeForWork())
                human->PlanTask(task, this);
    // The running progress is lost even when a single worker leaves.
    progress = 0;
}

// Tells listed constructors first and then those still at work here without being listed. Unlike
// ReleaseWorkers it keeps the progress.
void Building::ReleaseConstructors(bool seekWork)
{
    const int task = seekWork ? Human::TaskSeekWork : Human::TaskIdle;
    const std::vector<Human*> listed(humans.begin(), humans.end());
    for (Human* human : listed)
        if (human->IsFreeForWork())
            human->PlanTask(task, this);
    for (Human* human : HumansOf(level))
        if (human->IsWorkingAt(this) && human->IsFreeForWork())
            human->PlanTask(task, this);
}

void Building::RemoveWorker(Human* human)
{
    if (!human)
        return;
    humans.remove(human);
    for (int i = 0; i < workerIcons.GetCount(); ++i) {
        WorkerIconButton* icon = workerIcons[i];
        if (icon->worker != human)
            continue;
        // The icon leaves the list and its parent before it is deleted, so neither keeps a
        // dangling pointer.
        workerIcons.RemoveAt(i);
        if (icon->GetParent())
            icon->GetParent()->RemoveChild(icon);
        // The icon may be the one whose click let the worker go.
        WidgetManager* root = MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
        if (root)
            root->DeleteLater(icon);
        else
            delete icon;
        // Closes the gap by centring the remaining icons again.
        PlaceWorkerIcons();
        break;
    }
}

// Searches square rings of cells around the origin, from the inside out, for a building of the
// same type with a free place. Null means none was found within the grid.
Building* Building::FindNearestWithVacancy()
{
    if (!level || !originCell)
        return nullptr;
    const int ox = originCell->x, oy = originCell->y;
    const int w = level->GetGridWidth(), h = level->GetGridHeight();
    // The distance to the farthest edge, so the last ring still covers the whole grid. With a
    // width of 10 and ox 2 the sides give 2 and 7.
    const int reach = std::max({ox, w - ox - 1, oy, h - oy - 1});
    auto vacant = [&](int x, int y) -> Building* {
        // Rings near an edge run off the grid, so the bounds are tested before the cell is
        // fetched.
        if (x < 0 || y < 0 || x >= w || y >= h)
            return nullptr;
        Building* other = level->GetCell(x, y)->building;
        return other && other->type == type && other->CountWorkers(false) < other->GetMaxWorkers() ? other : nullptr;
    };
    // Of a pair of cells that both qualify, the second one is taken.
    auto pair = [&](int x1, int y1, int x2, int y2) {
        Building* second = vacant(x2, y2);
        return second ? second : vacant(x1, y1);
    };
    for (int r = 1; r <= reach; ++r) {
        for (int x = ox - r; x <= ox + r; ++x)
            if (Building* found = pair(x, oy - r, x, oy + r))
                return found;
        // The corners belong to the rows above, so the columns leave them out. For r = 1 the rows
        // cover six cells and the columns two, together the eight neighbours.
        for (int y = oy - r + 1; y <= oy + r - 1; ++y)
            if (Building* found = pair(ox - r, y, ox + r, y))
                return found;
    }
    return nullptr;
}

void Building::PlayWorkerVoice()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app || app->levelLoading)
        return;
    int women = 0, men = 0;
    for (const Human* human : humans)
        if (human->IsFreeForWork())
            ++(human->gender == 0 ? men : women);
    // With both present the draw ignores how many there are of each; otherwise the one group
    // present decides.
    const bool man = men > 0 && (women == 0 || RandomInt(2) == 0);
    Sound* voice = man ? (RandomInt(2) == 0 ? SndWorkFinishMan01 : SndWorkFinishMan02)
                       : (RandomInt(2) == 0 ? SndWorkFinishWoman01 : SndWorkFinishWoman02);
    app->PlaySound(voice);
}

bool IsHumanOnCell(const LevelScreen* level, const GridCell* cell)
{
    if (!level || !cell)
        return false;
    // Cells are compared by address, so the argument must be a cell of this level's own grid.
    for (const LevelEntity* entity : level->humans)
        if (static_cast<const Human*>(entity)->cell == cell)
            return true;
    return false;
}
