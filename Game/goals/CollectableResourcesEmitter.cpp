/*
 * Drops random amounts of one resource on a map cell on a timer. Register finds the cell and
 * starts the countdown, OnUpdate runs it down, Emit adds to the pile there or creates one, and
 * NextCountdown draws the following wait or stops the timer. Emit does nothing until both level
 * and cell are set. While a save is being restored, Register leaves the timer alone.
 */
#include "Game/goals/CollectableResourcesEmitter.h"

#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/MathUtils.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/ResourceSet.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int EmitStep = 5;

bool HasPeriod(const IntRange& period)
{
    return period.min > 0 && period.max > 0;
}

// min plus a whole number from 0 to max - min, in wide arithmetic: a saved range may hold any
// two numbers.
int64_t DrawFrom(const IntRange& range)
{
    // Both ends are included, hence the + 1: a range of 10 to 20 has a span of 11, so 0 to 10 is
    // added to 10. The cap keeps the span within the int handed to RandomInt.
    const int64_t span = static_cast<int64_t>(range.max) - range.min + 1;
    const int n = span > INT32_MAX ? INT32_MAX : static_cast<int>(span);
    return range.min + static_cast<int64_t>(RandomInt(n));
}

}  // namespace

CollectableResourcesEmitter::CollectableResourcesEmitter() : LevelEntity(EntityCollectableEmitter)
{
    // Nothing of it is shown, so nothing of it is clicked.
    receivesMouse = false;
}

void CollectableResourcesEmitter::NextCountdown()
{
    if (!HasPeriod(period)) {
        stopped = true;
        return;
    }
    countdown = static_cast<float>(DrawFrom(period));
}

void CollectableResourcesEmitter::Register()
{
    LevelEntity::Register();
    if (!level)
        return;
    cell = level->GetCellAtScreenPoint(GetMapPosition());
    if (!restoring) {
        countdown = static_cast<float>(delay);
        stopped = false;
        // With needActivate set and no delay, the countdown stays at or below 0, so the first
        // emission comes with the first update that OnUpdate lets through after activation.
        if (countdown <= 0 && !needActivate) {
            Emit();
            NextCountdown();
        }
    }
    level->collectableEmitters.push_back(this);
}

void CollectableResourcesEmitter::Unregister()
{
    if (level)
        level->collectableEmitters.remove(this);
    LevelEntity::Unregister();
}

void CollectableResourcesEmitter::Emit()
{
    if (resourceType < 0 || resourceType > 4 || !level || !cell)
        return;
    const int64_t drawn = DrawFrom(count);
    if (drawn < 1)
        return;
    // 12 becomes (12 + 4) / 5 * 5 = 15, and 15 stays 15. The cap below is the largest multiple of
    // 5 an int holds, so the result still fits after rounding up.
    const int64_t rounded = (drawn + EmitStep - 1) / EmitStep * EmitStep;
    const ResourceSet added(resourceType, static_cast<int>(std::min<int64_t>(rounded, INT32_MAX / EmitStep * EmitStep)));
    if (CollectableResources* pile = CollectableResources::FirstOnCell(cell)) {
        pile->AddResources(added);
        return;
    }
    auto* pile = new CollectableResources(cell, nullptr);
    pile->AddResources(added);
    pile->SetMapPosition(GetMapPosition());
    level->AddEntity(pile);
}

void CollectableResourcesEmitter::OnUpdate(float dt)
{
    LevelEntity::OnUpdate(dt);
    if (needActivate || !level || level->IsWaitingForFirstClick() || level->IsScriptPaused())
        return;
    if (!stopped) {
        countdown -= dt;
        // One emission at most per update, and the overshoot is dropped: with 1 left and a dt of
        // 3, Emit runs once and a full new wait is drawn.
        if (countdown <= 0) {
            Emit();
            NextCountdown();
        }
    } else if (HasPeriod(period)) {
        // A stopped emitter whose period has since gained positive bounds resumes with a fresh
        // wait, not with an emission.
        countdown = static_cast<float>(DrawFrom(period));
        stopped = false;
    }
}

void CollectableResourcesEmitter::Save(GameStateDump& dump, bool basePass)
{
    if (basePass) {
        LevelEntity::Save(dump, true);
        return;
    }
    dump.WriteUInt8(needActivate);
    dump.WriteInt32(count.min);
    dump.WriteInt32(count.max);
    dump.WriteInt32(period.min);
    dump.WriteInt32(period.max);
    dump.WriteInt32(delay);
    dump.WriteInt32(countdown);
    dump.WriteUInt8(stopped);
    dump.WriteInt32(resourceType);
    dump.WriteInt32(static_cast<int32_t>(cell ? cell->x : 0));
    dump.WriteInt32(static_cast<int32_t>(cell ? cell->y : 0));
}

void CollectableResourcesEmitter::Load(GameStateDump& dump, bool basePass)
{
    if (basePass) {
        LevelEntity::Load(dump, true);
        restoring = true;
        return;
    }
    restoring = false;
    LevelEntity::Load(dump, false);
    needActivate = dump.ReadUInt8() != 0;
    count.min = dump.ReadInt32();
    count.max = dump.ReadInt32();
    period.min = dump.ReadInt32();
    period.max = dump.ReadInt32();
    delay = dump.ReadInt32();
    countdown = dump.ReadFloat();
    stopped = dump.ReadUInt8() != 0;
    resourceType = dump.ReadInt32();
    const int32_t column = dump.ReadInt32();
    const int32_t row = dump.ReadInt32();
    cell = level ? level->GetCell(column, row) : nullptr;
}
