#pragma once
// A tree, felled for its wood.

#include "Game/buildings/Building.h"

class TreeBuilding : public Building {
public:
    explicit TreeBuilding(int type);

    // A woodcutter's blow shakes the tree; the shake comes with the player's commands.
    void StartShake() {}
};
