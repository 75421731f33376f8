#pragma once
// The camp fire of a hidden-object scene: twenty flames that rise about the object's point, with
// the pulsing light of the level's fires. It takes no mouse input and never goes out.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Vector2.h"
#include "Game/effects/AttachedEmitter.h"
#include "Game/hiddenobjects/HiddenObject.h"

class ParticleHiddenObject : public HiddenObject {
    ZV_DECLARE_CLASS(ParticleHiddenObject)

public:
    static constexpr int FlameCount = 20;

    ParticleHiddenObject(const HiddenObjectType* type, HiddenObjectScreen* owner);

    // Starts the flames.
    void OnAttached() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;

    bool emitting = true;
    float areaWidth = 0.1f;
    float areaHeight = 0.1f;
    float riseHeight = 0;
    Array<EntityEmitterParticle> particles;
    float clock = 0;
    float flareTimer = 0.1f;
    float brightness = 0;
    Vector2 glowPoint;
    // The fire's balance settings when it was made; the height, the sway and the light's blink
    // speed shape it.
    float fireMaxParticles1 = 0;
    float fireMaxParticles2 = 0;
    float fireHeight = 0;
    float fireSpeed = 0;
    float fireMaxXOffset = 0;
    float fireXOffsetSpeed = 0;
    float fireStartZoom = 0;
    float fireEndZoom = 0;
    float fireLightScale = 0;
    float fireLightBlinkSpeed = 0;

private:
    static void PlaceFlame(EntityEmitterParticle& flame);
    void Advance(float dt);
};
