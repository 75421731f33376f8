#pragma once
// One sea wave, or one wave breaking on the shore, of a level map.

#include "Game/level/LevelEntity.h"

class WaveEntity : public LevelEntity {
public:
    // coast: 0 sea wave, 1 coast wave.
    WaveEntity(float rotation, int coast);

    // Joins the level's waves; leaving takes it out.
    void Register() override;
    void Unregister() override;

    float rotation = 0;  // degrees
    int coast = 0;
    float time = 0;  // within its 4-second cycle
};
