#include "Game/creatures/Enemy.h"

namespace {

constexpr int EnemyKind = 7;

} // namespace

Enemy::Enemy(int32_t enemyClass, int32_t type, bool canStealLivestock)
    : Creature(EnemyKind, WString(), true), enemyClass(enemyClass), type(type), canStealLivestock(canStealLivestock)
{
}
