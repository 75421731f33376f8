/*
 * Keeps a fixed set of sprites rising, growing and fading in an endless loop. The constructor
 * spreads them along the width with random ages to come, OnUpdate moves each through its life and
 * restarts it at its base point, and DrawBody draws those still alive from the values the last
 * update stored.
 */
#include "Game/effects/decor/AmbientParticleEntity.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/ResourceCatalog.h"

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float Pi = 3.14159265f;
constexpr float MaxAlpha = 0.7f;

// Opacity over a life, with f from 0 to 1: it climbs to 0.7 by f = 0.2, holds, and falls to 0 from
// f = 0.8. Both f = 0.1 and f = 0.9 give 0.35.
float FadeOf(float f)
{
    if (f > 0.8f)
        return MaxAlpha * (1 - (f - 0.8f) / 0.2f);
    if (f < 0.2f)
        return MaxAlpha * f / 0.2f;
    return MaxAlpha;
}

} // namespace

AmbientParticleEntity::AmbientParticleEntity(int count, int radiusX, int radiusY, int /*speedMin*/,
                                             int /*speedMax*/, float /*lightspeed*/, float /*alfa*/)
    : LevelEntity(EntityAmbientParticles)
{
    receivesMouse = false;
    SetInteractive(false);
    cloud.turnRate = 0.05f;
    cloud.riseSpeed = 25;
    cloud.baseScale = 0.8f;
    cloud.endScale = 1.1f;
    cloud.duration = 15;
    cloud.active = true;
    cloud.respawn = true;
    cloud.additive = false;
    cloud.rangeX = static_cast<float>(radiusX);
    cloud.rangeY = static_cast<float>(radiusY);
    for (int i = 0; i < count; ++i) {
        PlainParticle p;
        // Even spacing from the left: 4 sprites over a range of 100 stand at 0, 25, 50 and 75. A
        // count of 0 never enters the loop, so nothing divides by it.
        p.baseX = cloud.rangeX / static_cast<float>(count) * static_cast<float>(i);
        p.baseY = static_cast<float>(RandomInt(static_cast<int>(cloud.rangeY)));
        p.age = 0;
        p.rotation = RandomFloat(0, TwoPi);
        p.xOffset = RandomFloat(-0.5f, 0.5f);
        // First lives are spread from 0 to 4 seconds so that the sprites fall out of step; later
        // ones last 3 to 5.
        p.life = RandomFloat(0, 4);
        p.x = p.baseX;
        p.y = p.baseY;
        p.speed = RandomFloat(1, 5);
        p.startScale = RandomFloat(cloud.baseScale - 0.2f, cloud.baseScale + 0.2f);
        p.spin = RandomInt(2) == 1 ? 1 : -1;
        cloud.particles.Add(p);
    }
}

void AmbientParticleEntity::OnUpdate(float dt)
{
    if (!cloud.active)
        return;
    cloud.clock += dt;
    for (PlainParticle& p : cloud.particles) {
        p.age += dt;
        const float f = p.age / p.life;
        // f is used only in this branch, where life exceeds a non-negative age, so the quotient
        // for a life of 0 is never read.
        if (p.life > p.age) {
            p.x = p.baseX + p.xOffset;
            p.y -= p.speed * dt;
            p.scale = p.startScale + (cloud.endScale - p.startScale) * f;
            p.alpha = FadeOf(f);
            p.rotation += static_cast<float>(p.spin) * cloud.turnRate * dt;
        } else if (cloud.respawn) {
            // Scale and alpha keep their last values until the next update; alpha is then near the
            // end of its fade, which hides the jump back.
            p.x = p.baseX;
            p.y = p.baseY;
            p.age = 0;
            p.life = RandomFloat(3, 5);
        }
    }
}

void AmbientParticleEntity::DrawBody(Canvas& canvas)
{
    if (!cloud.active)
        return;
    image = ResInGame.waterfallSmoke;
    if (!image)
        return;
    const float w = static_cast<float>(image->GetWidth()), h = static_cast<float>(image->GetHeight());
    // One state for every sprite: each one's scale goes into its rectangle, so they share a batch.
    canvas.PushState();
    if (cloud.additive)
        canvas.SetBlendMode(BLEND_ADDITIVE);
    // A highlighted entity's brightening would show the mist as a white block.
    if (canvas.GetColorEffect() == COLOR_EFFECT_ADD)
        canvas.SetColorEffect(COLOR_EFFECT_NONE);
    for (const PlainParticle& p : cloud.particles) {
        // With respawn off, a finished sprite stays past its life and is skipped here.
        if (!(p.life > p.age))
            continue;
        const Color32 tint(255, 255, 255, Clamp(static_cast<int>(p.alpha * 255), 0, 255));
        // Centred on the origin, so that the sprite grows and turns about its own middle at (p.x,
        // p.y).
        const Rect local(-w * p.scale / 2, -h * p.scale / 2, w * p.scale, h * p.scale);
        canvas.DrawImageRectRotatedColored(image, Rect(0, 0, w, h), local, p.x, p.y, p.rotation * 180 / Pi, tint);
    }
    canvas.PopState();
}
