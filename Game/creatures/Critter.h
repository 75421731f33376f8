#pragma once
// A small animal of the level's decor that roams a rectangle of cells.

#include "Engine/foundation/Rect.h"
#include "Game/creatures/Creature.h"

#include <cstdint>

struct DecorDefinition;

class Critter : public Creature {
public:
    explicit Critter(const DecorDefinition* definition);

    // Joins the level's critters; leaving takes it out.
    void Register() override;
    void Unregister() override;
    // Its clips come with its own behaviour; until then it draws nothing.
    AnimationSequence* GetBodyAnimation() override { return nullptr; }

    // The cells around the cell under the level point, radiusX and radiusY cells to each side.
    void SetRoamArea(float x, float y, int radiusX, int radiusY);
    // Walking and resting come with the critters' planning; until then it only notes the start.
    void StartWandering() { wandering = true; }

    // 0 walker, 1 swimmer, 2 hopper.
    int32_t gait = 0;
    // 0 Crab, 1 Rabbit, 2 Lizard, 3 Frog, 4 FlyingFish, 5 any other.
    int32_t species = 5;
    IntRect roamArea;
    const DecorDefinition* definition = nullptr;
    bool wandering = false;
};
