#pragma once
// The mist at the foot of a waterfall: soft smoke rising from a row of places.

#include "Game/level/LevelEntity.h"

class AmbientParticleEntity : public LevelEntity {
public:
    AmbientParticleEntity(int count, int radiusX, int radiusY, int speedMin, int speedMax, float lightspeed,
                          float alfa);

    int count = 0;
    float rangeX = 0;
    float rangeY = 0;
    int speedMin = 0;
    int speedMax = 0;
    float lightspeed = 0;
    float alfa = 0;
    bool active = true;
};
