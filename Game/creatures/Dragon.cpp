/*
 * Adds the dragon to its level's list once, however often it registers, and removes it again when
 * it leaves.
 */
#include "Game/creatures/Dragon.h"

#include "Game/level/LevelScreen.h"

Dragon::Dragon(Building* nest) : Creature(EntityDragon, WString(), false), nest(nest) {}

void Dragon::Register()
{
    Creature::Register();
    if (level && !level->dragons.Contains(this))
        level->dragons.Add(this);
}

void Dragon::Unregister()
{
    Creature::Unregister();
    if (level)
        level->dragons.Remove(this);
}
