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

    int32_t species = 0;
    Building* farm = nullptr;
};
