#pragma once
// A flock of butterflies over a patch of the level: from a map's decor, or the Idol's own flock.
// So far it keeps what it was made with and joins the level's butterfly list; the flight and
// the drawing come with the rest of the ambient decor.

#include "Game/level/LevelEntity.h"

struct DecorDefinition;

class ButterflySwarm : public LevelEntity {
public:
    // radiusX and radiusY are the patch's size (the swarm keeps their halves); lightSpeed and
    // alpha come from the definition and do not change a butterfly.
    ButterflySwarm(int count, int radiusX, int radiusY, int speedMin, int speedMax, const DecorDefinition* definition,
                   float lightSpeed, float alpha);

    // Into and out of the level's butterfly list in place of its tick list.
    void Register() override;
    void Unregister() override;
    // Sorts after the other objects of draw layer 0.
    void OnPlaced() override;

    int count = 0;
    int halfWidth = 0;
    int halfHeight = 0;
    int speedMin = 0;
    int speedMax = 0;
    const DecorDefinition* definition = nullptr;
    float lightSpeed = 0;
    float alpha = 0;
    float rotation = 0;
    float scale = 1;
    // A building made it and makes it again; the level dump keeps only this flag for it.
    bool madeByBuilding = false;
    bool savedWithLevel = true;
};
