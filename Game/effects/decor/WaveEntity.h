#pragma once
// One sea wave, or one wave breaking on the shore, of a level map: a single image that swells,
// slides and fades in a 4-second cycle. The global map's coast draws the same wave.

#include "Engine/foundation/Rect.h"
#include "Game/level/LevelEntity.h"

// Where a wave image of that size is drawn at a moment of its cycle, about its point, and how
// strongly.
struct WaveGeometry {
    Rect destination;
    float alpha = 0;  // 0..1
};

// coast: 0 sea wave, 1 coast wave; time in seconds, any value.
WaveGeometry ComputeWaveGeometry(float imageWidth, float imageHeight, float time, int coast);

class WaveEntity : public LevelEntity {
public:
    static constexpr float Cycle = 4.0f;

    // coast: 0 sea wave, 1 coast wave.
    WaveEntity(float rotation, int coast);

    // Joins the level's waves instead of its tick list; leaving takes it out.
    void Register() override;
    void Unregister() override;
    // Under everything else, at the grid point of its map position.
    void OnPlaced() override;
    void OnUpdate(float dt) override;
    void DrawBody(Canvas& canvas) override;

    float rotation = 0;  // degrees
    int coast = 0;
    float time = 0;  // within its 4-second cycle
};
