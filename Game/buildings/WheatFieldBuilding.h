#pragma once
// A wheat field that grows its patches.

#include "Game/buildings/Building.h"

class WheatFieldBuilding : public Building {
public:
    explicit WheatFieldBuilding(int type);
};
