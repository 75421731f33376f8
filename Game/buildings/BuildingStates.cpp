// A building's state and its per-frame update: the removal fade, the fire countdown and
// burn-out, the action's progress, harvest stages and the frame animations of the decor.

#include "Game/buildings/Building.h"

#include "Game/app/Balance.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/BuildingButtons.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/creatures/Human.h"
#include "Game/effects/AttachedEmitter.h"
#include "Game/level/LevelScreen.h"

#include <cmath>
#include <vector>
#include <random>

namespace {

// The generator is shared by the buildings and starts from a constant seed, so its random numbers
// come in the same order in each run. An empty or reversed range returns low, because
// uniform_real_distribution needs low not above high.
float RandomBetween(float low, float high)
{
    static std::minstd_rand random(4711);
    return low < high ? std::uniform_real_distribution<float>(low, high)(random) : low;
}

}  // namespace

// StateUpgrading is left out on purpose of the count: IsStalled and CountWorkers test for it
// separately. OnUpdate uses the answer to decide whether workers or constructors drive the
// progress.
bool Building::IsOperational()
{
    switch (state) {
    case StateNormal:
    case StateUpgradingAlone:
    case StateServing:
    case StateResting:
    case StateRegrowing:
        return true;
    default:
        return false;
    }
}

void Building::SetNormalState()
{
    if (IsServiceType(type)) {
        state = StateServing;
        const BuildingUpgradeSettings* row = Row(upgradeLevel);
        // A missing settings row gives a duration of 0, which ProgressStep turns into a whole step
        // instead of a division by 0.
        actionDuration = row ? row->incomeTime : 0.0f;
    } else if (type == 18) {
        state = StateResting;
    } else {
        state = StateNormal;
    }
}

// A stalled building gets a capacity of 0 in OnUpdate, so its action stands still unless
// progressesAlone is set. The order of the tests matters: a building site or a fire being put out,
// with humans listed, must answer false before the burning and construction flags are looked at.
bool Building::IsStalled()
{
    const bool operational = IsOperational();
    if (!operational && state != StateUpgrading && !humans.empty())
        return false;
    // One listed worker who is not yet at work here makes the two counts differ and holds up type
    // 23.
    if (type == 23 && CountWorkers(true) != CountWorkers(false))
        return true;
    if ((!operational && state != StateUpgrading) || isBurning || isBurnOut || isUnplaced || isConstructionRequired)
        return true;
    if (!humans.empty())
        return false;
    // With nobody listed, types 0 to 5 and 22 to 27 still run; another type, such as 7, counts as
    // stalled.
    return !((type >= 0 && type <= 5) || (type >= 22 && type <= 27));
}

void Building::OnUpdate(float dt)
{
    if (!level)
        return;
    UpdateVisualTimers(dt);
    // A script pause skips both branches, so even a removal waits, while the visual timers, texts,
    // range highlight and frames keep moving.
    if (!level->IsScriptPaused() && state == StateRemoving) {
        removalTime += dt * 0.5f;
        // At half speed a limit of 1 is reached after 2 units of dt, and the limit of 3 for type
        // 28 after 6.
        if (removalTime >= (type == 28 ? 3.0f : 1.0f)) {
            level->RemoveEntity(this, true);
            return;
        }
    } else if (!level->IsScriptPaused()) {
        int capacity = 0, count = 0;
        const bool stalled = IsStalled();
        if (IsOperational()) {
            capacity = stalled ? 0 : GetMaxWorkers();
            count = CountWorkers(true);
        } else {
            capacity = stalled ? 0 : GetMaxConstructors();
            count = CountConstructors(true);
            // An action that progresses alone counts as one constructor, since a count of 0 would
            // make the rates that multiply by it 0.
            if (progressesAlone && count == 0)
                count = 1;
        }
        if (Balance::buildingsDropBonus && level->levelClock - lastDropTime >= static_cast<float>(Balance::DropBonusTime)) {
            lastDropTime = level->levelClock;
            SpawnProduce();
        }
        // The countdown holds while the fire is being put out, and goes on from the same value if
        // that state ends with the building still burning.
        if (isBurning && state != StateExtinguishing)
            CountDownFire(dt);
        // False means a demolition has just finished, so the rest of the frame is skipped for this
        // building.
        if (!AdvanceProgress(dt, capacity, count))
            return;
        UpdateServiceQueue();
        UpdateServiceDemand();
        UpdateCreatureTasks();
        if (state == StateHarvesting)
            ShowHarvestStage();
        UpdateWorkerIcons();
        UpdateIcons(dt);
        UpdateLoopSounds();
    }
    UpdateFloatingTexts(dt);
    UpdateRangeHighlight(dt);
    AnimateFrames(dt);
}

void Building::CountDownFire(float dt)
{
    fireTimer -= dt;
    smileShown = false;
    const bool fireAllowed = !MyGameApp::Instance || MyGameApp::Instance->GetCurrentLevelDescription().fireAvailable;
    // These buildings burn on without burning out: when the timer runs down it is set back to 1
    // before the burn-out code can be reached.
    if ((type == 5 && !fireAllowed) || type == 54) {
        if (fireTimer <= 0)
            fireTimer = 1;
        return;
    }
    if (fireTimer > 0)
        return;
    // The tenants' eviction and the end of the humans' panic come with the tribe's homes and
    // statuses.
    if (fireEmitter)
        fireEmitter->Stop();
    isBurning = false;
    // Set before the humans are let go, so GetMaxWorkers already returns 0 here while they are
    // told to seek other work.
    isBurnOut = true;
    LowerLoopSound(2);
    if (type == 26 && creatures.GetCount() == 1)
        creatures[0]->PlanTask(39, nullptr);
    ReleaseWorkers(true, false);
    ReleaseConstructors(true);
    level->FireConstructionEvent(7, this);
}

float Building::ProgressStep(float dt, int count)
{
    // Without a duration the action completes (or runs back) at once instead of dividing by 0.
    if (actionDuration <= 0) {
        const float rate = ProgressRate(dt, count, 1.0f);
        return rate > 0 ? 1.0f : rate < 0 ? -1.0f : 0.0f;
    }
    return ProgressRate(dt, count, actionDuration);
}

// Gives the share of the action done in dt, where d is the time one human of efficiency 1 needs.
// With dt 0.1, d 10, two humans and a mean efficiency of 1.5 a construction gains 0.1 * 2 / 10 *
// 1.5 = 0.03.
float Building::ProgressRate(float dt, int count, float d)
{
    const float n = static_cast<float>(count);
    const float e = GetConstructorsEfficiency();
    switch (state) {
    case StateConstructing:
    case StateRestoring:
    case StateUpgrading:
    case StateDemolishing:
    case StateExtinguishing:
    case StateHarvesting:
        return dt * n / d * e;
    case StateUpgradingAlone:
    case StateExploring:
    case StateCaveWork:
    case StatePurchasing:
    case StateTimed:
    case StateCelebrating:
        return dt * n / d;
    case StateServing:
    case StateRegrowing:
        // Serving and regrowing run on time alone; more humans do not shorten them.
        return dt / d;
    case StateUndoing:
        // Undoing runs backwards at twice the building speed, so the 0.03 of the example above
        // becomes -0.06.
        return -2 * (dt * n / d) * e;
    default:
        return 0;
    }
}

bool Building::AdvanceProgress(float dt, int capacity, int count)
{
    // Work needs both a free capacity and somebody present, unless the action progresses alone.
    // Returning true lets OnUpdate carry on with the frame.
    if (!((capacity > 0 && count > 0) || progressesAlone))
        return true;
    // Kept because OnActionFinished may change state, and the demolition test below needs the
    // action that was running.
    const int finishing = state;
    float s = ProgressStep(dt, count);
    const ItemBonuses& bonus = level->itemBonuses;
    if (state == StateDemolishing && type == 28)
        s *= bonus.shovel;
    else if (state == StateHarvesting && type == 54)
        s *= bonus.axe;
    else if (state == StateExtinguishing)
        s *= bonus.extinguishing;
    else if (state == StateConstructing || state == StateRestoring || state == StateUpgrading || state == StateUndoing)
        s *= bonus.glove;
    // The celebration of the main building speeds up the others but not itself.
    if (level->mainBuilding && level->mainBuilding != this && level->mainBuilding->state == StateCelebrating)
        s *= Balance::FireworkBoostSpeed;
    // The test for a positive step leaves undoing and idle states at their own pace, and regrowing
    // is excluded by name.
    if (MyGameApp::Instance && MyGameApp::Instance->debugFlags.instantProgress && s > 0 && state != StateRegrowing)
        s = 1;
    progress += s;
    if (progress >= 1) {
        OnActionFinished(finishing);
        if (finishing == StateDemolishing)
            return false;
    } else if (state == StateUndoing && progress <= 0) {
        OnActionFinished(StateUndoing);
    }
    return true;
}

void Building::UpdateServiceQueue()
{
    // Visitors stay queued while the places are taken. CountWorkers(false) includes those still on
    // their way, so a place is not promised twice.
    if (state != StateServing || type == 26 || visitors.IsEmpty() || CountWorkers(false) >= GetMaxWorkers())
        return;
    // Planning takes a visitor out of the queue: the walk runs on a copy.
    const Array<Human*> queue = visitors;
    queue[0]->PlanTask(5, this);
    for (Human* visitor : queue)
        visitor->PlanTask(10, this);
}

void Building::UpdateServiceDemand()
{
    // Which humans want the service comes with their wishes.
    if (IsServiceType(type))
        serviceDemand = false;
}

void Building::UpdateCreatureTasks()
{
    // The first human found with task 4 is sent through task 0 and back to 4, which plans the work
    // afresh while the farm has no herder. The loop runs on a copy because planning a task can
    // change the humans list.
    if (type == 16 && !herder && CountWorkers(true) > 0)
        for (Human* human : std::vector<Human*>(humans.begin(), humans.end()))
            if (human->GetCurrentAction().taskKind == 4) {
                human->PlanTask(0, nullptr);
                human->PlanTask(4, this);
                break;
            }
    // The check of the current task keeps task 29 from being planned again in each frame.
    if (type == 23 && !humans.empty() && !IsStalled() && creatures.GetCount() == 1 &&
        creatures[0]->GetCurrentAction().taskKind != 29)
        creatures[0]->PlanTask(29, this);
    // The animals follow the workers: task 39 while nobody is at work, task 40 once somebody is.
    // Tasks are planned on a change, so an animal already in the right mode is left alone.
    if (type == 16) {
        const bool working = CountWorkers(true) > 0;
        for (Creature* animal : creatures) {
            const bool resting = animal->GetCurrentAction().taskKind == 39;
            if (resting && working)
                animal->PlanTask(40, this);
            else if (!resting && !working)
                animal->PlanTask(39, this);
        }
    }
}

void Building::UpdateWorkerIcons()
{
    if ((type != 15 && type != 16) || !level || level->IsMenuLevel() || IsStalled() || !IsOperational())
        return;
    for (Human* human : humans) {
        bool hasIcon = false;
        // The search keeps one icon per human although this runs each frame. RemoveWorker takes
        // the icon away again.
        for (const WorkerIconButton* icon : workerIcons)
            hasIcon = hasIcon || icon->worker == human;
        if (hasIcon)
            continue;
        WorkerIconButton* icon = new WorkerIconButton(human, this);
        workerIcons.Add(icon);
        AddChild(icon);
        // The row is centred on its length, so a new icon shifts the others too.
        PlaceWorkerIcons();
    }
}

void Building::PlaceWorkerIcons()
{
    const int n = workerIcons.GetCount();
    // Icons stand 18 apart around the middle of hitRect. With x 100, width 80 and two icons, the
    // first lies at 100 + 40 - 18 - 7 = 115 and the second at 133; the cast to int drops fractions
    // of a pixel.
    for (int i = 0; i < n; ++i)
        workerIcons[i]->SetPosition(
            static_cast<float>(static_cast<int>(hitRect.x + hitRect.width / 2 - 9.0f * n + 18.0f * i - 7)), -20);
}

void Building::ShowHarvestStage()
{
    int shown = stage;
    // Counts the finished thirds: progress 0 gives 3 - 3 = 0, 0.5 gives 3 - ceil(1.5) = 1, and 1
    // gives 3. Types 52 and 53 do the same in quarters, so 0.5 gives 2 there.
    if (type == 50)
        shown = 3 - static_cast<int>(std::ceil((1 - progress) * 3));
    else if (type == 52 || type == 53)
        shown = 4 - static_cast<int>(std::ceil((1 - progress) * 4));
    // Images are rebuilt when the stage moves on, not in each frame of the harvest.
    if (shown != stage) {
        stage = shown;
        UpdateImages();
    }
}

void Building::AnimateFrames(float dt)
{
    const bool animated = type == 7 || type == 6 || (type == 21 && isActive);
    if (!animated || state == StateConstructing || isUnplaced)
        return;
    frameTimer -= dt;
    if (frameTimer > 0)
        return;
    // An invalid visualType has no frames, which sends the index to 0 below and keeps it from
    // reading outside BuildingTypeInfos.
    const int frames = IsInvalidBuildingType(visualType) ? 0 : BuildingTypeInfos[visualType].animationFrames.GetCount();
    // Wraps at the last frame; an index from outside the frames starts them again.
    frameIndex = frameIndex >= 0 && frameIndex < frames - 1 ? frameIndex + 1 : 0;
    // The timer is set for the frame just chosen. The last frame of type 21 draws its pause from a
    // range of its own, so it can be held for a different time than the others.
    if (type == 7)
        frameTimer = Balance::WellAnimationSpeed;
    else if (type == 6)
        frameTimer = Balance::WindmillAnimationSpeed;
    else if (frames > 0 && frameIndex == frames - 1)
        frameTimer = RandomBetween(Balance::WheatLastAnimPeriod.min, Balance::WheatLastAnimPeriod.max);
    else
        frameTimer = RandomBetween(Balance::WheatNextAnimPeriod.min, Balance::WheatNextAnimPeriod.max);
    UpdateImages();
}
