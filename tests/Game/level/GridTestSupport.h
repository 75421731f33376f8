#pragma once
// A level with its grid built and buildings placed on it by hand, as the grid tests need them.

#include "Game/buildings/Building.h"
#include "Game/level/LevelScreen.h"

#include <memory>
#include <vector>

namespace gridtest {

// Counts what the grid asks of it.
class TestBuilding : public Building {
public:
    explicit TestBuilding(int type = 1) : Building(type) {}
    void RemoveFromMap(bool keepAlive) override
    {
        ++removals;
        lastKeepAlive = keepAlive;
    }
    int removals = 0;
    bool lastKeepAlive = false;
};

class GridLevel : public LevelScreen {
public:
    GridLevel() { BuildGrid(); }

    // A building whose footprint covers w x h cells from (x, y), in the level's building array.
    TestBuilding* Place(int x, int y, int w, int h, bool walkable = false)
    {
        owned.push_back(std::make_unique<TestBuilding>());
        TestBuilding* b = owned.back().get();
        b->originCell = GetCell(x, y);
        b->footprintWidth = w;
        b->footprintHeight = h;
        b->isWalkable = walkable;
        for (int cy = y; cy < y + h; ++cy)
            for (int cx = x; cx < x + w; ++cx)
                GetCell(cx, cy)->building = b;
        buildingArray.Add(b);
        return b;
    }
    void Forbid(int x, int y, bool on = true) { GetCell(x, y)->forbidden = on ? 1 : 0; }
    void Road(int x, int y) { SetRoad(GetCell(x, y), true); }
    const PathCell& PathAt(int x, int y) { return *GetPathNodeClamped(x, y); }

    std::vector<std::unique_ptr<TestBuilding>> owned;
};

}  // namespace gridtest
