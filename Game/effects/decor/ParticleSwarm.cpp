/*
 * Moves a swarm of glowing insects inside an area and draws them as blinking sprites. The
 * constructor scatters the particles, and OnUpdate then picks targets, turns each particle with
 * swarm::Steer, moves it with swarm::Fly and advances its blink phase. DrawBody hands the same
 * particles to swarm::DrawGlows. Positions and targets are relative to the widget, so the pointer
 * is converted before it is compared with them.
 */
#include "Game/effects/decor/ParticleSwarm.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/level/LevelScreen.h"

#include <cmath>

namespace {

constexpr float RadiansToDegrees = 57.2958f;
constexpr float GlowSize = 22;
// A swarm's speeds are given in fiftieths.
constexpr float SpeedDivisor = 50;
constexpr float TurnFactor = 0.07f * 70;
constexpr float MoveFactor = 70;
constexpr float ArrivalDistance = 10;
constexpr float SlowDownDistance = 120;

}  // namespace

namespace swarm {

// Headings are radians, 0 to the right, and Fly lowers y for a positive sine. For a point at (0,
// 0) with its target at (10, -10), the arctangent gives pi/4, and the two additions of pi make it
// 2 pi + pi/4, the same direction. Wanted headings can therefore exceed a full circle.
void Steer(float x, float y, float targetX, float targetY, float& heading, float& wantedHeading, float turn,
           const SteeringPi& pi)
{
    const float dx = x - targetX, dy = y - targetY;
    if (dx != 0)
        wantedHeading = -std::atan(dy / dx) + (dx < 0 ? pi.pi : 0.0f);
    else
        wantedHeading = y > 0 ? -pi.halfPi : pi.halfPi;
    wantedHeading += pi.pi;
    if (wantedHeading < 0)
        wantedHeading += pi.twoPi;
    if (std::fabs(wantedHeading - pi.halfPi) < 0.2f)
        heading = pi.halfPi;
    // The headings are compared as plain numbers, without wrapping at a full circle. The minimum
    // and maximum stop the turn at the wanted heading: from 1 toward 3 with a turn of 0.1 gives
    // 1.1.
    if (heading < wantedHeading)
        heading = std::fmin(wantedHeading, heading + turn);
    else
        heading = std::fmax(wantedHeading, heading - turn);
}

void Fly(float& x, float& y, float heading, float distance)
{
    float sine = 0, cosine = 0;
    SinCosDeg(WholeDegrees(heading * RadiansToDegrees), sine, cosine);
    x += distance * cosine;
    y -= distance * sine;
}

void DrawGlows(Canvas& canvas, const Array<SwarmParticle>& particles, float lightspeed, float alfa)
{
    Bitmap* strip = ResInGame.lightBug;
    if (!strip || particles.IsEmpty())
        return;
    // A period of 0 would divide by zero: it blinks as fast as can be instead.
    const float period = lightspeed == 0 ? 0.0001f : lightspeed;
    // The saved state keeps the additive blending from reaching later draws.
    canvas.PushState();
    canvas.SetBlendMode(BLEND_ADDITIVE);
    for (const SwarmParticle& particle : particles) {
        float sine = 0, cosine = 0;
        // The phase runs through half a sine wave per period, so with a lightspeed of 1 a full
        // blink takes about 2 seconds.
        SinCosDeg(WholeDegrees(particle.phase * (3.14f / period) * RadiansToDegrees), sine, cosine);
        // The sine is brought to 0..1 and raised by alfa. With alfa 0.3 the glow never falls below
        // 0.3 and stays at full strength while the sine is above 0.4.
        const float b = std::fmin(1.0f, (sine + 1) / 2 + alfa);
        const int grey = Clamp(static_cast<int>(b * 255), 0, 255);
        // Added black changes nothing on screen, so the grey level acts as the glow's opacity.
        canvas.DrawImageRectColored(strip, Rect(particle.frame * GlowSize, 0, GlowSize, GlowSize),
                                    Rect(particle.x, particle.y, GlowSize, GlowSize), Color32(grey, grey, grey, 255));
    }
    canvas.PopState();
}

}  // namespace swarm

ParticleSwarm::ParticleSwarm(int count, int radiusX, int radiusY, int speedMin, int speedMax, float lightspeed,
                             float alfa)
    : LevelEntity(EntityParticleSwarm),
      count(count),
      areaWidth(radiusX),
      areaHeight(radiusY),
      alfa(alfa),
      lightspeed(lightspeed),
      speedMin(speedMin),
      speedMax(speedMax)
{
    receivesMouse = false;
    SetInteractive(false);
    for (int i = 0; i < count; ++i) {
        SwarmParticle particle;
        particle.heading = static_cast<float>(RandomInt(6));
        particle.frame = RandomInt(5);
        particle.x = static_cast<float>(RandomInt(areaWidth));
        particle.y = static_cast<float>(RandomInt(areaHeight));
        PickTarget(particle);
        particle.phase = static_cast<float>(RandomInt(100));
        // Speeds of 50 to 100 become 1 to 2, which MoveFactor turns into 70 to 140 pixels per
        // second before the distance factor.
        particle.speed = RandomFloat(static_cast<float>(speedMin), static_cast<float>(speedMax)) / SpeedDivisor;
        particles.Add(particle);
    }
}

void ParticleSwarm::PickTarget(SwarmParticle& particle) const
{
    particle.targetX = static_cast<float>(RandomInt(areaWidth));
    particle.targetY = static_cast<float>(RandomInt(areaHeight));
}

void ParticleSwarm::Register()
{
    if (level)
        JoinOwnList(level->fireflySwarms);
}

void ParticleSwarm::Unregister()
{
    if (level)
        level->fireflySwarms.Remove(this);
    UnlinkFromLayer();
}

void ParticleSwarm::OnPlaced()
{
    if (!level)
        return;
    // The far corner cell is used for sorting, whatever the swarm's own map position.
    SetPlacement(static_cast<float>(level->GetGridWidth() - 1), static_cast<float>(level->GetGridHeight() - 1), 0, 0,
                 0);
}

void ParticleSwarm::OnUpdate(float dt)
{
    const IntPoint cursor = MyGameApp::Instance ? MyGameApp::Instance->GetCursorPosition(false) : IntPoint(-1000, -1000);
    const Vector2 pointer = ScreenToLocal(static_cast<float>(cursor.x), static_cast<float>(cursor.y));
    for (SwarmParticle& particle : particles) {
        const Vector2 at(particle.x, particle.y);
        // Measured before a new target is picked, so in that frame the speed still follows the
        // distance to the old one.
        const float d = Distance(at, Vector2(particle.targetX, particle.targetY));
        if (d < ArrivalDistance)
            PickTarget(particle);
        if (Distance(at, pointer) < FleeDistance) {
            // The new target may lie outside the area: for a width of 200 it falls between -50 and
            // 250. A particle that stays near the pointer gets another one each frame.
            const float spreadX = 0.75f * areaWidth, spreadY = 0.75f * areaHeight;
            particle.targetX = static_cast<float>(areaWidth / 2) + RandomFloat(-spreadX, spreadX);
            particle.targetY = static_cast<float>(areaHeight / 2) + RandomFloat(-spreadY, spreadY);
        }
        swarm::Steer(particle.x, particle.y, particle.targetX, particle.targetY, particle.heading,
                     particle.wantedHeading, dt * particle.speed * TurnFactor, swarm::LevelPi);
        // Far targets speed a particle up and near ones slow it to no less than half: at 240
        // pixels the factor is 2, at 120 it is 1, and below 60 it stays 0.5.
        const float k = std::fmax(0.5f, d / SlowDownDistance);
        swarm::Fly(particle.x, particle.y, particle.heading, dt * particle.speed * k * MoveFactor);
        particle.phase += dt;
    }
}

void ParticleSwarm::DrawBody(Canvas& canvas)
{
    swarm::DrawGlows(canvas, particles, lightspeed, alfa);
}
