#include "Game/creatures/FlyingDecor.h"

#include "Game/effects/decor/DecorDefinition.h"
#include "Game/level/LevelScreen.h"

namespace {

constexpr int FlyingDecorKind = EntityDecor;

}  // namespace

FlyingDecor::FlyingDecor(const DecorDefinition* definition)
    : Creature(FlyingDecorKind, WString(), false), definition(definition)
{
    selectable = false;
    receivesMouse = false;
    if (definition && definition->name.Find("CloudSplay") >= 0)
        variant = 3;
    else if (definition && definition->name.Find("Cloud") >= 0)
        variant = 2;
}

void FlyingDecor::Register()
{
    Creature::Register();
    if (level)
        level->flyingDecor.Add(this);
}

void FlyingDecor::Unregister()
{
    Creature::Unregister();
    if (level)
        level->flyingDecor.Remove(this);
}
