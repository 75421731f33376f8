/*
 * Creates a farm animal and keeps the level's livestock list in step with its registration,
 * entering it once even if it registers twice.
 */
#include "Game/creatures/Livestock.h"

#include "Game/level/LevelScreen.h"

Livestock::Livestock(const WString& name, int32_t species, Building* farm)
    : Creature(EntityFarmAnimal, name, false), species(species), farm(farm)
{
}

void Livestock::Register()
{
    Creature::Register();
    if (level && !level->livestock.Contains(this))
        level->livestock.Add(this);
}

void Livestock::Unregister()
{
    Creature::Unregister();
    if (level)
        level->livestock.Remove(this);
}
