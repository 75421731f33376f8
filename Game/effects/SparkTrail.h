#pragma once
// The glittering swarm that carries a goal's progress from the map to the goals panel: seventeen
// golden sparks on their own curves, wobbling, spinning and twinkling for 2.5 s. It advances on
// the level's tick list, so it keeps flying behind the pause menu, but is not drawn while the
// level is paused. At the end it takes itself out of the HUD and is deleted later.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/level/TickListener.h"

#include <cstdint>

class Bitmap;
class Goal;

struct SparkTrailParticle {
    float x = 0, y = 0;
    float startX = 0, startY = 0;
    float controlX = 0, controlY = 0;
    float wobbleX = 0, wobbleY = 0;
    float prevX = 0, prevY = 0;
    float wobblePhase = 0;  // radians
    float rotationSpeed = 0;  // degrees per second
    int32_t spin = 1;
    float rotation = 0;  // degrees
    // Moved and drawn while 0 < age < life.
    float life = 0;
    float age = 0;
    float alpha = 0;  // 0..255
    float startScale = 0;
    float scale = 0;
};

struct SparkTrailState {
    float elapsed = 0;
    float duration = 2.5f;
    float particleLife = 2.5f;
    int32_t count = 17;
    float startX = 0, startY = 0, endX = 0, endY = 0;
    float endScale = 0.5f;
    float rotationSpeed = 200;
    float startScale = 0.5f;
    float startScaleRandom = 0;
    float startAlpha = 255;
    float endAlpha = 255;
    Color32 color{181, 144, 51, 255};
    Bitmap* image = nullptr;
    bool started = false;
    bool additive = true;
    Array<SparkTrailParticle> particles;
};

class SparkTrail : public Widget, public TickListener {
    ZV_DECLARE_CLASS(SparkTrail)

public:
    // Idle: not started, no sparks.
    SparkTrail();
    ~SparkTrail() override;

    // The flight in the HUD's coordinates.
    void SetFlight(int x0, int y0, int x1, int y1);
    // The settings and the seventeen sparks.
    void Start();

    void Tick(float dt) override;
    void OnDraw(Canvas& canvas) override;
    // Joins the current level's tick list; leaving the tree leaves it.
    void OnAttached() override;
    void OnDetached() override;

    // Whose icon flies; set and read by the HUD only.
    Goal* goal = nullptr;
    SparkTrailState state;

private:
    void MoveSpark(SparkTrailParticle& spark, float f, float t, float dt) const;
    // Out of the HUD, off its list of flights, and into deferred deletion.
    void Finish();
};
