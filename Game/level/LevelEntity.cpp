#include "Game/level/LevelEntity.h"

ZV_IMPLEMENT_CLASS(LevelEntity, Widget)

LevelEntity::LevelEntity(int kind) : kind(kind) {}

LevelEntity::~LevelEntity() = default;
