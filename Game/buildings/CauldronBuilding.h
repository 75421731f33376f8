#pragma once
// The cauldron, filled and emptied with its bowls.

#include "Game/buildings/Building.h"

class CauldronBuilding : public Building {
public:
    CauldronBuilding();
};
