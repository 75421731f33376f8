#pragma once
// A raider that walks its route into the village.

#include "Game/creatures/Creature.h"

class Enemy : public Creature {
public:
    // enemyClass: 0 robber, 1 incendiary, 2 wizard; type: 0 bear .. 3 fireraiser.
    Enemy(int32_t enemyClass, int32_t type, bool canStealLivestock);

    // Joins the level's enemies; leaving takes it out.
    void Register() override;
    void Unregister() override;
    // Its clips come with its own behaviour; until then it draws nothing.
    AnimationSequence* GetBodyAnimation() override { return nullptr; }

    int32_t enemyClass = 0;
    int32_t type = 0;
    bool canStealLivestock = false;
};
