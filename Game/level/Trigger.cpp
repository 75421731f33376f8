/*
 * Turns level events into a lasting flag. Each family's handler passes its event to a shared
 * matcher, which compares the code and, where there is a filter, a name, then sets the flag.
 * Nothing here clears it except loading a saved state. Ids come from one shared counter, which
 * loading can only raise, so triggers made later do not reuse a loaded id.
 */
#include "Game/level/Trigger.h"

#include "Engine/foundation/GameStateDump.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/Enemy.h"
#include "Game/creatures/Human.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelEntity.h"

#include <climits>

int32_t Trigger::nextId = 0;

Trigger::Trigger(int32_t code, const String& nameFilter) : code(code), nameFilter(nameFilter)
{
    id = nextId;
    // A counter raised to the top by a loaded id stays there rather than wrapping to negative
    // ids, which would name no trigger.
    if (nextId < INT32_MAX)
        ++nextId;
}

void Trigger::Save(GameStateDump& dump) const
{
    dump.WriteUInt8(fired ? 1 : 0);
    dump.WriteInt32(id);
}

void Trigger::Load(GameStateDump& dump)
{
    // Both values are read before either is stored, so a read error on the second cannot leave a
    // half-loaded trigger.
    const bool readFired = dump.ReadUInt8() != 0;
    const int32_t readId = dump.ReadInt32();
    fired = readFired;
    id = readId;
    // With the counter at 3, a loaded id of 7 moves it to 8, while a loaded id of 2 leaves it at
    // 3.
    if (nextId <= readId)
        nextId = readId < INT32_MAX ? readId + 1 : INT32_MAX;
}

void Trigger::MatchEntityEvent(int32_t eventCode, const LevelEntity* object)
{
    if (eventCode != code)
        return;
    // A null object can satisfy an empty filter but not a named one.
    if (nameFilter.IsEmpty() || (object && nameFilter.CompareNoCase(object->name) == 0))
        fired = true;
}

void Trigger::MatchGoalEvent(int32_t eventCode, const Goal* goal)
{
    if (eventCode != code)
        return;
    if (nameFilter.IsEmpty() || (goal && nameFilter.CompareNoCase(goal->id) == 0))
        fired = true;
}

void LevelTrigger::OnLevelEvent(int32_t eventCode)
{
    if (eventCode == code)
        fired = true;
}

void EntityTrigger::OnEntityEvent(int32_t eventCode, LevelEntity* entity)
{
    MatchEntityEvent(eventCode, entity);
}

void ConstructionTrigger::OnConstructionEvent(int32_t eventCode, Building* building)
{
    MatchEntityEvent(eventCode, building);
}

void HumanTrigger::OnHumanEvent(int32_t eventCode, Human* human)
{
    MatchEntityEvent(eventCode, human);
}

void EnemyTrigger::OnEnemyEvent(int32_t eventCode, Enemy* enemy)
{
    MatchEntityEvent(eventCode, enemy);
}

void ItemTrigger::OnItemEvent(int32_t eventCode, CollectableResources* pile)
{
    MatchEntityEvent(eventCode, pile);
}

void GoalTrigger::OnGoalEvent(int32_t eventCode, Goal* goal)
{
    MatchGoalEvent(eventCode, goal);
}

TriggerArray::~TriggerArray()
{
    for (Trigger* trigger : *this)
        delete trigger;
}
