#include "Game/effects/decor/DecorEntity.h"

#include "Game/effects/decor/DecorDefinition.h"
#include "Game/level/LevelScreen.h"

// Its images, fades and lights come with the decor's drawing; until then it is not drawn.
DecorEntity::DecorEntity(const DecorDefinition* definition) : LevelEntity(EntityDecor), definition(definition)
{
    receivesMouse = false;
}

void DecorEntity::Register()
{
    LevelEntity::Register();
    if (level)
        level->decorEntities.Add(this);
}

void DecorEntity::Unregister()
{
    LevelEntity::Unregister();
    if (level)
        level->decorEntities.Remove(this);
}
