/*
 * Runs a creature frame by frame from a stack of steps whose last entry is the one in progress.
 * OnUpdate ages the footprints, then, unless the creature is held, fires frame events, advances
 * the current step and counts down statuses. A step that ends goes through FinishCurrentAction,
 * which pops it, lets OnActionFinished react and starts whatever is then on top. The stack and
 * statuses are also written to and rebuilt from the save record, where WriteStep and ReadStep must
 * agree field for field.
 */
#include "Game/creatures/Creature.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/resources/Animation.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace {

// Creatures form the input group that the input filter can hold back.
constexpr int32_t CreatureInputGroup = 1;
// The least a saved step and a saved status can take: every field with empty strings.
constexpr int StepRecordBytes = 86;
// Kind 4, time left 4 and flag 1 make 9; a change to the status fields in Save and Load changes
// this too.
constexpr int StatusRecordBytes = 9;
// The step code 18 yields to scripts with a wait of this code.
constexpr int32_t ScriptYieldingMove = 18;
// StartNextAction hides the creature when a stay with this code reaches the top, and
// OnActionFinished shows it again.
constexpr int32_t HiddenStay = 1;

// The duration of -1 is what makes it endless: UpdateAction counts down only durations above zero.
CreatureAction BottomStep()
{
    return CreatureAction(0, nullptr, false, 0, -1.0f, 0, false, 0.0f, 0.0f);
}

// Rejects NaN and infinity at the door, since one such value in a position or timer would spread
// through every later sum.
float ReadFiniteFloat(GameStateDump& in)
{
    const float value = in.ReadFloat();
    if (!std::isfinite(value))
        throw Exception("Error reading game state dump.");
    return value;
}

// The fixed fields take 78 bytes and the four strings at least 8 more, which gives the 86 of
// StepRecordBytes. A field added here needs the same place in ReadStep and a new minimum.
void WriteStep(GameStateDump& out, const CreatureAction& step)
{
    out.WriteInt32(step.stepCode);
    out.WriteInt32(step.taskKind);
    out.WriteInt32(step.group);
    out.WriteInt32(step.duration);
    out.WriteUInt8(step.workAtTarget);
    out.WriteUInt8(step.isMove);
    out.WriteVector2(step.point);
    out.WriteInt32(step.param);
    out.Write(step.value, 4);
    for (int i = 0; i < 4; ++i) {
        out.WriteInt32(step.intArgs[i]);
        out.WriteInt32(step.floatArgs[i]);
    }
    for (int i = 0; i < 2; ++i) {
        out.WriteString(step.strArgs[i]);
        out.WriteWString(step.textArgs[i]);
    }
    // Pointers mean nothing in a later session, so the entities and the trigger go out as ids.
    out.WriteInt32(static_cast<int32_t>(LevelScreen::GetEntityId(step.target)));
    out.WriteInt32(static_cast<int32_t>(LevelScreen::GetEntityId(step.otherTarget)));
    out.WriteInt32(LevelScreen::GetTriggerId(step.trigger));
}

CreatureAction ReadStep(GameStateDump& in, const LevelScreen* level)
{
    CreatureAction step;
    step.stepCode = in.ReadInt32();
    step.taskKind = in.ReadInt32();
    step.group = in.ReadInt32();
    step.duration = ReadFiniteFloat(in);
    step.workAtTarget = in.ReadUInt8() != 0;
    step.isMove = in.ReadUInt8() != 0;
    step.point.x = ReadFiniteFloat(in);
    step.point.y = ReadFiniteFloat(in);
    step.param = in.ReadInt32();
    for (uint8_t& byte : step.value)
        byte = in.ReadUInt8();
    for (int i = 0; i < 4; ++i) {
        step.intArgs[i] = in.ReadInt32();
        step.floatArgs[i] = ReadFiniteFloat(in);
    }
    for (int i = 0; i < 2; ++i) {
        step.strArgs[i] = in.ReadString();
        step.textArgs[i] = in.ReadWString();
    }
    // The ids are read even without a level, so that the next step in the record starts at the
    // right byte.
    const int32_t target = in.ReadInt32();
    const int32_t otherTarget = in.ReadInt32();
    const int32_t trigger = in.ReadInt32();
    if (level) {
        step.target = level->FindBuildingById(target);
        step.otherTarget = level->FindBuildingById(otherTarget);
        step.trigger = level->FindTriggerById(trigger);
    }
    return step;
}

} // namespace

CreatureAction::CreatureAction(int32_t taskKind, LevelEntity* target, bool workAtTarget, int32_t stepCode,
                               float duration, int32_t group, bool isMove, float x, float y)
    : stepCode(stepCode), duration(duration), taskKind(taskKind), target(target), workAtTarget(workAtTarget),
      isMove(isMove), point(x, y), group(group)
{
}

Creature::Creature(int kind, const WString& name, bool draggable)
    : DraggableEntity(kind), name(name), draggable(draggable)
{
    inputGroup = CreatureInputGroup;
    // The bottom step: idle for ever, so a creature with nothing to do stands still.
    actions.Add(BottomStep());
    // A random start keeps creatures created together from animating in unison.
    animTime = RandomFloat(0.0f, 9.0f);
}

void Creature::Register()
{
    DraggableEntity::Register();
    if (!level)
        return;
    // Only a creature that already had a cell gets one looked up afresh; a null cell stays null.
    if (cell)
        cell = level->GetCellAtScreenPoint(mapPosition);
    level->creatures.Add(this);
}

void Creature::Unregister()
{
    DraggableEntity::Unregister();
    if (!level)
        return;
    level->creatures.Remove(this);
    // The building it lived at keeps no pointer to it.
    for (Building* building : level->buildingArray)
        building->creatures.Remove(this);
}

// The result points into the list itself, so a caller can change the status through it but should
// not keep it while statuses are added or removed.
CreatureStatus* Creature::FindStatus(int32_t kind)
{
    for (CreatureStatus& status : statuses) {
        if (status.kind == kind)
            return &status;
    }
    return nullptr;
}

bool Creature::HasStatus(int32_t kind) const
{
    for (const CreatureStatus& status : statuses) {
        if (status.kind == kind)
            return true;
    }
    return false;
}

// Without a level there is nowhere to report to, so only the test is made: zero, negatives, NaN
// and infinity all fail.
bool Creature::CheckDivisor(const char* key, float value) const
{
    if (level)
        return level->CheckDivisor(key, value);
    return value > 0 && std::isfinite(value);
}

// ---- The per-frame update

void Creature::OnUpdate(float dt)
{
    DraggableEntity::OnUpdate(dt);
    AdvanceAnimation(dt);
    UpdateTrail(dt);
    // The threshold guards the division. With a factor of 0.5 and a dt of 0.1, each update adds
    // 0.2, so the fade ends after about five.
    if (Balance::CreaturesAnimationSmoothFactor > 0.01f && fadingFrame) {
        fadeProgress += dt / Balance::CreaturesAnimationSmoothFactor;
        if (fadeProgress >= 1.0f) {
            fadingFrame = nullptr;
            fadeProgress = 0;
        }
    }
    // A held creature still animates and fades its trail, but its step and statuses stand still
    // until it is let go.
    if (IsHeld())
        return;
    FireFrameEvents();
    UpdateAction(dt);
    if (level && !level->IsScriptPaused())
        UpdateStatuses(dt);
}

void Creature::UpdateTrail(float dt)
{
    const float lifetime = Balance::CreaturesTraceLifetime;
    const float initial = Balance::CreaturesTraceInitialOpacity;
    const bool usable = CheckDivisor("CreaturesTraceLifetime", lifetime);
    for (CreatureTrailGhost& ghost : trail) {
        if (!ghost.image)
            continue;
        // Without a usable lifetime a ghost is gone at once.
        ghost.opacity = usable ? ghost.opacity - dt * initial / lifetime : 0.0f;
        if (ghost.opacity < 1.0f / 255.0f)
            ghost.image = nullptr;
    }
    // Zeroing the timer lets the first footprint appear at once when the creature starts leaving
    // them again.
    if (!LeavesFootprints()) {
        trailTimer = 0;
        return;
    }
    trailTimer -= dt;
    if (!lastBodyFrame || trailTimer > 0 || !usable)
        return;
    for (CreatureTrailGhost& ghost : trail) {
        if (ghost.image)
            continue;
        ghost.image = lastBodyFrame;
        ghost.opacity = initial;
        ghost.position = mapPosition;
        break;
    }
    // Spacing ghosts a sixth of a lifetime apart spreads the slots evenly: a lifetime of 3 drops
    // one every 0.5.
    trailTimer = lifetime / static_cast<float>(TrailLength);
    // Drawn in this order: the faintest first.
    std::stable_sort(std::begin(trail), std::end(trail), [](const CreatureTrailGhost& a, const CreatureTrailGhost& b) {
        // Free slots sort ahead of used ones, so the newest ghost ends up last.
        if (!a.image || !b.image)
            return !a.image && b.image;
        return a.opacity < b.opacity;
    });
}

void Creature::FireFrameEvents()
{
    // Going from frame 2 to frame 5 fires 2, 3 and 4; frame 5 fires once the animation moves past
    // it. The end is copied first, so a handler that changes frameIndex does not alter this loop.
    if (frameIndex > lastEventFrame) {
        const int last = frameIndex;
        for (int i = lastEventFrame; i < last; ++i)
            OnAnimationFrame(i);
    }
    // A wrapped animation fires nothing for its wrap.
    lastEventFrame = frameIndex;
}

void Creature::UpdateAction(float dt)
{
    // An NPC's script that has run out leaves its stack empty: it stands still.
    if (actions.IsEmpty())
        return;
    CreatureAction& step = GetCurrentAction();
    if (!step.isMove) {
        // Zero or negative means untimed: such a step lasts until something else calls
        // FinishCurrentAction.
        if (step.duration > 0) {
            step.duration -= dt;
            if (step.duration <= 0)
                FinishCurrentAction();
        }
        return;
    }
    // Copied because adding the wait below may move the stack's storage, after which the step
    // reference must not be used.
    const Vector2 point = step.point;
    bool yielded = false;
    // The wait of 1 to 4 goes on top and the move stays beneath it, to resume when the wait runs
    // out. The creature still travels this frame, but the move must not finish now, as
    // FinishCurrentAction would pop the wait instead.
    if (step.stepCode == ScriptYieldingMove && level && level->IsScriptPaused()) {
        actions.Add(CreatureAction(0, nullptr, false, 0, RandomFloat(1.0f, 4.0f), 0, false, 0.0f, 0.0f));
        yielded = true;
    }
    const float d = Distance(mapPosition, point);
    const float travel = GetMoveSpeed() * dt;
    // A step finishes on the point itself, or within 1 of it when this frame's travel would
    // overshoot. From farther off the creature first lands on the point and finishes on the next
    // update.
    if (!yielded && (d <= 0 || (travel > d && d <= 1.0f))) {
        FinishCurrentAction();
        return;
    }
    // Stops a division by zero after a yield on the point, and any zero, negative or NaN travel.
    if (d <= 0 || !(travel > 0))
        return;
    // The cap prevents overshooting: distance 10 with travel 4 gives 0.4 of the way, distance 5
    // with travel 8 gives exactly 1.
    const float t = std::min(travel, d) / d;
    SetMapPosition(mapPosition + (point - mapPosition) * t);
}

// Statuses with no time left are skipped, so an untimed one never expires and RemoveStatus is
// called just once for a timed one that stays listed. The pause is checked again per status
// because RemoveStatus is a subclass hook that may bring one about.
void Creature::UpdateStatuses(float dt)
{
    for (int i = 0; i < statuses.GetCount(); ++i) {
        CreatureStatus& status = statuses[i];
        if (status.timeLeft <= 0 || (level && level->IsScriptPaused()))
            continue;
        status.timeLeft -= dt;
        if (status.timeLeft <= 0)
            RemoveStatus(status.kind, true, false);
    }
}

// ---- The stack

void Creature::FinishCurrentAction()
{
    // Needs a non-empty stack. The copy outlives the removal, and popping before the hook lets
    // OnActionFinished push new steps without losing them.
    const CreatureAction finished = GetCurrentAction();
    actions.RemoveAt(actions.GetCount() - 1);
    // Only a damaged record ends its bottom step; the creature stands still instead.
    if (actions.IsEmpty())
        actions.Add(BottomStep());
    OnActionFinished(finished);
    // Consecutive moves keep their animation time, so the walk does not restart at each waypoint.
    if (!GetCurrentAction().isMove)
        animTime = 0;
    StartNextAction();
}

// Each waypoint carries the template's step code, so OnActionFinished runs once per waypoint, not
// once per path. Nothing is started here; the caller does that with StartNextAction.
bool Creature::QueuePath(const Array<Vector2>& path, const CreatureAction& step)
{
    if (path.IsEmpty())
        return false;
    for (const Vector2& point : path) {
        CreatureAction move = step;
        move.isMove = true;
        move.point = point;
        actions.Add(move);
    }
    return true;
}

void Creature::StartNextAction()
{
    // Moves leave fractional positions, so each new step begins from whole coordinates.
    SetMapPosition(std::round(mapPosition.x), std::round(mapPosition.y));
    if (actions.IsEmpty())
        return;
    const CreatureAction& step = GetCurrentAction();
    if (step.isMove)
        FaceTowards(step.point.x, step.point.y);
    else if (step.stepCode == HiddenStay)
        SetVisible(false);
}

void Creature::OnActionFinished(const CreatureAction& action)
{
    if (action.stepCode == HiddenStay)
        SetVisible(true);
}

// ---- The record

void Creature::Save(GameStateDump& dump, bool basePass)
{
    // The two passes write separate parts: the base pass only the DraggableEntity record, the
    // other only the creature's fields. Load splits them the same way.
    if (basePass) {
        DraggableEntity::Save(dump, true);
        return;
    }
    dump.WriteWString(name);
    dump.WriteInt32(moveSpeed);
    dump.WriteInt32(facing);
    dump.WriteInt32(bodyRotation);
    dump.WriteInt32(animTime);
    dump.WriteInt32(opacity);
    dump.WriteUInt8(mirrored);
    dump.WriteInt32(static_cast<int32_t>(actions.GetCount()));
    for (const CreatureAction& step : actions)
        WriteStep(dump, step);
    dump.WriteInt32(static_cast<int32_t>(statuses.GetCount()));
    for (const CreatureStatus& status : statuses) {
        dump.WriteInt32(status.kind);
        dump.WriteInt32(status.timeLeft);
        dump.WriteUInt8(status.flag);
    }
}

void Creature::Load(GameStateDump& dump, bool basePass)
{
    if (basePass) {
        DraggableEntity::Load(dump, true);
        return;
    }
    // Read whole before anything is applied, so that a damaged record changes nothing.
    const WString newName = dump.ReadWString();
    const float newMoveSpeed = ReadFiniteFloat(dump);
    const float newFacing = ReadFiniteFloat(dump);
    const float newRotation = ReadFiniteFloat(dump);
    const float newAnimTime = ReadFiniteFloat(dump);
    const float newOpacity = ReadFiniteFloat(dump);
    const bool newMirrored = dump.ReadUInt8() != 0;
    Array<CreatureAction> newActions;
    const int32_t stepCount = dump.ReadCount(StepRecordBytes);
    for (int32_t i = 0; i < stepCount; ++i)
        newActions.Add(ReadStep(dump, level));
    Array<CreatureStatus> newStatuses;
    const int32_t statusCount = dump.ReadCount(StatusRecordBytes);
    for (int32_t i = 0; i < statusCount; ++i) {
        CreatureStatus status;
        status.kind = dump.ReadInt32();
        status.timeLeft = ReadFiniteFloat(dump);
        status.flag = dump.ReadUInt8() != 0;
        newStatuses.Add(status);
    }
    // Nothing from here on reads the dump, so a read that throws has left the creature as it was.
    name = newName;
    moveSpeed = newMoveSpeed;
    facing = newFacing;
    bodyRotation = newRotation;
    animTime = newAnimTime;
    opacity = newOpacity;
    mirrored = newMirrored;
    actions = std::move(newActions);
    // An empty saved stack gets the idle step back, because GetCurrentAction indexes the last
    // entry without checking.
    if (actions.IsEmpty())
        actions.Add(BottomStep());
    statuses = std::move(newStatuses);
}
