#pragma once
// One square of the level's ground and a planned road cell.

#include <cstdint>

class Building;
class CollectableResources;

// Road bits: 1 road on the cell; the others tell which neighbour is road.
constexpr int RoadBit = 1;
constexpr int RoadLinkRight = 2;  // x + 1
constexpr int RoadLinkUp = 4;     // y - 1
constexpr int RoadLinkLeft = 8;   // x - 1
constexpr int RoadLinkDown = 0x10;  // y + 1

struct GridCell {
    float boxX = 0;  // top-left corner of the cell's bounding box on screen
    float boxY = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t buildable = 1;
    uint8_t previewUnaffordable = 0;
    uint8_t forbidden = 0;
    uint8_t notForConstruction = 0;
    uint8_t inView = 1;
    uint8_t border = 0;
    uint8_t previewFootprint = 0;
    int32_t roadBits = 0;
    int32_t roadTileVariant = -1;
    Building* building = nullptr;
    int32_t bonusCorn = 0;
    // -1 blocked, 0 connected to the main building, 1, 2, ... other areas; -2 while computing.
    int32_t region = 0;
    // The first pile of the chain of piles lying on the cell.
    CollectableResources* pile = nullptr;
    // How crowded the cell is with humans standing or walking to it; wanderers prefer the
    // emptier cells. Not saved.
    float crowdWeight = 0;

    bool IsRoad() const { return (roadBits & RoadBit) != 0; }
};

// A cell of a planned or drawn road with the bits it will have.
struct CellRef {
    GridCell* cell = nullptr;
    int32_t bits = 0;
};
