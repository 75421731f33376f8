#pragma once
// The cave, explored for its egg.

#include "Game/buildings/Building.h"

class CaveBuilding : public Building {
public:
    explicit CaveBuilding(int type);
};
