#pragma once
// A swarm of fireflies wandering about their map position: each glows and blinks, steers toward
// a point of the swarm's area and, when the pointer comes close, scatters to a point around it.
// The steering and the glow serve the butterflies and a scene's fireflies too.

#include "Engine/foundation/Array.h"
#include "Game/level/LevelEntity.h"

class Canvas;

struct SwarmParticle {
    float x = 0;  // relative to the swarm's widget
    float y = 0;
    float heading = 0;  // radians
    float targetX = 0;
    float targetY = 0;
    float wantedHeading = 0;
    int frame = 0;  // 0..4 of the glow strip
    float phase = 0;  // seconds
    float unused = 0;
    float speed = 0;
};

namespace swarm {

// The value of pi a flight's steering works with: the level's insects use 3.14.
struct SteeringPi {
    float pi;
    float twoPi;
    float halfPi;
};
inline constexpr SteeringPi LevelPi{3.14f, 6.28f, 1.57f};
inline constexpr SteeringPi ExactPi{3.14159265f, 6.28318531f, 1.57079633f};

// The heading from the point toward its target, snapping the heading itself to straight down
// the screen when the wanted one lies within 0.2 of it; then the heading turns toward the
// wanted one by at most turn.
void Steer(float x, float y, float targetX, float targetY, float& heading, float& wantedHeading, float turn,
           const SteeringPi& pi);
// Moves the point distance pixels along the heading (y upward), through the whole-degree table.
void Fly(float& x, float& y, float heading, float distance);
// The glowing insects, each a frame of the 22 x 22 strip in grey of its blink, additively.
void DrawGlows(Canvas& canvas, const Array<SwarmParticle>& particles, float lightspeed, float alfa);

}  // namespace swarm

class ParticleSwarm : public LevelEntity {
public:
    // The pointer scatters an insect closer than this.
    static constexpr float FleeDistance = 25;

    ParticleSwarm(int count, int radiusX, int radiusY, int speedMin, int speedMax, float lightspeed, float alfa);

    // Joins the level's firefly swarms instead of its tick list; leaving takes it out.
    void Register() override;
    void Unregister() override;
    // Sorts after the other objects of draw layer 0.
    void OnPlaced() override;
    void OnUpdate(float dt) override;
    void DrawBody(Canvas& canvas) override;

    int count = 0;
    int areaWidth = 0;
    int areaHeight = 0;
    float alfa = 0;
    float lightspeed = 0;
    int speedMin = 0;
    int speedMax = 0;
    Array<SwarmParticle> particles;

private:
    void PickTarget(SwarmParticle& particle) const;
};
