#pragma once
// The mist at the foot of a waterfall: a row of soft smoke sprites that rise slowly, grow, fade
// in and out, turn, and start again from their place below, for as long as the level runs. It
// has no list of its own in the level and is not stored with it.

#include "Game/effects/decor/ParticleCloud.h"
#include "Game/level/LevelEntity.h"

class Bitmap;

class AmbientParticleEntity : public LevelEntity {
public:
    // The speeds and the two floats change nothing: every sprite rises at 1 to 5 pixels a second.
    AmbientParticleEntity(int count, int radiusX, int radiusY, int speedMin, int speedMax, float lightspeed,
                          float alfa);

    void OnUpdate(float dt) override;
    void DrawBody(Canvas& canvas) override;

    ParticleCloud cloud;
    Bitmap* image = nullptr;
};
