/*
 * Lets a swarm of fireflies wander over a rectangle, each heading for a random target and choosing
 * another on arrival. The constructor creates them all and nothing restarts them, so a swarm that
 * is attached again goes on from where it was. Updates stop while the screen is paused, but
 * drawing does not.
 */
#include "Game/hiddenobjects/SwarmHiddenObject.h"

#include "Engine/foundation/MathUtils.h"

ZV_IMPLEMENT_CLASS(SwarmHiddenObject, HiddenObject)

namespace {

constexpr float ArrivalDistance = 1;
constexpr float MoveFactor = 20;

} // namespace

SwarmHiddenObject::SwarmHiddenObject(const HiddenObjectType* type, HiddenObjectScreen* owner, int swarmCount,
                                     int areaW, int areaH, int slowest, int fastest, float lightspeed, float alfa)
    : HiddenObject(type, owner), areaWidth(areaW), areaHeight(areaH), alfa(alfa), lightspeed(lightspeed)
{
    receivesMouse = false;
    // The inherited scene parameters are filled in as well, but the movement reads areaWidth,
    // areaHeight and each particle's own speed.
    count = swarmCount;
    width = areaW;
    height = areaH;
    speedMin = slowest;
    speedMax = fastest;
    for (int i = 0; i < swarmCount; ++i) {
        SwarmParticle particle;
        particle.x = RandomFloat(0, static_cast<float>(areaWidth));
        particle.y = RandomFloat(0, static_cast<float>(areaHeight));
        PickTarget(particle);
        particle.heading = RandomFloat(0, swarm::ExactPi.twoPi);
        particle.frame = RandomInt(5);
        particle.phase = RandomFloat(0, 100);
        // Drawn once and kept, so each firefly holds its own pace between the two limits.
        particle.speed = RandomFloat(static_cast<float>(slowest), static_cast<float>(fastest));
        particles.Add(particle);
    }
}

void SwarmHiddenObject::PickTarget(SwarmParticle& particle) const
{
    particle.targetX = RandomFloat(0, static_cast<float>(areaWidth));
    particle.targetY = RandomFloat(0, static_cast<float>(areaHeight));
}

void SwarmHiddenObject::OnUpdate(float dt)
{
    if (IsOwnerPaused())
        return;
    for (SwarmParticle& particle : particles) {
        // Tested before steering, so a firefly that has arrived turns towards its new target in
        // the same frame.
        if (Distance(Vector2(particle.x, particle.y), Vector2(particle.targetX, particle.targetY)) < ArrivalDistance)
            PickTarget(particle);
        swarm::Steer(particle.x, particle.y, particle.targetX, particle.targetY, particle.heading,
                     particle.wantedHeading, dt * particle.speed, swarm::ExactPi);
        // Turning and flying both grow with the speed, flying by a further factor of 20: speed 2
        // and a dt of 0.05 give Steer 0.1 and Fly 2.
        swarm::Fly(particle.x, particle.y, particle.heading, dt * particle.speed * MoveFactor);
        particle.phase += dt;
    }
}

void SwarmHiddenObject::OnDraw(Canvas& canvas)
{
    swarm::DrawGlows(canvas, particles, lightspeed, alfa);
}
