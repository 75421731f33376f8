#pragma once
// The game's general particle effect: one burst of sprites of a built-in preset kind (0..16),
// moved, turned, scaled and faded over their life, optionally leaving fading trail points and
// repeating the burst, until it stops by itself.
//
// The user makes it with a kind and an optional owner, adds it as a child of any widget, places
// it and calls Start. It moves only through the tick list of the level current when it is
// attached, so it animates while a level exists, paused or not; its widget update does nothing.
// The user detaches it before deleting it, and polls IsActive to learn that the last burst is
// over. Setters work only on a started emitter.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/level/TickListener.h"

#include <cstdint>

class AnimationSequence;
class Bitmap;
class LevelEntity;

struct EmitterParticle {
    float x = 0;  // y grows downward
    float y = 0;
    float rotationSpeed = 0;  // degrees per second
    int32_t spin = 1;         // +1 or -1
    float angle = 0;          // emission angle in degrees
    float rotation = 0;       // degrees
    // Visible while 0 < age < life; a negative age holds the particle back.
    float life = 0;
    float age = 0;
    float alpha = 0;  // 0..255
    float speed = 0;
    float startSpeed = 0;
    float spawnPointX = 0;  // where it started and restarts
    float spawnPointY = 0;
    float startScale = 0;
    float scale = 0;
    Float2 direction;  // unit vector, y upward
    Float2 acceleration;
    Color32 color;
};

struct ParticleTrailPoint {
    float x = 0;
    float y = 0;
    float rotation = 0;
    float alpha = 0;
    float size = 0;  // scale
    float lifeLeft = 0;
    Float2 direction;
};

// The emitter's settings and its particles. Times in seconds, distances in pixels of the
// emitter's drawing space, angles in degrees, alphas 0..255.
struct ParticleSet {
    float elapsed = 0;  // into the burst; negative while it waits to begin
    float duration = 0;
    float particleLife = 0;
    int32_t count = 0;
    // Particles start at spawnX + RandomFloat(0, spawnWidth), spawnY + RandomFloat(0, spawnHeight).
    float spawnX = 0;
    float spawnY = 0;
    float spawnWidth = 0;
    float spawnHeight = 0;
    float speed = 0;
    float speedRandom = 0;
    float midSpeed = 0;  // 0: none
    float midSpeedUntil = 0;
    float endSpeed = 0;
    float turnRate = 0;  // radians per second
    float swirl = 0;     // pixels per second across the line from the origin
    float rotationSpeed = 0;
    float startScale = 0;
    float startScaleRandom = 0;
    float endScale = 0;
    float startAlpha = 0;
    float endAlpha = 0;
    float midAlphaAt = 0;  // fraction of life
    float midAlpha = 0;    // 0: none
    Color32 color;
    float brightnessJitter = 0;
    Bitmap* image = nullptr;  // not owned
    bool started = false;
    bool respawn = false;
    bool additive = false;
    Array<EmitterParticle> particles{32};
    Float2 acceleration;  // y upward, per second
};

class ParticleEmitter : public Widget, public TickListener {
public:
    // Kind 3 needs an owner; the other kinds take one to emit from its position.
    ParticleEmitter(int kind, LevelEntity* owner);
    ~ParticleEmitter() override;

    // (Re)starts a burst of the kind at once.
    void Start();
    // A count above 50 repeats without end; otherwise that many bursts follow the current one,
    // each after a pause of RandomFloat(interval / 2, interval).
    void SetRepeat(int count, float interval);
    // The colour of the trail points and of the firework flash.
    void SetColor(Color32 color);
    // A negative value delays the current burst.
    void SetElapsed(float seconds);
    bool IsActive() const { return set.started; }

    void Tick(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override;

    LevelEntity* owner;  // not owned; may be null
    const int32_t kind;
    ParticleSet set;
    float twinkle = 0;  // frequency of the opacity flicker; 0 none
    int32_t repeatCount = 0;  // bursts still to run after the current one
    float repeatInterval = 0;
    bool waiting = false;  // in the pause before a burst: nothing moves or shows
    float spawnRadius = 0;
    Array<ParticleTrailPoint> trail{32};
    float trailLife = 0;  // 0: no trail
    float trailInterval = 0.09f;
    float trailTimer = 0;
    AnimationSequence* flashSequence = nullptr;  // not owned
    int32_t fireworkStyle = 0;                   // 0 none, 1 kind 16, 2 kind 4

private:
    void ApplyPreset();
    void SpawnParticles();
    void PlaceParticles();
    void PlaceSmile(EmitterParticle& particle) const;
    void EndBurst();
    void NewFireworkBurst();
    void MoveParticle(EmitterParticle& particle, int index, float dt, float burstFraction);
    void TrailPointsTick(float dt);
    void DrawSprite(Canvas& canvas, float x, float y, float scale, float rotation, Color32 color,
                    float alpha) const;
    void DrawFlash(Canvas& canvas) const;
};
