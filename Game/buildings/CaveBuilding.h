#pragma once
// The cave, explored for its egg.

#include "Game/buildings/Building.h"

class CaveBuilding : public Building {
public:
    explicit CaveBuilding(int type);

    // Set and saved by the cave's commands; the cave wants workers until then.
    bool isExplored = false;
};
