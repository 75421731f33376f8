#pragma once
// A pile of resources (or an items chest) on a cell of the map, which humans collect.

#include "Game/level/LevelEntity.h"

class Building;
struct GridCell;

class CollectableResources : public LevelEntity {
public:
    // owner: the building that dropped the pile, or null.
    CollectableResources(GridCell* cell, Building* owner);

    GridCell* cell = nullptr;
    Building* owner = nullptr;
};
