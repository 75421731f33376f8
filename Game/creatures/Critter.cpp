/*
 * Runs the small animals that decorate a level: they roam an area, rest, and flee from nearby
 * humans or a mouse press. The action queue drives them, and a WanderStep in it is a marker, not a
 * movement: on reaching it, StartNextAction picks a destination and queues the real steps.
 * UpdateAction looks for humans on a timer and lets PlanTask replace the queue with a flight.
 * Picking a destination can take the critter out of its level, so `level` has to be tested again
 * after each call that may do so.
 */
#include "Game/creatures/Critter.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/FormatString.h"
#include "Engine/runtime/resources/Animation.h"
#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int CritterKind = EntityDecor;
constexpr int32_t Rest = 0;
constexpr int32_t Walk = 4;
constexpr int32_t RunAway = 5;
constexpr int32_t WanderStep = 9;
constexpr int DestinationTries = 49;
constexpr int PathTries = 100;
constexpr int FlightTries = 6;
constexpr float FlightDistance = 50.0f;
constexpr float FleeLookAgain = 0.1f;
constexpr float FleeCalm = 0.5f;
constexpr float TwoPi = 6.2831853f;
constexpr int CursorPointer = 3;
constexpr int CursorStandard = 1;

bool NameHas(const DecorDefinition* definition, const char* part)
{
    return definition && definition->name.Find(part) >= 0;
}

CreatureAction Step(int32_t task, int32_t code, float duration)
{
    return CreatureAction(task, nullptr, false, code, duration, 0, false, 0.0f, 0.0f);
}

float ReadFinite(GameStateDump& dump)
{
    const float value = dump.ReadFloat();
    if (!std::isfinite(value))
        throw Exception("Error reading game state dump.");
    return value;
}

}  // namespace

Critter::Critter(const DecorDefinition* definition)
    : Creature(CritterKind, WString(), false), definition(definition)
{
    selectable = false;
    // Gait selects the clips and the way of moving, while species selects sounds, hiding and the
    // rabbit's own speeds. A null definition matches no name and leaves a Walker.
    gait = NameHas(definition, ".Fish.") ? Swimmer
           : (NameHas(definition, ".Rabbit") || NameHas(definition, ".Frog")) ? Hopper
                                                                               : Walker;
    if (NameHas(definition, ".FlyingFish"))
        species = FlyingFish;
    else if (NameHas(definition, ".Rabbit"))
        species = Rabbit;
    else if (NameHas(definition, ".Frog"))
        species = Frog;
    else if (NameHas(definition, ".Lizard"))
        species = Lizard;
    else if (NameHas(definition, ".Crab"))
        species = Crab;
    hiddenTime = Balance::MovingDecorFlyingFishWaitTime.Random();
}

void Critter::Register()
{
    Creature::Register();
    if (!level)
        return;
    level->critters.Add(this);
    // A restore reads the position before the level is there to place it on.
    OnPlaced();
    FindClips();
}

void Critter::Unregister()
{
    Creature::Unregister();
    if (level)
        level->critters.Remove(this);
}

void Critter::FindClips()
{
    const Animation* animation = FindDecorAnimation(definition);
    if (!animation)
        return;
    for (int d = 0; d < 4; ++d) {
        if (gait == Swimmer) {
            // A swimmer has one clip for all four directions; StartNextAction shows left or right
            // by mirroring it.
            walkClips[d] = animation->FindSequence("Default", true);
            idleClips[d] = nullptr;
            continue;
        }
        const bool hops = gait == Hopper;
        walkClips[d] = animation->FindSequence(FormatString(hops ? "Run/%i" : "Walk/%i", d), true);
        idleClips[d] = animation->FindSequence(FormatString(hops ? "Idle_01/%i" : "Idle/%i", d), true);
    }
}

void Critter::OnUpdate(float dt)
{
    Creature::OnUpdate(dt);
    hiddenTime = std::max(0.0f, hiddenTime - dt);
}

void Critter::OnMouseEnter()
{
    if (Screams() && MyGameApp::Instance)
        MyGameApp::Instance->SetCursor(CursorPointer);
}

void Critter::OnMouseLeave()
{
    if (Screams() && MyGameApp::Instance)
        MyGameApp::Instance->SetCursor(CursorStandard);
}

void Critter::OnPress(float x, float y, int button)
{
    Creature::OnPress(x, y, button);
    Sound* scream = species == Rabbit ? SndScreamRabbit
                    : species == Lizard ? SndScreamLizard
                    : species == Frog   ? SndScreamFrog
                                        : nullptr;
    if (scream && MyGameApp::Instance)
        MyGameApp::Instance->PlaySound(scream);
    // A press names no target, so the critter runs in a random direction.
    PlanTask(Flee, nullptr);
}

void Critter::OnPlaced()
{
    if (!level)
        return;
    const Vector2 grid = level->ScreenToGridPoint(mapPosition);
    SetPlacement(grid.x, grid.y, definition ? definition->zorder : 0, 0, 0);
}

// Radii count cells on either side of the centre cell: radius 3 around column 10 gives x 7 and
// width 7, so columns 7 to 13. PickDestination treats the right and bottom edges as exclusive.
void Critter::SetRoamArea(float x, float y, int radiusX, int radiusY)
{
    if (!level)
        return;
    const GridCell* cell = level->GetCellAtScreen(x, y);
    // Radii come from the map as they stand: the rectangle is computed wide.
    roamArea = IntRect(SaturateToInt(static_cast<long long>(cell->x) - radiusX),
                       SaturateToInt(static_cast<long long>(cell->y) - radiusY),
                       SaturateToInt(2LL * radiusX + 1), SaturateToInt(2LL * radiusY + 1));
}

// Differs from Creature::IsFreeCell: even a walkable building is refused, while piles and regions
// above 0 are accepted.
bool Critter::IsCritterCell(const GridCell& cell)
{
    // The out-of-grid cell is forbidden, so it never counts.
    return !cell.building && !cell.forbidden && cell.region != -1;
}

// A positive spread first looks for a spot near the critter; if that fails, or spread is negative,
// a random free cell of the whole area is used. Swimmers take a random point of the area without a
// cell test. The result is meaningless if `level` is null afterwards.
Vector2 Critter::PickDestination(float spread)
{
    if (!level)
        return Vector2();
    const float ax = static_cast<float>(roamArea.x), ay = static_cast<float>(roamArea.y);
    if (gait == Swimmer)
        return level->GridToScreen(ax + RandomFloat(0, static_cast<float>(roamArea.width)),
                                   ay + RandomFloat(0, static_cast<float>(roamArea.height)));
    const long long left = roamArea.x, top = roamArea.y;
    const long long right = left + roamArea.width, bottom = top + roamArea.height;
    if (spread > 0) {
        const Vector2 g = level->ScreenToGridPoint(mapPosition);
        for (int i = 0; i < DestinationTries; ++i) {
            // With a spread of 0.7 the offset is at most 1.4 cells on each axis; the two angles
            // are drawn separately.
            const float gx = g.x + std::sin(RandomFloat(0, 6.28f)) * RandomFloat(0.7f, 2) * spread;
            const float gy = g.y + std::cos(RandomFloat(0, 6.28f)) * RandomFloat(0.7f, 2) * spread;
            const Vector2 p = level->GridToScreen(gx, gy);
            const long long cx = static_cast<long long>(std::trunc(gx)), cy = static_cast<long long>(std::trunc(gy));
            if (cx >= left && cx < right && cy >= top && cy < bottom && IsCritterCell(*level->GetCellAtScreenPoint(p)))
                return p;
        }
    }
    // Only the part of the area inside the grid: a map may give radii far beyond it.
    const int x0 = static_cast<int>(std::max(0LL, left)), y0 = static_cast<int>(std::max(0LL, top));
    const int x1 = static_cast<int>(std::min<long long>(level->GetGridWidth(), right));
    const int y1 = static_cast<int>(std::min<long long>(level->GetGridHeight(), bottom));
    Array<GridCell*> free;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            GridCell* cell = level->GetCell(x, y);
            if (IsCritterCell(*cell))
                free.Add(cell);
        }
    // With nowhere left to stand, the critter removes itself from the level. That clears `level`,
    // which callers test before they use the returned point.
    if (free.IsEmpty()) {
        level->RemoveEntity(this, true);
        return Vector2();
    }
    const GridCell* cell = free[RandomInt(free.GetCount())];
    return level->GridToScreen(static_cast<float>(cell->x) + RandomFloat(0.1f, 0.9f),
                               static_cast<float>(cell->y) + RandomFloat(0.1f, 0.9f));
}

// Moves the critter to a random place in its roam area at once, so SetRoamArea has to come first.
void Critter::StartWandering()
{
    const Vector2 d = PickDestination(-1);
    if (!level)
        return;
    SetMapPosition(d);
    moveSpeed = definition ? definition->speed.Random() : 0.0f;
    actions.Clear();
    actions.Add(Step(Wander, WanderStep, -1));
    StartNextAction();
}

// The recursive call at the end leaves the marker behind. It goes no deeper, because the step to
// run next is then a walk or a rest.
void Critter::StartNextAction()
{
    Creature::StartNextAction();
    if (GetCurrentAction().stepCode != WanderStep)
        return;
    const Vector2 d = PickDestination(gait == Hopper ? 0.7f : -1.0f);
    if (!level)
        return;
    if (gait == Swimmer) {
        mirrored = mapPosition.x < d.x;
        actions.Add(CreatureAction(Wander, nullptr, false, Walk, -1, 0, true, d.x, d.y));
    } else {
        actions.Add(Step(Wander, Rest, RandomFloat(1, 4)));
        QueueWalkTo(d);
        if (!level)
            return;
    }
    StartNextAction();
}

void Critter::QueueWalkTo(Vector2 destination)
{
    Array<Vector2> path;
    bool found = FindPathTo(path, destination.x, destination.y, nullptr);
    for (int attempt = 1; !found && attempt < PathTries; ++attempt) {
        destination = PickDestination(-1);
        if (!level)
            return;
        // A failed search leaves its end point in the path, which would otherwise mix with the
        // next result.
        path.Clear();
        found = FindPathTo(path, destination.x, destination.y, nullptr);
    }
    // After every try failed it only rests, and tries again after the rest.
    if (found)
        QueuePath(path, Step(Wander, Walk, -1));
}

// Lies 50 pixels from the critter, straight away from the threat: at (100, 100) with a threat at
// (106, 108) the distance is 10, the factor 5 and the result (70, 60). A threat on the same spot
// gives no direction, so a random offset is used.
Vector2 Critter::FlightPoint(const Vector2& threat) const
{
    const float e = Distance(mapPosition, threat);
    if (e > 0.0001f)
        return mapPosition + (mapPosition - threat) * (FlightDistance / e);
    return mapPosition + Vector2(RandomFloat(-40, 40), RandomFloat(-40, 40));
}

// Tests only the cell and the path, not the roam area, so a flight can lead out of it. Needs a
// level, which PlanTask has checked.
bool Critter::TryFleeTo(const Vector2& point)
{
    const GridCell& cell = *level->GetCellAtScreenPoint(point);
    if ((cell.building && !cell.building->isWalkable) || cell.forbidden || cell.region == -1)
        return false;
    Array<Vector2> path;
    if (!FindPathTo(path, point.x, point.y, nullptr))
        return false;
    return QueuePath(path, Step(Flee, RunAway, -1));
}

// The flight plan is written back to front: marker first, then the rest, then the escape path,
// which runs first. If no escape is found, the critter rests for 3 to 4 seconds and then wanders.
void Critter::PlanTask(int32_t kind, LevelEntity* target)
{
    if (!level)
        return;
    if (kind == Wander) {
        actions.Clear();
        actions.Add(Step(Wander, WanderStep, -1));
    } else if (kind == Flee) {
        actions.Clear();
        actions.Add(Step(Wander, WanderStep, -1));
        actions.Add(Step(Wander, Rest, RandomFloat(3, 4)));
        auto randomThreat = [this]() -> Vector2 {
            const float angle = RandomFloat(0, TwoPi);
            return Vector2(mapPosition.x + std::cos(angle) * FlightDistance,
                           mapPosition.y + std::sin(angle) * FlightDistance);
        };
        Vector2 flight = FlightPoint(target ? target->GetMapPosition() : randomThreat());
        bool fled = false;
        // The jitter widens from 10 to 35 pixels over the six tries. A real threat keeps the
        // direction fixed; without one, each failure draws a new direction.
        for (int i = 0; i < FlightTries && !fled; ++i) {
            const float jitter = 10.0f + 5.0f * static_cast<float>(i);
            fled = TryFleeTo(flight + Vector2(RandomFloat(-jitter, jitter), RandomFloat(-jitter, jitter)));
            if (!fled && !target)
                flight = FlightPoint(randomThreat());
        }
        // Boxed in on the far side of the threat, it tries random directions instead. The null
        // target keeps this from recursing again.
        if (!fled && target) {
            PlanTask(Flee, nullptr);
            return;
        }
        fleeCheckTimer = FleeCalm;
    }
    StartNextAction();
}

void Critter::UpdateAction(float dt)
{
    Creature::UpdateAction(dt);
    // The base call can start a new action, and with it PickDestination may have removed the
    // critter.
    if (!level)
        return;
    fleeCheckTimer -= dt;
    if (fleeCheckTimer > 0)
        return;
    // Set before the search, so that the longer pause PlanTask sets for a flight is not
    // overwritten.
    fleeCheckTimer = FleeLookAgain;
    const float radius = Balance::MovingDecorDetectionRadius;
    for (LevelEntity* listed : level->humans) {
        auto* human = dynamic_cast<Creature*>(listed);
        // The first human in range counts, not the nearest, and one that is carried or gliding
        // back is ignored. The loop ends after PlanTask because `level` may be gone by then.
        if (human && !human->IsHeld() && Distance(human->GetMapPosition(), mapPosition) <= radius) {
            PlanTask(Flee, human);
            return;
        }
    }
}

// Reaching HideFrame starts a random hidden time. Until OnUpdate has counted it down,
// GetBodyAnimation returns null, which also halts animTime in AdvanceAnimation.
void Critter::OnAnimationFrame(int frame)
{
    if (species == FlyingFish && frame == HideFrame)
        hiddenTime = Balance::MovingDecorFlyingFishWaitTime.Random();
}

float Critter::GetMoveSpeed()
{
    const int32_t code = GetCurrentAction().stepCode;
    const float runAway = Balance::MovingDecorRunAwaySpeedMultiplayer;
    // A missing clip counts as length 0, which leads to the plain speed below and keeps the later
    // division from having a zero divisor.
    const AnimationSequence* hop = walkClips[0];
    const float hopLength = hop ? hop->GetDuration() : 0.0f;
    // Without a hop to shape the speed, a hopper moves at its plain speed.
    if (gait != Hopper || (code != Walk && code != RunAway) || !(hopLength > 0))
        return moveSpeed * (code == RunAway ? runAway : 1.0f);
    const float c = animTime / hopLength;
    const float m = code == RunAway ? (species == Rabbit ? Balance::MovingDecorRunAwaySpeedMultiplayerForRabbit : runAway)
                                    : 1.0f;
    const float k = species == Rabbit ? 3.3f : 2.0f;
    const float f = c < 0.5f ? c / 0.5f : c < 0.8f ? 1.0f - (c - 0.5f) / 0.3f : 1.0f;
    return moveSpeed * m * k * f;
}

float Critter::GetAnimationSpeed()
{
    return GetCurrentAction().stepCode == RunAway ? Balance::MovingDecorRunAwaySpeedMultiplayer : 1.0f;
}

AnimationSequence* Critter::GetBodyAnimation()
{
    if (species == FlyingFish && hiddenTime > 0)
        return nullptr;
    const int d = GetDirection();
    return GetCurrentAction().stepCode == Rest ? idleClips[d] : walkClips[d];
}

void Critter::Save(GameStateDump& dump, bool basePass)
{
    Creature::Save(dump, basePass);
    if (basePass)
        return;
    dump.WriteInt32(roamArea.x);
    dump.WriteInt32(roamArea.y);
    dump.WriteInt32(roamArea.width);
    dump.WriteInt32(roamArea.height);
    dump.WriteInt32(hiddenTime);
}

void Critter::Load(GameStateDump& dump, bool basePass)
{
    Creature::Load(dump, basePass);
    if (basePass)
        return;
    IntRect area;
    area.x = dump.ReadInt32();
    area.y = dump.ReadInt32();
    area.width = dump.ReadInt32();
    area.height = dump.ReadInt32();
    const float hidden = ReadFinite(dump);
    // An area is at least its own cell: a smaller one stands for a negative radius.
    if (area.width < 1 || area.height < 1)
        throw Exception("Error reading game state dump.");
    // Assigned after the size check, so a rejected area never reaches roamArea.
    roamArea = area;
    hiddenTime = hidden;
}
