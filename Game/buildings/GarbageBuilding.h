#pragma once
// Garbage cleared for its resources; every kind follows the garbage rules.

#include "Game/buildings/Building.h"

class GarbageBuilding : public Building {
public:
    explicit GarbageBuilding(int type);
};
