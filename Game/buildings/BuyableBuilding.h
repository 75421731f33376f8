#pragma once
// A dwelling the player buys: savage huts and the houses of the leader, the menhir and the enemy.

#include "Game/buildings/Building.h"

class BuyableBuilding : public Building {
public:
    explicit BuyableBuilding(int type);
};
