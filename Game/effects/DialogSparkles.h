#pragma once
// The few stars that twinkle over a dialog's artwork. Not a widget: the dialog initialises it
// with a rectangle of its own drawing space, updates it every frame and draws it inside its own
// drawing with its current opacity. Each star waits, then grows, turns and shrinks within 1.5
// seconds somewhere in the rectangle, away from the other stars, and starts again elsewhere.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Rect.h"

#include <cstdint>

class Canvas;

struct DialogSparkle {
    float timer = 10;  // below 0 waiting, 0..1.5 showing, above that due to be placed again
    float x = 0;       // centre
    float y = 0;
    int32_t angle = 0;  // degrees
};

class DialogSparkles {
public:
    static constexpr float ShowTime = 1.5f;
    // Stars closer than this on both axes are too close.
    static constexpr float MinDistance = 20;
    static constexpr int MaxPlacementTries = 501;

    // Empties and refills: count stars, each to be placed in the first update.
    void Init(float x, float y, float width, float height, int count, float minDelay, float maxDelay);
    // Every star is placed anew in the next update.
    void SetArea(float x, float y, float width, float height);
    void Update(float dt);
    // brightness 0..255, as a rule the dialog's opacity; the stars are added to what lies below.
    void Draw(Canvas* canvas, int brightness) const;

    Rect area;
    Array<DialogSparkle> sparkles;
    float minDelay = 0;
    float maxDelay = 0;

private:
    // The wait of star i of n: spread evenly from minDelay (first) to maxDelay (last).
    float WaitOf(int i, int n) const;
    void Place(int i);
};
