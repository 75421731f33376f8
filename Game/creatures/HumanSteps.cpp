// What each of a human's steps does when it becomes the current one: poses, wandering, the work
// cycles at every kind of building, carrying piles to storage, and the profession that follows
// the job.

#include "Game/creatures/Human.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/resources/Animation.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/WheatFieldBuilding.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace {

// Carries out the start of the step on top of the action stack. StartNextAction either sets a pose
// and lets the step play, or swaps the step for others and calls itself again until one that takes
// time is on top. The wander, panic and work loops stay on the stack and push a round of steps
// above themselves, so they come up again once the round is over; rounds are pushed backwards,
// with the way to the spot last. A picked-up load stays in carried until it is unloaded. The
// profession follows the current task and its target, and poses and work spots depend on it.
constexpr int PigFarmType = 16;
constexpr int ForesterHutType = 15;
constexpr int WheatFieldType = 18;
constexpr int AppleTreeType = 50;
constexpr int BerryBushType = 51;
constexpr int TreeType = 54;
constexpr int SwineherdProfession = 5;
constexpr int FarmerProfession = 7;
constexpr int WoodcutterProfession = 3;
constexpr int PickingUpEvent = 0;
constexpr int MoveFinishedEvent = 1;

bool IsUsableForWork(const GridCell& cell)
{
    return cell.region <= 0 && !cell.forbidden && (!cell.building || cell.building->isWalkable);
}

// A building that takes a lone load of its kind instead of the main building.
bool TakesLoad(Building& building)
{
    return building.IsOperational() && !building.isConstructionRequired && !building.isBurning &&
           !building.isBurnOut && building.BordersRegion(0);
}

// A copy of the step as another code with its own time, standing where it is.
CreatureAction Copy(const CreatureAction& step, int32_t code, float duration)
{
    CreatureAction copy = step;
    copy.stepCode = code;
    copy.duration = duration;
    copy.isMove = false;
    return copy;
}

} // namespace

void Human::PopStep()
{
    // The bottom entry stays, so there is a current step even after a pop too many.
    if (actions.GetCount() > 1)
        actions.RemoveAt(actions.GetCount() - 1);
}

void Human::StartNextAction()
{
    // Set when a plan made in OnActionFinished has already started its step. It holds for one
    // call; a second start would repeat that step's start code, such as pushing another round of a
    // loop.
    if (skipNextStart) {
        skipNextStart = false;
        return;
    }
    Creature::StartNextAction();
    // Whatever step follows a hidden one brings the human back into view, so the planners needn't
    // do it.
    if (GetCurrentAction().stepCode != StepHidden && !visible)
        SetVisible(true);
    CreatureAction& step = GetCurrentAction();
    switch (step.stepCode) {
    case StepStand:
        ChooseIdlePose(step);
        animTime = 0;
        break;
    case StepHidden:
        if (step.taskKind == TaskRestAtHome)
            sitHomeTime = 0;
        break;
    case StepStandAbout: {
        // The StepStandAbout entry stays underneath. When the timed wait above it is over it comes
        // up again, picks a new direction and waits once more.
        CreatureAction wait = step;
        wait.stepCode = StepStand;
        wait.duration = Balance::HumanWaitDelay.Random();
        actions.Add(wait);
        facing = static_cast<float>(RandomInt(360));
        StartNextAction();
        break;
    }
    case StepLeaveLevel: {
        // The order matters: targets are released and the people count is lowered while the human
        // is still in the level, and the level is held in a local because the removal comes last.
        ClearActions();
        LevelScreen* from = level;
        if (!from)
            break;
        from->counters[ResourcePeople].amount -= 1;
        // Nothing of this human may be touched once it is removed.
        from->RemoveEntity(this, true);
        return;
    }
    case StepWander:
        StartWander(step);
        break;
    case StepReplan:
        // Popped first so that TaskReplan reads the step underneath, the one that is to be
        // resumed.
        PopStep();
        PlanTask(TaskReplan, nullptr);
        break;
    case StepWorkLoop:
        StartWorkLoop(step);
        break;
    case StepPanicLoop:
        StartPanicLoop(step);
        break;
    case StepPickUp:
        PickUpPile();
        break;
    case StepCarryToStore:
        CarryToStore();
        break;
    case StepUnload:
        Unload(step);
        break;
    case StepFaceBuilding: {
        // Takes no time: the human turns, the step is popped and the next one starts. Types 40 to
        // 42 are faced near their far corner instead of the middle. For a 2 by 2 footprint at (5,
        // 5) that is (6.8, 6.8) instead of (6, 6).
        if (Building* building = AsBuilding(step.otherTarget); building && building->originCell && level) {
            const int ox = building->originCell->x, oy = building->originCell->y;
            const float w = static_cast<float>(building->footprintWidth), h = static_cast<float>(building->footprintHeight);
            const bool bridge = building->type >= 40 && building->type <= 42;
            const Vector2 at = bridge ? level->GridToScreen(ox + 0.9f * w, oy + 0.9f * h)
                                      : level->GridToScreen(ox + w / 2, oy + h / 2);
            FaceTowards(at.x, at.y);
        }
        PopStep();
        StartNextAction();
        break;
    }
    case StepMeetPartner: {
        if (step.otherTarget && step.otherTarget->kind == EntityHuman) {
            // The one who arrives ends the meeting for both, so the two talks start together. This
            // relies on the partner's top step being its wait for the meeting, since that is what
            // gets popped.
            auto* partner = static_cast<Human*>(step.otherTarget);
            partner->FaceTowards(mapPosition.x, mapPosition.y);
            FaceTowards(partner->mapPosition.x, partner->mapPosition.y);
            partner->PopStep();
            partner->StartNextAction();
        }
        PopStep();
        StartNextAction();
        break;
    }
    case StepFacePoint:
        FaceTowards(step.point.x, step.point.y);
        PopStep();
        StartNextAction();
        break;
    case StepTalk: {
        poseVariant = 0;
        const Array<int>& weights = Balance::HumanTalkPriority;
        // Picks an icon by weight, counting negative weights as 0. With weights 3, 0, 2 the sum is
        // 5; a draw of 3 fails against 3 and becomes 0, fails against 0, then is below 2, so i is
        // 2 and the icon 4. If the sum is 0 the old icon stays.
        int sum = 0;
        for (int weight : weights)
            sum += std::max(weight, 0);
        if (sum > 0) {
            int v = RandomInt(sum);
            for (int i = 0; i < weights.GetCount(); ++i) {
                const int weight = std::max(weights[i], 0);
                if (v < weight) {
                    talkIcon = 2 + i;
                    break;
                }
                v -= weight;
            }
        }
        break;
    }
    case StepSeekWork:
        PlanTask(TaskSeekWork, nullptr);
        break;
    case StepLookAtPlayer:
        poseVariant = 3;
        break;
    case StepSmile:
        poseVariant = 0;
        if (smileEmitter)
            smileEmitter->Start();
        break;
    case StepPullCrop:
        // param is the patch number that QueueFieldWork counted from the far corner, while the
        // field counts from its origin, hence 3 minus it: patch 0 here is patch 3 there.
        if (auto* field = dynamic_cast<WheatFieldBuilding*>(AsBuilding(step.target)))
            field->SetPatchSown(3 - step.param, false);
        break;
    case StepReact:
        poseVariant = RandomInt(2) == 0 ? 0 : 6;
        break;
    case StepAdmire:
        poseVariant = RandomInt(2) == 0 ? 0 : 3;
        talkIcon = RandomInt(2) == 0 ? 6 : 4;
        break;
    case StepBath:
        if (Building* bath = AsBuilding(step.target); bath && bath->originCell && level) {
            const Vector2 at = level->GridToScreen(static_cast<float>(bath->originCell->x),
                                                   static_cast<float>(bath->originCell->y));
            SetMapPosition(at.x + 49, at.y + 27);
        }
        break;
    case StepTheatreSeat:
        SetMapPosition(step.point);
        break;
    case StepGoToWish:
        ArriveAtWish(step);
        break;
    case StepReportArrival:
        if (level)
            level->FireHumanEvent(MoveFinishedEvent, this);
        FinishCurrentAction();
        break;
    default:
        break;
    }
}

// ---- Poses

void Human::ChooseIdlePose(CreatureAction& step)
{
    // The first match wins, so profession comes before status and hunger before the timed idle
    // poses. A hungry idle human has its duration set to -1 and keeps that pose until something
    // plans it anew.
    const int p = profession;
    const Building* target = AsBuilding(step.target);
    if ((!step.workAtTarget && p == WoodcutterProfession) || p == SwineherdProfession) {
        poseVariant = 1;
    } else if (step.workAtTarget && (p == WoodcutterProfession || p == 4)) {
        poseVariant = 0;
    } else if (step.workAtTarget && p == FarmerProfession) {
        poseVariant = target && target->state == StateConstructing ? 0 : 1;
    } else if (step.taskKind == TaskIdle && HasStatus(StatusHungry)) {
        poseVariant = 6;
        step.duration = -1;
    } else if (step.taskKind == TaskIdle && HoldsCapture() && !IsDragging()) {
        poseVariant = 3;
    } else if (step.taskKind == TaskIdle && step.duration > 0) {
        ChooseJoblessIdle(step, false);
    } else if (step.taskKind == TaskStandStill) {
        ChooseJoblessIdle(step, true);
    } else {
        poseVariant = RandomInt(2);
    }
}

void Human::ChooseJoblessIdle(CreatureAction& step, bool standStill)
{
    const float c1 = Balance::JoblessIdle1Chance, c2 = Balance::JoblessIdle2Chance, c3 = Balance::JoblessIdle3Chance;
    const float v = RandomFloat(0.0f, c1 + c2 + c3);
    // In direction 1 the human doesn't sit: t is then 0 or 1 and one of the two standing poses is
    // taken whatever v is. With chances 2, 1, 1 and v at 3.5, a human in another direction sits,
    // while one in direction 1 gets pose 0 or 1.
    const int t = GetDirection() == 1 ? RandomInt(2) : -1;
    if (v < c1 || t == 0) {
        poseVariant = 0;
        if (!standStill)
            step.duration = Balance::JoblessIdle1WaitDelay.Random();
        return;
    }
    if (v < c1 + c2 || t == 1) {
        poseVariant = 1;
        if (!standStill)
            step.duration = Balance::JoblessIdle2WaitDelay.Random();
        return;
    }
    // Sitting: down, a while seated, and up again.
    const CreatureAction seat = step;
    // Must follow the copy, because step refers to the entry removed here. The parts are then
    // pushed in reverse: up, sit, and down on top.
    PopStep();
    CreatureAction up = seat;
    up.stepCode = StepStandUp;
    up.duration = StandUpTime();
    CreatureAction sit = seat;
    sit.stepCode = StepSit;
    if (standStill) {
        up.taskKind = TaskIdle;
        sit.duration = -1;
        actions.Add(up);
        actions.Add(sit);
        return;
    }
    sit.duration = Balance::JoblessIdle3WaitDelay.Random();
    actions.Add(up);
    actions.Add(sit);
    // At the very start of a level the human is seated at once.
    if (level && level->levelClock > 0.2f) {
        CreatureAction down = seat;
        down.stepCode = StepSitDown;
        down.duration = up.duration;
        actions.Add(down);
    }
}

// ---- Wandering and panic

void Human::StartWander(const CreatureAction& step)
{
    // Brings crowdWeight up to date for the sort below.
    ComputeCrowding();
    Array<GridCell*> candidates;
    GetFreeCellsAround(candidates, cell, 2);
    CreatureAction wait = step;
    wait.stepCode = StepStand;
    wait.duration = Balance::HumanWaitDelay.Random();
    // Pushed before the walk and so run after it: the human walks, stands a while, and then the
    // wander step comes up again.
    actions.Add(wait);
    if (HasStatus(StatusHungry) || !canWander || !level || !cell) {
        // No walk is possible or wanted, so the wait just pushed loses its time limit.
        GetCurrentAction().duration = -1;
        StartNextAction();
        return;
    }
    CreatureAction walk = step;
    walk.stepCode = StepWalk;
    walk.duration = -1;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const GridCell* a, const GridCell* b) { return a->crowdWeight < b->crowdWeight; });
    bool queued = false;
    while (!candidates.IsEmpty() && !queued) {
        int range = candidates.GetCount();
        // Limits the draw to the least crowded cells plus up to three more. Sorted weights 1, 1,
        // 2, 2, 3, 3 first rise at k = 2, which gives a range of 5, so the last cell is left out.
        // If the weights are equal the whole list is used.
        for (int k = 1; k < candidates.GetCount(); ++k) {
            if (candidates[k]->crowdWeight > candidates[k - 1]->crowdWeight) {
                range = std::min(k + 3, candidates.GetCount());
                break;
            }
        }
        const int i = RandomInt(range);
        const GridCell* c = candidates[i];
        Vector2 point;
        bool covered = true;
        // Up to ten points inside the cell are tried, kept 0.1 away from its edges. A cell where
        // they are all covered by a building is dropped, except when it is the last one left; then
        // its point is used anyway.
        for (int tries = 0; tries < 10 && covered; ++tries) {
            point = Vector2(c->x + RandomFloat(0.1f, 0.9f), c->y + RandomFloat(0.1f, 0.9f));
            covered = level->IsOverlappedByBuilding(point.x, point.y, anchorOffset.x, anchorOffset.y, rect.width,
                                                    rect.height, 0.1f);
        }
        if (covered && candidates.GetCount() > 1) {
            candidates.RemoveAt(i);
            continue;
        }
        const Vector2 at = level->GridToScreen(point.x, point.y);
        Array<Vector2> path;
        if (FindPathTo(path, at.x, at.y, nullptr))
            queued = QueuePath(path, walk);
        else
            candidates.RemoveAt(i);
    }
    if (!queued) {
        // Gives -2 to 2. Zero comes up one time in three, the other four values one time in six
        // each. The cell was tested for null above.
        auto shift = [] { return RandomInt(3) * (RandomInt(2) == 0 ? 1 : -1); };
        const int x = cell->x + shift(), y = cell->y + shift();
        QueueUnchecked(level->GridToScreen(x + Random(), y + Random()), walk);
    }
    StartNextAction();
}

void Human::QueueUnchecked(const Vector2& at, const CreatureAction& move)
{
    // A failed search still leaves its end point in the path: the walk goes straight there.
    Array<Vector2> path;
    FindPathTo(path, at.x, at.y, nullptr);
    QueuePath(path, move);
}

void Human::StartPanicLoop(const CreatureAction& step)
{
    Building* building = AsBuilding(step.otherTarget);
    // With no building to panic about, the loop itself is taken off and the step below goes on.
    if (!building || !building->originCell || !level) {
        PopStep();
        StartNextAction();
        return;
    }
    Array<GridCell*> candidates;
    GetFreeCellsAround(candidates, building->originCell, 2);
    // Professions 3 and 5 get no wait between runs, so for them one run follows the other.
    if (profession != WoodcutterProfession && profession != SwineherdProfession) {
        CreatureAction wait = step;
        wait.stepCode = StepStand;
        wait.duration = Balance::HumanWaitDelay.Random();
        actions.Add(wait);
    }
    CreatureAction run = step;
    run.stepCode = StepRun;
    run.duration = -1;
    bool queued = false;
    while (!candidates.IsEmpty() && !queued) {
        const int i = RandomInt(candidates.GetCount());
        const Vector2 at = level->GridToScreen(candidates[i]->x + Random(), candidates[i]->y + Random());
        Array<Vector2> path;
        if (FindPathTo(path, at.x, at.y, nullptr))
            queued = QueuePath(path, run);
        else
            candidates.RemoveAt(i);
    }
    if (!queued) {
        // The last resort is a point in the row just past the footprint: for a building at y 4
        // with height 2, somewhere from y 6 to 7.
        const GridCell* front = building->originCell;
        QueueUnchecked(level->GridToScreen(front->x + Random(), front->y + building->footprintHeight + Random()), run);
    }
    StartNextAction();
}

// ---- Work cycles

void Human::StartWorkLoop(const CreatureAction& step)
{
    Building* building = AsBuilding(step.otherTarget);
    // A building that left: the human plans anew at its next update.
    if (!building || !level)
        return;
    // Copied because QueueWorkSteps adds to the stack that step refers into.
    const CreatureAction loop = step;
    // The count shows whether any work was pushed. If not, the loop step is still on top, and
    // calling StartNextAction would come straight back here without end.
    const int before = actions.GetCount();
    const Vector2 spot = QueueWorkSteps(building);
    // Nothing to do there now (a field without a patch to work): the loop waits.
    if (actions.GetCount() == before)
        return;
    CreatureAction run = loop;
    run.stepCode = StepRun;
    run.duration = -1;
    const GridCell* spotCell = level->GetCellAtScreenPoint(spot);
    // Within the same building the human goes straight to the spot in a single move; from
    // elsewhere it needs a path. If none is found the work steps run where the human stands.
    if (spotCell->building == building && cell && cell->building == building) {
        run.isMove = true;
        run.point = spot;
        actions.Add(run);
    } else {
        Array<Vector2> path;
        if (FindPathTo(path, spot.x, spot.y, building))
            QueuePath(path, run);
    }
    StartNextAction();
}

// Pushes one round of work for the current step and returns the spot where it is to be done; the
// caller then puts the way to that spot on top. Returning mapPosition without pushing anything
// means there is no work now.
Vector2 Human::QueueWorkSteps(Building* building)
{
    if (!building || !building->originCell || !level)
        return mapPosition;
    const CreatureAction step = GetCurrentAction();
    if (building->type == WheatFieldType)
        return QueueFieldWork(building, step);
    if (building->type == AppleTreeType || building->type == BerryBushType || building->type == TreeType)
        return QueueSourceWork(building, step);
    // A pig farm that isn't operational, such as one being built, falls through to the general
    // case.
    if (building->type == PigFarmType && building->IsOperational())
        return QueuePenWork(building, step);
    const Vector2 spot = WorkSpotAt(building);
    PushWorkFacing(step, building, Balance::HumanWorkingWaitDelay.Random());
    return spot;
}

// In running order the human first turns to the building, which takes no time, and then stands
// working for the given duration.
void Human::PushWorkFacing(const CreatureAction& step, Building* building, float duration)
{
    actions.Add(Copy(step, StepStand, duration));
    CreatureAction face = Copy(step, StepFaceBuilding, step.duration);
    face.otherTarget = building;
    actions.Add(face);
}

Vector2 Human::QueueFieldWork(Building* field, const CreatureAction& step)
{
    auto* wheat = dynamic_cast<WheatFieldBuilding*>(field);
    int n = wheat ? wheat->GetNextPatch() : -1;
    const GridCell* own = cell;
    // Coming round again while standing on the field counts as patch n having been sown. It is
    // marked before the next patch is asked for, or the same one would come back.
    if (wheat && field->state == StateConstructing && own && own->building == field && !IsDropping() && n >= 0) {
        wheat->SetPatchSown(3 - n, true);
        n = wheat->GetNextPatch();
    }
    if (n < 0)
        return mapPosition;
    const int ox = field->originCell->x, oy = field->originCell->y;
    const int w = field->footprintWidth, h = field->footprintHeight;
    const int patches = w * h;
    if (patches <= 0)
        return mapPosition;
    const float d = field->actionDuration, p = field->progress;
    // Time until the building's progress reaches the end of patch n. For 4 patches, n = 1, a
    // duration of 80 and progress 0.25 this is 40 - 20 = 20; with workSpeed 1 and moveSpeed 50 it
    // becomes 20 - 2 = 18. A divisor that fails its check, or a result of 0 or less, gives 0.1.
    float t = (static_cast<float>(n + 1) / static_cast<float>(patches)) * d - d * p;
    const bool speedsUsable = CheckDivisor("workSpeed", workSpeed) && CheckDivisor("moveSpeed", moveSpeed);
    t = speedsUsable ? t / workSpeed - 100.0f / moveSpeed : 0.1f;
    if (t <= 0)
        t = 0.1f;
    // The last patch gets no set time, so the human stays at it until the building's state brings
    // a new plan.
    if (n >= patches - 1) {
        n = patches - 1;
        t = -1;
    }
    // Patches run backwards from the far corner, x first. For a 2 by 2 field at (4, 6), n = 0, 1,
    // 2, 3 gives (5, 7), (4, 7), (5, 6), (4, 6).
    const float gx = static_cast<float>(w + ox - (n % w) - 1);
    const float gy = static_cast<float>(h + oy - (n / w) - 1);
    const bool sowing = field->state == StateConstructing;
    Vector2 spot;
    CreatureAction work = step;
    work.isMove = false;
    if (sowing) {
        static const float Spots[4][2] = {{0.5f, 0.7f}, {0.5f, 0.2f}, {0.7f, 0.5f}, {0.2f, 0.5f}};
        const int k = RandomInt(4);
        spot = level->GridToScreen(gx + Spots[k][0], gy + Spots[k][1]);
        work.stepCode = StepStand;
    } else {
        // A slow worker's pull is slowed by half as much as its work: 0.5 counts as 0.75. A clip
        // of 1.95 then takes 1.95 / (0.75 * 1.3) = 2.
        const float f = workSpeed < 1.0f ? workSpeed + (1.0f - workSpeed) / 2.0f : workSpeed;
        const AnimationSequence* pull = clips.workB[FarmerProfession][0];
        const float length = pull ? pull->GetDuration() : 0.0f;
        const float u = CheckDivisor("workSpeed", f * 1.3f) ? length / (f * 1.3f) : length;
        // Lies under the pull and so follows it, filling the rest of the patch's time: with t = 18
        // and u = 2 the wait is 16. On the last patch it has no set time, and if the pull alone
        // takes t or longer there is no wait.
        if (u < t || t < 0) {
            CreatureAction wait = step;
            wait.isMove = false;
            wait.stepCode = StepFieldWait;
            wait.duration = t < 0 ? -1 : t - u;
            actions.Add(wait);
        }
        t = u;
        spot = level->GridToScreen(gx + 0.6f, gy + 0.5f);
        work.stepCode = StepPullCrop;
        work.param = n;
    }
    work.duration = t;
    actions.Add(work);
    CreatureAction face = step;
    face.isMove = false;
    face.stepCode = StepFacePoint;
    face.point = level->GridToScreen(gx + 0.5f, gy + 0.5f);
    actions.Add(face);
    return spot;
}

Vector2 Human::QueueSourceWork(Building* source, const CreatureAction& step)
{
    const int ox = source->originCell->x, oy = source->originCell->y;
    const bool tree = source->type == TreeType;
    auto usable = [&](int x, int y) {
        // The bounds are tested first, so GetCell isn't asked for a cell outside the grid.
        return x >= 0 && y >= 0 && x < level->GetGridWidth() && y < level->GetGridHeight() &&
               IsUsableForWork(*level->GetCell(x, y));
    };
    Array<IntPoint> candidates;
    const IntPoint first = IntPoint(ox, oy + 1);
    const IntPoint second = tree ? IntPoint(ox - 1, oy) : IntPoint(ox + 1, oy);
    const IntPoint added = tree ? IntPoint(ox + 1, oy) : IntPoint(ox - 1, oy);
    for (const IntPoint& c : {first, second})
        if (usable(c.x, c.y))
            candidates.Add(c);
    if ((candidates.IsEmpty() || (candidates.GetCount() == 1 && candidates[0].x == ox)) && usable(added.x, added.y))
        candidates.Add(added);
    Vector2 spot;
    if (candidates.IsEmpty()) {
        spot = level->GridToScreen(ox + Random() * source->footprintWidth,
                                   oy + source->footprintHeight - 1 + Random() / 4 + 0.74f);
    } else {
        int pick = RandomInt(candidates.GetCount());
        // With two places the human takes the one it isn't standing in, so it changes sides from
        // round to round.
        if (candidates.GetCount() == 2 && cell && cell->x == candidates[pick].x && cell->y == candidates[pick].y)
            pick = 1 - pick;
        const IntPoint c = candidates[pick];
        const float x = static_cast<float>(c.x), y = static_cast<float>(c.y);
        if (tree) {
            if (c.x < ox)
                spot = level->GridToScreen(x + 0.99f, y + 0.5f);
            else if (c.x > ox)
                spot = level->GridToScreen(x, y + 0.5f);
            else
                spot = level->GridToScreen(x + (gender == 0 ? 0.35f : 0.5f), y);
        } else {
            if (c.x < ox)
                spot = level->GridToScreen(x + 0.8f, y + 0.7f);
            else if (c.x > ox)
                spot = level->GridToScreen(x + 0.3f, y + 0.7f);
            else
                spot = level->GridToScreen(x + 0.5f, y + 0.3f);
        }
    }
    // With a single place there is nowhere to change to, so the work has no set time. With two, or
    // with none and the spot on the front edge, it is timed and the loop chooses again.
    PushWorkFacing(step, source, candidates.GetCount() == 1 ? -1.0f : Balance::HumanWorkingWaitDelay.Random());
    return spot;
}

// Running order is the reverse of the pushes: after the run to the returned spot, the human walks
// into the pen, works there, walks back to the spot, turns to the pen and stands for 6 to 9. The
// walks are straight moves without a path search.
Vector2 Human::QueuePenWork(Building* farm, const CreatureAction& step)
{
    const float ox = static_cast<float>(farm->originCell->x), oy = static_cast<float>(farm->originCell->y);
    const Vector2 spot = level->GridToScreen(ox + 0.9f, oy + 2.1f);
    CreatureAction stand = step;
    stand.isMove = false;
    stand.stepCode = StepStand;
    stand.duration = RandomFloat(6.0f, 9.0f);
    actions.Add(stand);
    CreatureAction face = stand;
    face.stepCode = StepFacePoint;
    face.duration = -1;
    face.point = level->GridToScreen(ox + 1.9f, oy + 2.1f);
    actions.Add(face);
    CreatureAction walk = stand;
    walk.stepCode = StepWalk;
    walk.duration = -1;
    walk.isMove = true;
    walk.point = spot;
    actions.Add(walk);
    CreatureAction work = stand;
    work.stepCode = StepPenWork;
    const AnimationSequence* clip = clips.workA[SwineherdProfession][0];
    work.duration = clip ? clip->GetDuration() : 0.0f;
    // Without the clip the work is a moment rather than for ever.
    if (work.duration <= 0)
        work.duration = 0.01f;
    actions.Add(work);
    // The first walk, back to the spot, is already on the stack with its own point, so walk can be
    // reused for the way in.
    walk.point = level->GridToScreen(ox + 2.15f, oy + (RandomInt(2) == 0 ? 0.8f : 1.8f));
    actions.Add(walk);
    return spot;
}

Vector2 Human::WorkSpotAt(Building* building)
{
    const int ox = building->originCell->x, oy = building->originCell->y;
    const int w = building->footprintWidth, h = building->footprintHeight;
    const float p = building->progress;
    auto pickCell = [&](std::initializer_list<IntPoint> cells) {
        Array<IntPoint> list;
        for (const IntPoint& c : cells)
            list.Add(c);
        return list[RandomInt(list.GetCount())];
    };
    // A random place along the footprint's width, in the last quarter of its front row.
    const Vector2 frontEdge = level->GridToScreen(ox + Random() * w, oy + h - 1 + Random() / 4 + 0.74f);
    if (building->type == 40) {
        // The work moves on with progress: three starting cells up to 0.6, one further on up to
        // 0.8, then the far end. At 0.7 the cell is (ox + 1, oy + 1).
        const IntPoint c = p < 0.6f   ? pickCell({IntPoint(ox, oy), IntPoint(ox - 1, oy + 1), IntPoint(ox, oy - 1)})
                           : p < 0.8f ? IntPoint(ox + 1, oy + 1)
                                      : IntPoint(ox + 2, oy + 2);
        if (c.x == ox + 2 && c.y == oy + 2)
            return level->GridToScreen(c.x + RandomFloat(0.0f, 0.6f), c.y + Random());
        return level->GridToScreen(c.x + Random(), c.y + Random());
    }
    if (building->visualType == 39)
        return level->GridToScreen(ox - 0.2f, RandomFloat(oy + 0.2f, oy + 1.8f));
    if (building->type == 41 || building->type == 42) {
        const IntPoint c = p < 0.6f ? pickCell({IntPoint(ox - 1, oy - 1), IntPoint(ox - 1, oy), IntPoint(ox - 1, oy + 1)})
                           : p < 0.8f ? IntPoint(ox, oy)
                                      : IntPoint(ox + 1, oy);
        // In the cells beside the footprint the human keeps to the part next to it.
        if (c.x < ox)
            return level->GridToScreen(c.x + RandomFloat(0.6f, 0.99f), c.y + Random());
        return level->GridToScreen(c.x + Random(), c.y + Random());
    }
    // Works from the profession that PlanTask has set before starting the step. Both kinds stand
    // in the row in front of the footprint, profession 1 further away from it. If no cell there is
    // usable, the front edge inside the footprint is taken.
    if (profession == 1 || profession == 2) {
        Array<const GridCell*> front;
        for (int x = ox; x < ox + w; ++x) {
            const GridCell* c = level->GetCell(x, oy + h);
            if (x >= 0 && oy + h < level->GetGridHeight() && x < level->GetGridWidth() && IsUsableForWork(*c))
                front.Add(c);
        }
        if (front.IsEmpty())
            return frontEdge;
        const GridCell* c = front[RandomInt(front.GetCount())];
        const float f = profession == 1 ? RandomFloat(0.3f, 0.6f) : RandomFloat(0.0f, 0.2f);
        return level->GridToScreen(c->x + Random(), c->y + f);
    }
    return frontEdge;
}

// ---- Carrying

void Human::PickUpPile()
{
    CollectableResources* pile = collectingPile;
    // Cleared whatever happens next: while it is set, LetGoOfEngagement takes the human to be
    // still on its way and wipes carried and the steps.
    collectingPile = nullptr;
    // The pile went before the human reached it: there is nothing to take.
    if (pile && (!pile->level || pile->IsCollected()))
        pile = nullptr;
    if (pile && level) {
        carried = pile->resources;
        if (pile->collector == this)
            pile->collector = nullptr;
        if (pile->isChest) {
            ResourceSet spilled;
            // A chest's entries of types 0 to 4 go on the ground as piles of their own and the
            // rest is carried. From 5 of type 2 and 1 of type 7, the 5 are spilled and the 1 is
            // carried. The loop reads the pile's set because carried changes inside it.
            for (const ResourceAmount& entry : pile->resources)
                if (entry.type >= 0 && entry.type <= 4) {
                    spilled.Add(entry.type, entry.amount);
                    carried.Add(entry.type, -entry.amount);
                }
            if (!spilled.IsEmpty())
                DropResourcePiles(spilled, pile->cell);
        }
        // Fired before the pile is taken out of the level, so that listeners still find it there.
        // A chest stays in the level, marked as collected.
        level->FireItemEvent(PickingUpEvent, pile);
        if (pile->isChest)
            pile->SetCollected();
        else
            level->RemoveEntity(pile, true);
    }
    // Also done when the pile was gone; the following steps then run with whatever carried holds.
    PopStep();
    StartNextAction();
}

void Human::CarryToStore()
{
    const CreatureAction carry = GetCurrentAction();
    // Popped at once so that the StepUnload underneath becomes current and can be given its store
    // below.
    PopStep();
    if (!level) {
        StartNextAction();
        return;
    }
    Building* store = level->mainBuilding;
    int lone = -1;
    // A load of one type may go to a building of its own: food to a pig farm, wood to a forester
    // hut. A mixed load goes to the main building. The first building in the list that takes the
    // load is tried, not the closest one.
    if (carried.GetCount() == 1)
        lone = carried[0].type;
    Building* nearer = nullptr;
    if (lone == ResourceFood || lone == ResourceWood) {
        const int wanted = lone == ResourceFood ? PigFarmType : ForesterHutType;
        for (Building* building : level->buildingList)
            if (building->type == wanted && TakesLoad(*building)) {
                nearer = building;
                break;
            }
    }
    Array<Vector2> path, nearerPath;
    bool found = store && FindPathToBuilding(path, store, true);
    if (nearer && FindPathToBuilding(nearerPath, nearer, true)) {
        const float storeLength = LevelScreen::GetPathLengthFrom(path, mapPosition);
        const float nearerLength = LevelScreen::GetPathLengthFrom(nearerPath, mapPosition);
        // The main building keeps the load on equal lengths. If there is no way to it, found is
        // false and the lengths don't count.
        if (!found || nearerLength < storeLength) {
            store = nearer;
            path = std::move(nearerPath);
            found = true;
        }
    }
    // The unload is the step now on top.
    if (GetCurrentAction().stepCode == StepUnload)
        GetCurrentAction().target = store;
    // Without a way there the load is unloaded where the carrier stands.
    if (store && found) {
        CreatureAction run = carry;
        run.stepCode = StepCarryRun;
        run.duration = -1;
        QueuePath(path, run);
    }
    StartNextAction();
}

void Human::Unload(const CreatureAction& step)
{
    LevelEntity* at = AsBuilding(step.target);
    if (level) {
        // A store that went: the gain shows at the main building, or where the carrier stands.
        if (!at)
            at = level->mainBuilding ? static_cast<LevelEntity*>(level->mainBuilding) : this;
        if (!carried.IsEmpty())
            level->ChangeResources(carried, at, true);
    }
    // Emptied as soon as the gain is booked; otherwise a later plan would drop the same load as a
    // pile and it could be collected twice.
    carried.Clear();
    PopStep();
    StartNextAction();
}

void Human::ArriveAtWish(const CreatureAction& step)
{
    Building* wished = AsBuilding(step.target);
    // Needed before any planning: with this TaskCollect step still current, PlanTask would take
    // its branch for collectors and return without planning the visit.
    PopStep();
    // Pairs of a status and the building type that answers it. The wish may have ended while the
    // load was being carried, so it is checked again: status 5 still holds at a building of type
    // 24, but not at one of type 23. Without a match the human looks for work.
    static const int Wishes[5][2] = {{5, 24}, {4, 23}, {7, 26}, {8, 22}, {6, 25}};
    bool stillWanted = false;
    if (wished)
        for (const auto& wish : Wishes)
            if (HasStatus(wish[0]) && wished->type == wish[1]) {
                stillWanted = true;
                break;
            }
    if (!stillWanted) {
        PlanTask(TaskSeekWork, nullptr);
        return;
    }
    // No free place, such as 2 workers of at most 2, means queueing. Type 26 is queued for even
    // when it has room.
    const bool full = wished->CountWorkers(false) >= wished->GetMaxWorkers() || wished->type == 26;
    PlanTask(full ? TaskJoinQueue : TaskVisitService, wished);
}

// ---- Profession

void Human::UpdateProfession()
{
    // Called by PlanTask after the steps are pushed and before the first one starts, since poses
    // and work spots read the result.
    const CreatureAction& step = GetCurrentAction();
    const Building* b = AsBuilding(step.target);
    const int type = b ? b->type : -1;
    const int state = b ? b->state : -1;
    switch (step.taskKind) {
    case TaskWork:
        if (type == ForesterHutType || type == TreeType)
            profession = 3;
        else if (type == 52 || type == 53)
            profession = 2;
        else if (type == AppleTreeType || type == BerryBushType)
            profession = 4;
        else if (type == PigFarmType)
            profession = 5;
        else
            profession = 0;
        break;
    case TaskConstruct:
        // The order counts: these pairs of type and state must come before the general building
        // states. Type 28 being demolished gives 6, while other types in that state, apart from
        // the wheat field, give 2.
        if (type == WheatFieldType)
            profession = 7;
        else if ((type == 28 && state == StateDemolishing) || (type == 35 && state == StateConstructing))
            profession = 6;
        else if ((type == 52 || type == 53) && state == StateHarvesting)
            profession = 2;
        else if ((type == 36 || type == 37) && state == StateCaveWork)
            profession = 6;
        else if (state == StateConstructing || state == StateRestoring || state == StateUpgrading ||
                 state == StateDemolishing)
            profession = 2;
        else if (state == StateExtinguishing)
            profession = 1;
        else if (type == AppleTreeType || type == BerryBushType)
            profession = 4;
        else if (type == TreeType)
            profession = 3;
        else
            profession = 0;
        break;
    case TaskPanic:
        // Panic keeps the profession from before, which StartPanicLoop reads to decide whether
        // there are waits between runs.
        break;
    default:
        profession = 0;
        break;
    }
}
