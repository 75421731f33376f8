#include "Game/creatures/Creature.h"

#include "Game/level/LevelScreen.h"

namespace {

// Creatures form the input group that the input filter can hold back.
constexpr int32_t CreatureInputGroup = 1;

} // namespace

CreatureAction::CreatureAction(int32_t taskKind, Building* target, bool workAtTarget, int32_t stepCode, float duration,
                               int32_t group, bool isMove, float x, float y)
    : stepCode(stepCode), duration(duration), taskKind(taskKind), target(target), workAtTarget(workAtTarget),
      isMove(isMove), point(x, y), group(group)
{
}

Creature::Creature(int kind, const WString& name, bool draggable)
    : DraggableEntity(kind), name(name), draggable(draggable)
{
    inputGroup = CreatureInputGroup;
    // The bottom step: idle for ever, so a creature with nothing to do stands still.
    actions.Add(CreatureAction(0, nullptr, false, 0, -1.0f, 0, false, 0.0f, 0.0f));
}

void Creature::Register()
{
    DraggableEntity::Register();
    if (level)
        level->creatures.Add(this);
}

void Creature::Unregister()
{
    DraggableEntity::Unregister();
    if (level)
        level->creatures.Remove(this);
}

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
