#include "Game/creatures/EnemyEmitter.h"

#include "Game/level/LevelScreen.h"

namespace {

constexpr int EnemyEmitterKind = 8;

} // namespace

EnemyEmitter::EnemyEmitter() : LevelEntity(EnemyEmitterKind)
{
    // Nothing of it is shown, so nothing of it is clicked.
    receivesMouse = false;
}

void EnemyEmitter::Register()
{
    LevelEntity::Register();
    if (level)
        level->enemyEmitters.Add(this);
}

void EnemyEmitter::Unregister()
{
    LevelEntity::Unregister();
    if (level)
        level->enemyEmitters.Remove(this);
}
