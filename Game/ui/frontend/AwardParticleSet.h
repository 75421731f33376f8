#pragma once
// The award pop-up's own particles: a small set that spreads from one point, turning, scaling
// and fading from its start to its end values over each particle's life. The pop-up prepares
// its two sets (the glow rays behind the icon and the stars around it) on every show and starts
// them once the icon has come to rest.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/Vector2.h"

#include <cstdint>

class Bitmap;
class Canvas;

struct AwardParticle {
    float x = 0;  // offset from the set's position
    float y = 0;
    float rotationSpeed = 0;  // degrees per second
    int32_t spin = 1;         // +1 or -1
    float rotation = 0;       // degrees
    float age = 0;
    float alpha = 0;  // 0..255, may pass 255 in the glow
    float speed = 0;
    float startSpeed = 0;
    float startScale = 0;
    float scale = 0;
    Float2 direction;
};

class AwardParticleSet {
public:
    enum class Look {
        // Rays that breathe and flicker; while the pop-up fades their alpha follows it.
        Glow,
        // Stars that twinkle; while the pop-up fades their brightness follows it.
        Stars,
    };

    // Refills the particles from the settings; firstAge is each particle's age to begin with
    // (below 0 it waits, and holds back every later particle until it has passed 0).
    void Prepare(Vector2 at, float firstAge);
    // The first start takes the position; a started set goes on as it is.
    void Start(Vector2 at);
    // clockMs is the application's millisecond clock, which sets the twinkle.
    void Update(float dt, Look look, uint32_t clockMs);
    // popupAlpha 0..1 is the pop-up's opacity.
    void Draw(Canvas& canvas, Look look, float popupAlpha) const;

    float duration = 0;
    float particleLife = 1;
    int32_t count = 0;
    float speed = 0;
    float speedRandom = 0;
    float endSpeed = 0;
    // Pixels per second across the line from the set's position.
    float swirl = 0;
    float rotationSpeed = 0;  // degrees per second
    float startScale = 1;
    float startScaleRandom = 0;
    float endScale = 1;
    float startAlpha = 255;
    float endAlpha = 255;
    Color32 color = Color32::White(255);
    Bitmap* image = nullptr;
    bool started = false;
    Array<AwardParticle> particles;
    Vector2 position;
};
