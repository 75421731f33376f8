#pragma once
// A fire, torch or camp fire on the level map: flames that rise from an area of cells, with their
// smoke and a pulsing light. Its creator places it, adds it to the level and deletes it; a
// stopped effect takes itself out of the level once its last flame has risen.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/Vector2.h"
#include "Game/level/LevelEntity.h"

class Bitmap;
class Canvas;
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

// What a level's fire and a scene's camp fire share: the flame's fade in and out over its rise,
// its colour, the light's flicker and pulse.
namespace flames {

// Sine and cosine of an angle in radians, through the whole-degree table.
float Sin(float radians);
float Cos(float radians);
// 0..1: fades in over the first tenth of the rise and out over the last three tenths.
float Envelope(float phase);
// The flame's orange at the envelope's strength, drawn additively.
Color32 Color(float envelope);
// The light's grey: it pulses between 4/6 and all of the brightness.
int LightGrey(float brightness, float clock, float blinkSpeed);
// The light's clock runs, and at irregular moments jumps: the flicker.
void Flicker(float& clock, float& flareTimer, float dt);
enum class Step { Waiting, Rising, Renewed };
// Sways, rises and spins a flame by one update. One waiting below 0 is left where it is; one
// past its top starts over (the caller gives it its new start point) while the fire emits, and
// is parked at 2 once it does not.
Step Advance(EntityEmitterParticle& flame, float sway, float rise, float dt, bool emitting);
// Up to 0.8 while burning (a fresh start's 1 stays), down to 0 once stopped.
void FadeLight(float& brightness, bool emitting, float dt);
// Cell (column, row) of a sheet of 4 x 2 cells.
void DrawCell(Canvas& canvas, Bitmap* sheet, const EntityEmitterParticle& flame, const Vector2& at, float size,
              Color32 color);

}  // namespace flames

class AttachedEmitter : public LevelEntity {
public:
    // Flames beyond this are not made, whatever the balance asks.
    static constexpr int MaxFlames = 1000;

    // width and height in cells; kind 0..6 (0 a burning building, 1 a camp fire, 2 the menu's
    // camp fire, 3 a torch, 4 the cauldron's fire, 5 an enemy's torch, 6 a burning tree).
    AttachedEmitter(float width, float height, int kind, LevelScreen* level);

    // Starts the flames, places the entity on the grid and brings the flames to their places.
    void Register() override;
    void OnPlaced() override;
    void OnUpdate(float dt) override;
    void DrawBody(Canvas& canvas) override;

    // New flames no longer replace finished ones.
    void Stop() { emitting = false; }
    bool IsEmitting() const { return emitting; }
    // Every flame waits one more cycle and the light goes dark: a fire starting again.
    void ExpireParticles();
    // Every flame gets a new start point; those already rising jump there.
    void PlaceParticles();

    // The flames of kind 0 for an area of width x height cells; 0 for no area, at most MaxFlames.
    static int BuildingFlameCount(float width, float height, float factor1, float factor2);

    bool emitting = true;
    float width = 0;
    float height = 0;
    float riseHeight = 0;
    float cellX = 0;
    float cellY = 0;
    int effectKind = 0;
    // When its x is above 0, new flames start at this map point instead of the area.
    Vector2 sourcePoint;
    Array<EntityEmitterParticle> particles;
    float clock = 0;
    float flareTimer = 0.1f;
    float brightness = 0;
    Vector2 glowPoint;
    float maxParticles1 = 0;
    float maxParticles2 = 0;
    float riseSpeed = 0;
    float swayAmplitude = 0;
    float swaySpeed = 0;
    float startZoom = 1;
    float endZoom = 1;
    float lightScale = 1;
    float lightBlinkSpeed = 3;

private:
    void PlaceFlame(EntityEmitterParticle& flame);
    void MoveFlame(EntityEmitterParticle& flame) const;
    bool AllFlamesFinished() const;
    // The drawing's vertical offset of the kind.
    float DrawOffset() const;
    void DrawHighlight(Canvas& canvas) const;
    void DrawSmoke(Canvas& canvas, float oy) const;
    void DrawFlames(Canvas& canvas, float oy) const;
    void DrawLight(Canvas& canvas, float oy) const;
};
