#pragma once
// The tower that shoots at enemies in range.

#include "Game/buildings/Building.h"

class DefensiveTowerBuilding : public Building {
public:
    DefensiveTowerBuilding();
};
