/*
 * Simulates and draws a small burst of particles around a point. Prepare rebuilds the particles
 * from the public settings, so these must be set first; Start releases them, Update moves, turns,
 * scales and fades each by its age, and Draw paints them additively. Before Start, Update and Draw
 * do nothing.
 */
#include "Game/ui/frontend/AwardParticleSet.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/resources/Bitmap.h"

#include <cmath>
#include <numbers>

void AwardParticleSet::Prepare(Vector2 at, float firstAge)
{
    started = false;
    position = at;
    particles.Clear();
    for (int i = 0; i < count; ++i) {
        AwardParticle p;
        p.rotation = static_cast<float>(RandomInt(360));
        p.rotationSpeed = RandomFloat(-10, 10) + rotationSpeed;
        p.age = firstAge;
        // With speed 50 and speedRandom 15 this gives 35 to 65.
        p.startSpeed = RandomFloat(-1, 1) * speedRandom + speed;
        p.speed = p.startSpeed;
        p.startScale = RandomFloat(-1, 1) * startScaleRandom + startScale;
        p.scale = p.startScale;
        p.alpha = startAlpha;
        p.spin = i % 2 == 0 ? 1 : -1;
        float s = 0, c = 0;
        SinCosDeg(RandomInt(360), s, c);
        p.direction = Float2(c, s);
        particles.Add(p);
    }
}

void AwardParticleSet::Start(Vector2 at)
{
    // The pop-up calls this on every update once its icon rests, so a repeat must change nothing.
    if (started)
        return;
    started = true;
    position = at;
}

void AwardParticleSet::Update(float dt, Look look, uint32_t clockMs)
{
    if (!started)
        return;
    const float life = particleLife > 0 ? particleLife : 1;
    const float twinkleBase = 0.0005f * static_cast<float>(clockMs);
    for (int i = 0; i < particles.GetCount(); ++i) {
        AwardParticle& p = particles[i];
        p.age += dt;
        // Capped at 1, so a particle past its life keeps its end scale and end alpha instead of
        // being removed.
        const float f = MinFloat(p.age / life, 1);
        // A particle still waiting holds back the ones after it: the rays come one by one.
        if (f <= 0)
            break;
        p.speed = p.startSpeed + (endSpeed - p.startSpeed) * f;
        // The swirl runs across the line from the centre, in the y-up sense the offsets move in.
        Float2 outward(p.x, -p.y);
        outward.Normalize();
        // At offset (10, 0) outward is (1, 0) and across is (0, -1), which raises y below: the
        // swirl turns clockwise on screen.
        const Float2 across(outward.y, -outward.x);
        const Float2 velocity = p.direction * p.speed + across * swirl;
        p.x += velocity.x * dt;
        p.y -= velocity.y * dt;
        const float index = static_cast<float>(i);
        p.scale = p.startScale + (endScale - p.startScale) * f;
        if (look == Look::Glow)
            p.scale *= 0.4f * std::sin(0.75f * std::numbers::pi_v<float> * index + 1.15f * p.age) + 0.9f;
        p.rotation += static_cast<float>(p.spin) * p.rotationSpeed * dt;
        // Computed afresh from the start and end values, so the flicker factors below don't pile
        // up from frame to frame.
        p.alpha = startAlpha + (endAlpha - startAlpha) * f;
        const float twinkle = std::sin(twinkleBase + index);
        // The glow's factor runs from 0.7 to 1.3, so an alpha of 255 can reach 331; squaring keeps
        // the stars' factor between 0 and 1.
        if (look == Look::Glow)
            p.alpha *= 1 + 0.3f * twinkle;
        else
            p.alpha *= twinkle * twinkle;
    }
}

void AwardParticleSet::Draw(Canvas& canvas, Look look, float popupAlpha) const
{
    if (!started || !image)
        return;
    const bool fading = popupAlpha < 1;
    for (const AwardParticle& p : particles) {
        if (p.age <= 0)
            continue;
        // The fade goes into the colour, since a darker colour adds less light in additive
        // blending.
        float q = p.alpha / 255;
        if (look == Look::Stars && fading)
            q *= popupAlpha;
        // The glow's flicker may take a channel past full: it stays full.
        const auto channel = [q](uint8_t value) { return static_cast<int>(static_cast<float>(value) * q); };
        const int alpha = look == Look::Glow && fading ? static_cast<int>(255 * popupAlpha) : 255;
        const Color32 tint(channel(color.r), channel(color.g), channel(color.b), alpha);
        const float x = position.x + p.x, y = position.y + p.y;
        canvas.PushState();
        canvas.SetBlendMode(BLEND_ADDITIVE);
        canvas.ScaleAbout(p.scale, p.scale, x, y);
        canvas.DrawImageRotatedCentered(image, x, y, p.rotation, tint);
        canvas.PopState();
    }
}
