// Everything that gives a human something to do: PlanTask's common part, the simple task kinds
// and the ways of taking steps off the stack. The larger kinds are in HumanTasks.cpp and with
// the tribe's needs.

#include "Game/creatures/Human.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/resources/Animation.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/goals/CollectableResources.h"
#include "Game/level/LevelScreen.h"

#include <cmath>

namespace {

// Turns a request for a task kind into steps on the human's action stack, where the last entry is
// the current step and the bottom entry is a fallback that the cancelling code leaves alone.
// PlanTask first gives up what the previous task held, then hands the kind to PlanKind; false from
// there means the profession still has to be updated and the top step started, true means neither
// is wanted. Steps are pushed in reverse, the last to run first. Taking steps off also releases
// the human at their target buildings, and a finished step can lead straight into a new plan.
constexpr int PigFarmType = 16;
constexpr int TheatreType = 23;
constexpr int BathHouseType = 24;
constexpr int CocktailLoungeType = 25;

// PlanTask asks this both when it books a visit and when it gives one back, so serviceVisitsLeft
// stays balanced as long as the two places share the same test.
bool CountsVisits(const Building* building)
{
    return building->type == TheatreType || building->type == BathHouseType || building->type == CocktailLoungeType;
}

// A step with no target and not a move. The default duration of -1 means no set time.
CreatureAction Plain(int32_t task, int32_t code, float duration = -1.0f)
{
    return CreatureAction(task, nullptr, false, code, duration, 0, false, 0, 0);
}

} // namespace

void Human::PlanTask(int32_t kind, LevelEntity* target)
{
    if (!level)
        return;
    // OnActionFinished clears this flag and reads it again at its end, which is how it learns that
    // a plan was made in between.
    plannedSinceFinish = true;
    // Must come before the collector test below. A human still on its way to a pile loses its
    // steps here and turns idle, so that test is met by one that has already picked its load up,
    // when collectingPile is null.
    LetGoOfEngagement(kind);
    LeavePlaces();
    GetOutOfBuilding();
    // Takes back the one visit that the collector branch below added for this human, before the
    // pointer to the building is lost.
    if (bookedWishBuilding && CountsVisits(bookedWishBuilding))
        --bookedWishBuilding->serviceVisitsLeft;
    bookedWishBuilding = nullptr;

    // A collector asked to visit a service goes there once its load is delivered.
    if (GetCurrentAction().taskKind == TaskCollect && (kind == TaskJoinQueue || kind == TaskVisitService)) {
        Building* wished = AsBuilding(target);
        for (CreatureAction& step : actions) {
            // The collector's closing StepSeekWork is rewritten in place, so the carrying and
            // unloading above it run first. If no such step or no building is found, the request
            // is dropped and the carrying goes on.
            if (step.taskKind != TaskCollect || step.stepCode != StepSeekWork || !wished)
                continue;
            step.stepCode = StepGoToWish;
            step.target = wished;
            bookedWishBuilding = wished;
            if (CountsVisits(wished))
                ++wished->serviceVisitsLeft;
            break;
        }
        return;
    }
    // The kinds named here keep the load. TaskReplan and TaskDetour, for example, return to the
    // task in hand, and a collector's later unload step would find nothing if the load were put
    // down now.
    if (kind != TaskReplan && kind != TaskSeekWork && kind != TaskCollect && kind != TaskDetour &&
        kind != TaskStandStill)
        DropCarriedLoad();
    if (Building* work = AsBuilding(GetCurrentAction().target))
        if (work->type == PigFarmType && work->herder == this)
            work->herder = nullptr;
    if (kind < 0 || kind >= TaskKindCount)
        return;
    // True covers a nested PlanTask that has already started its step, and a refusal that leaves
    // the present steps running. Going on would run the top step's start code a second time.
    if (PlanKind(kind, target))
        return;
    UpdateProfession();
    StartNextAction();
}

void Human::LetGoOfEngagement(int32_t kind)
{
    const CreatureAction& current = GetCurrentAction();
    if (collectingPile) {
        // The pile may already belong to another collector.
        if (collectingPile->collector == this)
            collectingPile->collector = nullptr;
        collectingPile = nullptr;
        carried.Clear();
        ClearActions();
    } else if (current.taskKind == TaskTalk) {
        // Read before ClearActions, because current refers to an entry of the stack that the call
        // empties.
        LevelEntity* partner = current.otherTarget;
        // Clearing comes before the partner is told. The partner's own PlanTask looks back at this
        // human, finds it no longer in TaskTalk and stops; the other way round the two would call
        // each other without end.
        ClearActions();
        if (partner && partner->kind == EntityHuman) {
            auto* other = static_cast<Human*>(partner);
            if (other->GetCurrentAction().taskKind == TaskTalk)
                other->PlanTask(TaskIdle, nullptr);
        }
    } else if (current.taskKind == TaskBoardDragon && kind != TaskLeaveDragon) {
        if (riddenCreature)
            riddenCreature->PlanTask(TaskIdle, nullptr);
        riddenCreature = nullptr;
    }
}

void Human::GetOutOfBuilding()
{
    Building* building = cell ? cell->building : nullptr;
    if (!building)
        return;
    const bool service = building->type == TheatreType || building->type == BathHouseType;
    // A visible human stays where it is, unless it stands in a theatre or bath house that is not
    // its current target. A hidden one is moved out in either case, straight to the first point of
    // the path.
    if (visible && !(service && building != GetCurrentAction().target))
        return;
    Array<Vector2> path;
    FindPathToBuilding(path, building, true);
    if (!path.IsEmpty())
        SetMapPosition(std::round(path[0].x), std::round(path[0].y));
}

void Human::DropCarriedLoad()
{
    if (carried.IsEmpty() || !level)
        return;
    const Vector2 spot = FindFreeSpotNear(mapPosition);
    auto* pile = new CollectableResources(level->GetCellAtScreenPoint(spot), nullptr);
    pile->AddResources(carried);
    pile->SetMapPosition(spot);
    carried.Clear();
    level->AddEntity(pile);
}

bool Human::PlanKind(int32_t kind, LevelEntity* target)
{
    switch (kind) {
    case TaskIdle:
        return PlanIdle(target);
    case TaskReplan: {
        const CreatureAction& current = GetCurrentAction();
        // A saved step of this kind would replan itself for ever.
        const int32_t task = current.taskKind == TaskReplan ? TaskIdle : current.taskKind;
        // Kind and target are noted before CancelTask takes the steps off. A human working at a
        // building is thus released there and then planned afresh with TaskWork and the same
        // building.
        LevelEntity* again = current.target;
        CancelTask(current.taskKind, true);
        PlanTask(task, again);
        return true;
    }
    case TaskRestAtHome:
        return PlanRestAtHome(target);
    case TaskWork:
        return PlanWork(AsBuilding(target));
    case TaskVisitService:
        return PlanVisitService(target);
    case TaskSeekWork:
        return PlanSeekWork();
    case TaskConstruct:
        return PlanConstruct(AsBuilding(target));
    case TaskTalk:
        return PlanTalk(target);
    case TaskCollect:
        return PlanCollect(target && target->kind == EntityCollectable ? static_cast<CollectableResources*>(target)
                                                                        : nullptr);
    case TaskJoinQueue:
        return PlanJoinQueue(target);
    case TaskDetour:
        PlanDetour(target);
        return false;
    case TaskLeaveLevel:
        return PlanLeaveLevel();
    case TaskStrikeHomeless:
        return PlanStrikeHomeless();
    case TaskPanic:
        return PlanPanic();
    case TaskStrike:
        return PlanStrike();
    case TaskSmile:
        if (Balance::enableSmileEffectOnHuman && smileEmitter)
            smileEmitter->Start();
        PlanTask(IsFreeForWork() ? TaskSeekWork : TaskReplan, nullptr);
        return false;
    case TaskBoardDragon:
        return PlanBoardDragon(target);
    case TaskLeaveDragon:
        return PlanLeaveDragon();
    case TaskFleeEnemy:
        return PlanFleeEnemy(target);
    case TaskAdmire:
        return PlanAdmire(AsBuilding(target));
    case TaskCelebrate:
        PlanCelebrate();
        return false;
    case TaskStopCelebrating:
        // The count test keeps the bottom entry. The second removal takes a cheer left directly
        // under the first, as when TaskCelebrate was planned twice.
        if (actions.GetCount() > 1)
            actions.RemoveAt(actions.GetCount() - 1);
        if (actions.GetCount() > 1 && GetCurrentAction().stepCode == StepCheer)
            actions.RemoveAt(actions.GetCount() - 1);
        return false;
    case TaskShortCheer:
        animTime = 0;
        cheerYahoo = RandomInt(2) == 1;
        actions.Add(Plain(TaskShortCheer, StepCheer, 2.6f));
        return false;
    case TaskStandStill:
        // Standing still is for idle humans; with another task current, its steps stay as they
        // are.
        if (GetCurrentAction().taskKind != TaskIdle)
            return true;
        actions.Add(Plain(TaskStandStill, StepStand));
        return false;
    default:
        // Kinds 2, 16 and 26 have no steps of their own.
        return false;
    }
}

bool Human::PlanIdle(LevelEntity* target)
{
    // Forgotten even when the check below keeps the present steps, so PlanSeekWork can't return to
    // this job afterwards.
    interruptedJob = nullptr;
    if (KeepsStatusOrVisit(target))
        return true;
    ClearActions();
    actions.Add(Plain(TaskIdle, StepWander));
    if (Building* building = cell ? cell->building : nullptr) {
        Array<Vector2> path;
        FindPathToBuilding(path, building, true);
        // A hidden human is put outside in one go. A visible one runs the path, which is pushed
        // above the wander step so that wandering begins outside.
        if (!visible) {
            if (!path.IsEmpty())
                SetMapPosition(std::round(path[0].x), std::round(path[0].y));
        } else {
            QueuePath(path, Plain(TaskIdle, StepRun));
        }
    } else if (cell && cell->pile) {
        const Vector2 spot = FindFreeSpotNear(mapPosition);
        Array<Vector2> path;
        if (FindPathTo(path, spot.x, spot.y, nullptr))
            QueuePath(path, Plain(TaskIdle, StepRun));
    }
    return false;
}

// True tells the caller to leave the current steps in place. A human queueing at a bath house that
// is told to idle by the farm it works at, with the farm as target, loses the work and
// construction steps lower in the stack but keeps its visit.
bool Human::KeepsStatusOrVisit(LevelEntity* target)
{
    if (HasBlockingStatus()) {
        if (target)
            CancelActionGroup(0);
        return true;
    }
    const CreatureAction& current = GetCurrentAction();
    if ((current.taskKind == TaskVisitService || current.taskKind == TaskJoinQueue) && target &&
        target != current.target) {
        CancelTask(TaskWork, true);
        CancelTask(TaskConstruct, true);
        return true;
    }
    return false;
}

bool Human::PlanSeekWork()
{
    if (KeepsStatusOrVisit(nullptr))
        return true;
    // A found job needs nothing more here. Otherwise the first that applies is taken: admiring the
    // new home, the interrupted job if Balance allows it, then idling.
    if (!FindJob()) {
        if (admireHomePending && home && home->type != 0)
            PlanTask(TaskAdmire, home);
        else if (interruptedJob && Balance::returnAfterInterrupt)
            PlanTask(TaskWork, interruptedJob);
        else
            PlanTask(TaskIdle, nullptr);
    }
    admireHomePending = false;
    return true;
}

void Human::PlanDetour(LevelEntity* target)
{
    Building* building = AsBuilding(target);
    // A copy, since the Add below changes the array that GetCurrentAction refers into.
    const CreatureAction current = GetCurrentAction();
    CreatureAction resume(current.taskKind, current.target, false, StepReplan, -1, current.group, false, 0, 0);
    // Lies under the path: after the run this step pops itself and replans the task that was
    // current when the detour began.
    actions.Add(resume);
    if (!building)
        return;
    Array<Vector2> path;
    FindPathToBuilding(path, building, true);
    QueuePath(path, CreatureAction(current.taskKind, current.target, false, StepRun, -1, current.group, false, 0, 0));
}

void Human::PlanCelebrate()
{
    // The random start within the animation keeps humans told to cheer together from moving in
    // step.
    animTime = RandomFloat(0.0f, 9.0f);
    cheerYahoo = RandomInt(2) == 1;
    actions.Add(Plain(TaskCelebrate, StepCheer));
    if (cell && cell->building && !cell->building->isWalkable)
        SetMapPosition(FindFreeSpotNear(mapPosition));
}

// ---- Taking steps off the stack

void Human::ReleaseStep(const CreatureAction& step)
{
    if (Building* building = AsBuilding(step.target)) {
        building->RemoveWorker(this);
        building->visitors.Remove(this);
        // The reservation at otherTarget is given back just for steps whose target is a building
        // as well.
        if (Building* other = AsBuilding(step.otherTarget))
            other->reservedHumans.remove(this);
    }
}

void Human::ClearActions()
{
    const LevelEntity* released = nullptr;
    for (int i = 0; i < actions.GetCount(); ++i) {
        const CreatureAction step = actions[i];
        // A row of steps with one target is released once: targets A, A, none, A, B release A and
        // then B. The single wander step added at the end keeps the stack from being empty, but
        // isn't started here.
        if (!step.target || step.target == released)
            continue;
        ReleaseStep(step);
        released = step.target;
    }
    actions.Clear();
    actions.Add(Plain(TaskIdle, StepWander));
}

float Human::StandUpTime() const
{
    const AnimationSequence* clip = clips.sitDown[0];
    // Without the clip the human stands up at once rather than never.
    if (!clip || clip->GetDuration() <= 0)
        return 0.01f;
    // One frame less than the clip: 2 seconds at 10 frames per second gives 1.9.
    return std::max(clip->GetDuration() - 1.0f / static_cast<float>(clip->fps), 0.01f);
}

void Human::StandUpIfUnseated(bool wasSeated)
{
    // Called after steps were removed. If the seated step went, the human must rise before the
    // step now on top, so a timed copy of that step is put above it.
    if (!wasSeated || GetCurrentAction().stepCode == StepSit)
        return;
    CreatureAction standUp = GetCurrentAction();
    standUp.stepCode = StepStandUp;
    standUp.workAtTarget = false;
    standUp.isMove = false;
    standUp.duration = StandUpTime();
    actions.Add(standUp);
}

// Removes the topmost unbroken run of the kind, passing over other kinds above it. With Idle,
// Work, Talk, Work, Work from the bottom up, cancelling Work takes the last two and stops at Talk.
// Index 0 is not touched.
void Human::CancelTask(int32_t kind, bool release)
{
    const CreatureAction& current = GetCurrentAction();
    const bool wasSeated = current.stepCode == StepSit && current.taskKind == TaskStandStill;
    bool removing = false;
    for (int i = actions.GetCount() - 1; i >= 1; --i) {
        if (actions[i].taskKind != kind) {
            if (removing)
                break;
            continue;
        }
        if (release)
            ReleaseStep(actions[i]);
        actions.RemoveAt(i);
        removing = true;
    }
    StandUpIfUnseated(wasSeated);
}

// Unlike CancelTask, this goes through the whole stack above the bottom entry, gaps or not, and
// releases what it removes.
void Human::CancelActionGroup(int32_t group)
{
    const CreatureAction& current = GetCurrentAction();
    const bool wasSeated = current.stepCode == StepSit && current.taskKind == TaskStandStill;
    for (int i = actions.GetCount() - 1; i >= 1; --i) {
        if (actions[i].group != group)
            continue;
        ReleaseStep(actions[i]);
        actions.RemoveAt(i);
    }
    StandUpIfUnseated(wasSeated);
}

void Human::OnActionFinished(const CreatureAction& action)
{
    Creature::OnActionFinished(action);
    // Cleared before the cases below, so that at the end it tells whether one of them planned.
    // That answer goes to skipNextStart, which makes the next StartNextAction return at once.
    plannedSinceFinish = false;
    switch (action.stepCode) {
    case StepTalk:
        if (action.taskKind == TaskTalk) {
            Human* partner = action.otherTarget && action.otherTarget->kind == EntityHuman
                                 ? static_cast<Human*>(action.otherTarget)
                                 : nullptr;
            if (level && level->itemBonuses.parfume) {
                AddStatus(StatusHappy);
                if (partner)
                    partner->AddStatus(StatusHappy);
            }
            PlanTask(TaskIdle, nullptr);
            if (partner)
                partner->PlanTask(TaskIdle, nullptr);
        }
        break;
    case StepSmile:
        PlanTask(IsFreeForWork() ? TaskSeekWork : TaskReplan, nullptr);
        break;
    case StepEat:
        if (level)
            for (Human*& place : level->cauldronPlaces)
                if (place == this)
                    place = nullptr;
        goingToEat = false;
        if (Building* cauldron = AsBuilding(action.target))
            cauldron->OnActionFinished(StateServing);
        break;
    case StepPullCrop:
        SetMapPosition(mapPosition.x + 31, mapPosition.y + 6);
        break;
    case StepMoveToPoint:
        SetMapPosition(action.point);
        break;
    default:
        break;
    }
    // A plan made here has started its steps already.
    skipNextStart = plannedSinceFinish;
}
