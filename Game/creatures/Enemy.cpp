/*
 * Keeps a raider in its level's list of enemies from registration to unregistration; a second
 * registration finds it there and adds no duplicate.
 */
#include "Game/creatures/Enemy.h"

#include "Game/level/LevelScreen.h"

Enemy::Enemy(int32_t enemyClass, int32_t type, bool canStealLivestock)
    : Creature(EntityEnemy, WString(), true), enemyClass(enemyClass), type(type), canStealLivestock(canStealLivestock)
{
}

void Enemy::Register()
{
    Creature::Register();
    if (level && !level->enemies.Contains(this))
        level->enemies.Add(this);
}

void Enemy::Unregister()
{
    Creature::Unregister();
    if (level)
        level->enemies.Remove(this);
}
