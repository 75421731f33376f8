#pragma once
// A swarm of fireflies wandering about their map position.

#include "Game/level/LevelEntity.h"

class ParticleSwarm : public LevelEntity {
public:
    ParticleSwarm(int count, int radiusX, int radiusY, int speedMin, int speedMax, float lightspeed, float alfa);

    // Joins the level's firefly swarms; leaving takes it out.
    void Register() override;
    void Unregister() override;

    int count = 0;
    int areaWidth = 0;
    int areaHeight = 0;
    float alfa = 0;
    float lightspeed = 0;
    int speedMin = 0;
    int speedMax = 0;
};
