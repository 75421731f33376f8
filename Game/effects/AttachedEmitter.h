#pragma once
// A fire, torch or camp fire on the level map: flames that rise from an area of cells, with their
// smoke and a pulsing light. Its creator places it, adds it to the level and deletes it; a
// stopped effect takes itself out of the level once its last flame has risen.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Vector2.h"
#include "Game/level/LevelEntity.h"

class LevelScreen;

// One flame; zero-filled when made.
struct EntityEmitterParticle {
    float swayPhase = 0;
    // Visible while 0..1; waits below 0, finished above 1.
    float phase = 0;
    float x = 0;
    float y = 0;
    float gridX = 0;
    float gridY = 0;
    float baseX = 0;
    float baseY = 0;
    float rotation = 0;
    int column = 0;
    int row = 0;
};

class AttachedEmitter : public LevelEntity {
public:
    // width and height in cells; kind 0..6 (0 a burning building, 3 a torch, 4 the cauldron's
    // fire, 6 a burning tree).
    AttachedEmitter(float width, float height, int kind, LevelScreen* level);

    // Starts the flames and places the entity on the grid.
    void Register() override;
    void OnPlaced() override;

    // New flames no longer replace finished ones.
    void Stop() { emitting = false; }
    bool IsEmitting() const { return emitting; }
    // Every flame waits one more cycle and the light goes dark: a fire starting again.
    void ExpireParticles();

    bool emitting = true;
    float width = 0;
    float height = 0;
    float riseHeight = 0;
    float cellX = 0;
    float cellY = 0;
    int effectKind = 0;
    Vector2 sourcePoint;
    Array<EntityEmitterParticle> particles;
    float clock = 0;
    float flareTimer = 0.1f;
    float brightness = 0;
    Vector2 glowPoint;
};
