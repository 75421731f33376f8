#include "Game/effects/decor/AmbientParticleEntity.h"

// The smoke comes with the mist's drawing; until then it holds its values only. It has no list
// of its own in the level and is not stored with it.
AmbientParticleEntity::AmbientParticleEntity(int count, int radiusX, int radiusY, int speedMin, int speedMax,
                                             float lightspeed, float alfa)
    : LevelEntity(EntityAmbientParticles),
      count(count),
      rangeX(static_cast<float>(radiusX)),
      rangeY(static_cast<float>(radiusY)),
      speedMin(speedMin),
      speedMax(speedMax),
      lightspeed(lightspeed),
      alfa(alfa)
{
    receivesMouse = false;
}
