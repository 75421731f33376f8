#pragma once
// A full-screen fireworks display, complete in itself: every 0.2 to 1 second a burst of 80
// sparks in one bright colour opens at a random point of the 1024 x 768 screen, spreads out for
// a second, easing out, and fades over its second half. Its owner resets, updates and draws it.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"

class Canvas;

struct FireworkSpark {
    float x = 0;
    float y = 0;
    float distance = 0;  // from the burst's centre
    float sine = 0;      // of the spark's direction
    float cosine = 0;
    float maxDistance = 0;  // reached after one second
};

struct FireworkBurst {
    Array<FireworkSpark> sparks{32};
    float x = 0;  // centre
    float y = 0;
    float progress = 0;  // seconds since it opened, 0 to 1
    Color32 color;
};

class Fireworks {
public:
    static constexpr int SparkCount = 80;

    // No burst; the next update opens one at once.
    void Reset();
    void Update(float dt);
    // The sparks' bodies in the burst's colour, then their glows added over them.
    void Draw(Canvas& canvas);

    Array<FireworkBurst> bursts;
    float spawnTimer = 0;

private:
    void OpenBurst();
};
