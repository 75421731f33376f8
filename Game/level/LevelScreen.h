#pragma once
// One playing level: the widget whose children are the level's map objects, which owns what
// lives in the level and updates and draws it every frame.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/level/GridCell.h"
#include "Game/level/PathCell.h"

#include <list>

class Bitmap;
class Building;
class Canvas;
class TickListener;

class LevelScreen : public Widget {
public:
    LevelScreen();
    ~LevelScreen() override;

    // The tick list: ticks run every frame, paused or not. A listener joins at the end; removing
    // one that is absent does nothing.
    void AddTickListener(TickListener* listener);
    void RemoveTickListener(TickListener* listener);
    bool HasTickListener(const TickListener* listener) const;

    void Update(float dt) override;

protected:
    // Every listener gets its tick; one may remove itself (or another) while ticking.
    void TickListeners(float dt);

    std::list<TickListener*> tickListeners;

    // Level events and triggers; the tools, the selection and dragging.

    // The cell grid, roads, regions and the path search.
public:
    static constexpr int CellSize = 60;

    // Geometry, the cell array and the path-cell array; run by the constructor.
    void BuildGrid();

    // Any coordinate outside the grid yields cell 0, which is forbidden: blocked ground.
    GridCell* GetCell(int x, int y);
    int GetGridWidth() const { return gridWidth; }
    int GetGridHeight() const { return gridHeight; }

    Vector2 GridToScreen(float gx, float gy) const;
    Vector2 PathPointToScreen(const Vector2& point) const { return GridToScreen(point.x, point.y); }
    // The inverse transform, fractional grid coordinates.
    void ScreenToGrid(float sx, float sy, float& gx, float& gy) const;
    Vector2 ScreenToGridPoint(const Vector2& screen) const;
    IntPoint ScreenToCellCoords(float sx, float sy) const;  // truncated toward zero
    IntPoint ScreenToCellFloor(float sx, float sy) const;   // rounded down
    GridCell* GetCellAtScreen(float sx, float sy);
    GridCell* GetCellAtScreenPoint(const Vector2& screen) { return GetCellAtScreen(screen.x, screen.y); }

    void SetRoad(GridCell* cell, bool on);
    void PickRoadTileVariants();
    void DrawRoadTile(Canvas& canvas, float x, float y, int roadBits, Color32 colour, int variant);

    void UpdateReachableArea();
    void FloodFillRegion(int x, int y, int region);

    void PlanRoadToBuilding(Building* building, int limit);
    void ApplyRoadPlan();

    bool IsOverlappedByBuilding(float gx, float gy, float offsetX, float offsetY, float width, float height,
                                float fraction);

    // Waypoints in screen coordinates from the end (first) back towards the start, which is not
    // in the list. A failure leaves the end point alone in the list.
    bool FindPath(Array<Vector2>& points, float startX, float startY, float endX, float endY, Building* start,
                  Building* end);
    // Appends grid points from the goal back to the start, the start included.
    bool SearchPath(Array<Vector2>& points, int startX, int startY, int goalX, int goalY, Building* start,
                    Building* end);
    void RemoveCollinearPathPoints(Array<Vector2>& points, int index, Building* start, Building* end);
    void SmoothPath(Array<Vector2>& points, int index, Building* start, Building* end);
    // Cost of walking straight between two grid points; -1 when blocked.
    float TraceSegment(const Vector2& from, const Vector2& to, Building* start, Building* end);
    PathCell* GetPathNodeClamped(int x, int y);
    static float GetPathLength(const Array<Vector2>& points);
    static float GetPathLengthFrom(const Array<Vector2>& points, const Vector2& position);

    // The buildings.
    std::list<Building*> buildingList;
    Array<Building*> buildingArray;
    Array<Building*> pendingBuildings;  // made by a script and not yet placed
    Building* mainBuilding = nullptr;

    // The road plan of a building being placed and the road tool's route.
    Array<CellRef> roadPlan;
    Array<CellRef> roadToolCells;

    Bitmap* roadsBitmap = nullptr;

protected:
    // What a step onto a road costs against a plain one; 1 (no preference) when the balance
    // value cannot divide, which is logged once per level.
    float RoadCostFactor();
    // Creatures may stand on the cell on a walk that may enter the two buildings.
    bool IsPassable(const GridCell& cell, const Building* start, const Building* end) const;
    // The same without the region, for the thinning's corner test.
    bool IsCornerBlocked(const GridCell& cell, const Building* start, const Building* end) const;

    double rotation = 0;  // radians
    double tilt = 0;
    float basisAx = 0, basisAy = 0;  // per step in grid x
    float basisBx = 0, basisBy = 0;  // per step in grid y
    float cellBoxWidth = 0, cellBoxHeight = 0;
    int gridOriginY = 0, gridOriginX = 0;
    int gridWidth = 0, gridHeight = 0;
    int cellCount = 0;
    Array<PathCell> pathCells;
    Array<GridCell> cells;
    Array<PathNode> openList;
    // Per search: pass() of every cell, so that the inner loop reads one byte.
    Array<uint8_t> pathPassable;
    bool roadPriorityLogged = false;
};
