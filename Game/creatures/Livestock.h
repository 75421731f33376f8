#pragma once
// A farm animal. For now it keeps what a restore makes it with: its name, species and farm.

#include "Game/creatures/Creature.h"

#include <cstdint>

class Building;

class Livestock : public Creature {
public:
    // farm may be null.
    Livestock(const WString& name, int32_t species, Building* farm);

    // Joins the level's farm animals; leaving takes it out.
    void Register() override;
    void Unregister() override;
    // Its clips come with its own behaviour; until then it draws nothing.
    AnimationSequence* GetBodyAnimation() override { return nullptr; }

    // Puts the animal into its farm's pen after the delay; the grazing comes with the animals.
    void ReturnToFarm(float /*delay*/) {}

    int32_t species = 0;
    // Stays when its farm has no workers.
    bool stayOnEmptyFarm = false;
    Building* farm = nullptr;
};
