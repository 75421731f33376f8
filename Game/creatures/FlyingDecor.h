#pragma once
// Birds and clouds that cross the level map by themselves, leg after leg.

#include "Engine/foundation/Vector2.h"
#include "Game/creatures/Creature.h"

struct DecorDefinition;

class FlyingDecor : public Creature {
public:
    explicit FlyingDecor(const DecorDefinition* definition);

    // Joins the level's flying decor; leaving takes it out.
    void Register() override;
    void Unregister() override;
    // Its clips come with its own behaviour; until then it draws nothing.
    AnimationSequence* GetBodyAnimation() override { return nullptr; }

    // The legs across the map come with the flight; until then it only notes the start.
    void Start() { started = true; }

    // 0 bird, 2 cloud, 3 splay cloud.
    int variant = 0;
    float scale = 1.0f;
    // The map point of the level file; clouds drift at its height.
    Vector2 homePoint;
    const DecorDefinition* definition = nullptr;
    bool fromRight = true;
    bool started = false;
};
