/*
 * Animates a fixed set of flames and one light, and draws them with additive blending. OnAttached
 * sets the starting state, and OnUpdate moves everything on through Advance unless the screen is
 * paused. Drawing changes none of the fire's state, so a paused fire stays visible but frozen.
 */
#include "Game/hiddenobjects/ParticleHiddenObject.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"

ZV_IMPLEMENT_CLASS(ParticleHiddenObject, HiddenObject)

namespace {

constexpr float FlameScale = 1.5f;
constexpr float LightScale = 6.4f;
constexpr float FlameSize = 16;

} // namespace

ParticleHiddenObject::ParticleHiddenObject(const HiddenObjectType* type, HiddenObjectScreen* owner)
    : HiddenObject(type, owner),
      riseHeight(Balance::FireHeight),
      fireMaxParticles1(Balance::FireMaxParticles1),
      fireMaxParticles2(Balance::FireMaxParticles2),
      fireHeight(Balance::FireHeight),
      fireSpeed(Balance::FireSpeed),
      fireMaxXOffset(Balance::FireMaxXOffset),
      fireXOffsetSpeed(Balance::FireXOffsetSpeed),
      fireStartZoom(Balance::FireStartZoom),
      fireEndZoom(Balance::FireEndZoom),
      fireLightScale(Balance::FireLightScale),
      fireLightBlinkSpeed(Balance::FireLightBlinkSpeed)
{
    receivesMouse = false;
    // Sized once here; OnAttached then fills the slots by index and relies on all FlameCount of
    // them being there.
    particles.SetCount(FlameCount);
}

// Picks a new base point and look, but leaves phase and swayPhase alone, so a renewed flame keeps
// its timing.
void ParticleHiddenObject::PlaceFlame(EntityEmitterParticle& flame)
{
    flame.baseX = RandomFloat(-41, 41);
    flame.baseY = RandomFloat(-70, 20);
    flame.rotation = RandomFloat(0, 360);
    flame.column = RandomInt(4);
    flame.row = RandomInt(2);
}

void ParticleHiddenObject::OnAttached()
{
    for (int i = 0; i < FlameCount; ++i) {
        EntityEmitterParticle& flame = particles[i];
        // Spreads the flames evenly over the cycle: flame 0 starts at 0, flame 10 at 0.5 and flame
        // 19 at 0.95. With equal phases they would all rise and fade together.
        flame.phase = static_cast<float>(i) / FlameCount;
        flame.swayPhase = RandomFloat(0, 6.28f);
        PlaceFlame(flame);
        flame.x = flame.baseX;
        flame.y = flame.baseY;
    }
    brightness = 1;
    emitting = true;
    clock = Random() * 10;
    // A step of no length works out the positions for the first draw without moving time on.
    Advance(0);
}

void ParticleHiddenObject::Advance(float dt)
{
    flames::Flicker(clock, flareTimer, dt);
    for (EntityEmitterParticle& flame : particles) {
        const flames::Step step = flames::Advance(flame, 2 * dt, dt, dt, emitting);
        if (step == flames::Step::Waiting)
            continue;
        // The new base point must be chosen before the position is worked out below, or the
        // renewed flame would show for a frame at its old place.
        if (step == flames::Step::Renewed)
            PlaceFlame(flame);
        flame.x = flame.baseX + 2 * fireMaxXOffset * flames::Sin(flame.swayPhase);
        // The 3.14 puts the cosine near -1 at phase 0, so a flame starts at baseY. At phase 1 it
        // stands about 0.6 * 0.46 = 0.28 of fireHeight above it.
        flame.y = flame.baseY - 0.6f * fireHeight * (1 + flames::Cos(flame.phase + 3.14f));
    }
    flames::FadeLight(brightness, emitting, dt);
}

void ParticleHiddenObject::OnUpdate(float dt)
{
    if (!IsOwnerPaused())
        Advance(dt);
}

void ParticleHiddenObject::OnDraw(Canvas& canvas)
{
    // The additive mode must not outlast this call, so the state is saved here and restored at the
    // end; a return added in between would have to restore it too.
    canvas.PushState();
    canvas.SetBlendMode(BLEND_ADDITIVE);
    for (const EntityEmitterParticle& flame : particles) {
        if (flame.phase < 0 || flame.phase > 1)
            continue;
        flames::DrawCell(canvas, ResInGame.fire, flame, Vector2(flame.x, flame.y), FlameSize * FlameScale,
                         flames::Color(flames::Envelope(flame.phase)));
    }
    if (Bitmap* light = ResInGame.fireLight) {
        const int g = flames::LightGrey(brightness, clock, fireLightBlinkSpeed);
        const float w = static_cast<float>(light->GetWidth()), h = static_cast<float>(light->GetHeight());
        // Centred on glowPoint from side to side, but 4 image pixels higher than centre, which is
        // 4 * 6.4 = 25.6 pixels once stretched.
        canvas.DrawImageStretched(light, glowPoint.x - w / 2 * LightScale, glowPoint.y - (h / 2 + 4) * LightScale,
                                  w * LightScale, h * LightScale, Color32(g, g, g, 255));
    }
    canvas.PopState();
}
