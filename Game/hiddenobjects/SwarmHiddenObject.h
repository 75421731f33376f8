#pragma once
// The fireflies of a hidden-object scene: the level's swarm as a scene object, wandering over
// its own rectangle without fleeing the pointer.

#include "Engine/foundation/Array.h"
#include "Game/effects/decor/ParticleSwarm.h"
#include "Game/hiddenobjects/HiddenObject.h"

class SwarmHiddenObject : public HiddenObject {
    ZV_DECLARE_CLASS(SwarmHiddenObject)

public:
    // The area is width x height pixels from the object's point.
    SwarmHiddenObject(const HiddenObjectType* type, HiddenObjectScreen* owner, int count, int width, int height,
                      int speedMin, int speedMax, float lightspeed, float alfa);

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;

    int areaWidth = 0;
    int areaHeight = 0;
    float alfa = 0;
    float lightspeed = 0;
    Array<SwarmParticle> particles;

private:
    void PickTarget(SwarmParticle& particle) const;
};
