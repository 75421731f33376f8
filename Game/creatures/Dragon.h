#pragma once
// The dinosaur of a dragon nest. For now it keeps what a restore makes it with: its nest.

#include "Game/creatures/Creature.h"

class Building;

class Dragon : public Creature {
public:
    // nest may be null.
    explicit Dragon(Building* nest);

    // Joins the level's dragons; leaving takes it out.
    void Register() override;
    void Unregister() override;
    // Its clips come with its own behaviour; until then it draws nothing.
    AnimationSequence* GetBodyAnimation() override { return nullptr; }

    // Puts the dragon in its nest and starts it; its life comes with the dragon's own behaviour.
    void ReturnToNest() {}

    Building* nest = nullptr;
};
