#pragma once
// The path search's view of the grid: one record per cell, and the open list's nodes.

#include <cstdint>

struct GridCell;

struct PathCell {
    GridCell* cell = nullptr;
    float screenX = 0;  // the cell's top grid point on screen
    float screenY = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t visited = 0;
    float cost = 0;
    int32_t nodeIndex = -1;  // the open-list node holding the best cost
    uint8_t inView = 0;
    float terrainFactor = 1.0f;
};

struct PathNode {
    int32_t parent = -1;
    PathCell* cell = nullptr;
    int32_t depth = 0;
};
