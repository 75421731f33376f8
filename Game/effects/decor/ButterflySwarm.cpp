#include "Game/effects/decor/ButterflySwarm.h"

#include "Game/level/LevelScreen.h"

ButterflySwarm::ButterflySwarm(int count, int radiusX, int radiusY, int speedMin, int speedMax,
                               const DecorDefinition* definition, float lightSpeed, float alpha)
    : LevelEntity(EntityButterflySwarm),
      count(count),
      halfWidth(radiusX / 2),
      halfHeight(radiusY / 2),
      speedMin(speedMin),
      speedMax(speedMax),
      definition(definition),
      lightSpeed(lightSpeed),
      alpha(alpha)
{
    SetInteractive(false);
}

void ButterflySwarm::Register()
{
    if (!level)
        return;
    if (!level->butterflySwarms.Contains(this))
        level->butterflySwarms.Add(this);
    OnPlaced();
}

void ButterflySwarm::Unregister()
{
    if (level)
        level->butterflySwarms.Remove(this);
    UnlinkFromLayer();
}

void ButterflySwarm::OnPlaced()
{
    if (!level)
        return;
    SetPlacement(static_cast<float>(level->GetGridWidth() - 1), static_cast<float>(level->GetGridHeight() - 1), 0, 0,
                 0);
}
