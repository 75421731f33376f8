#pragma once
// Everything built on a level map: so far what the level's grid reads and writes of it.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Rect.h"
#include "Game/level/LevelEntity.h"

struct GridCell;

constexpr int BuildingEntityKind = 9;
constexpr int BuildingInputGroup = 8;

class Building : public LevelEntity {
public:
    explicit Building(int type);
    ~Building() override;

    // Takes the building off its cells; a road laid over a buildable cell does this to trees.
    virtual void RemoveFromMap(bool keepAlive);

    int type = 0;
    // Reachable regions of the cells bordering the footprint, filled by the level.
    Array<int> regions;
    // Walkers may cross the footprint.
    bool isWalkable = false;
    int footprintWidth = 2;
    int footprintHeight = 2;
    GridCell* originCell = nullptr;  // the footprint's cell of smallest x and y
    Rect hitRect;  // the picture's bounds, relative to the building
};

// Recomputes the buildings' service squares after the regions changed.
void ComputeServiceQueueSquares(Array<Building*>& buildings);
