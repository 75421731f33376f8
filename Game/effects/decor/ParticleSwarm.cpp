#include "Game/effects/decor/ParticleSwarm.h"

#include "Game/level/LevelScreen.h"

// The fireflies themselves come with the swarm's flight; until then it holds its values only.
ParticleSwarm::ParticleSwarm(int count, int radiusX, int radiusY, int speedMin, int speedMax, float lightspeed,
                             float alfa)
    : LevelEntity(EntityParticleSwarm),
      count(count),
      areaWidth(radiusX),
      areaHeight(radiusY),
      alfa(alfa),
      lightspeed(lightspeed),
      speedMin(speedMin),
      speedMax(speedMax)
{
    receivesMouse = false;
}

void ParticleSwarm::Register()
{
    LevelEntity::Register();
    if (level)
        level->fireflySwarms.Add(this);
}

void ParticleSwarm::Unregister()
{
    LevelEntity::Unregister();
    if (level)
        level->fireflySwarms.Remove(this);
}
