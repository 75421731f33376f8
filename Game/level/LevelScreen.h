#pragma once
// One playing level: the widget whose children are the level's map objects, which owns what
// lives in the level and updates and draws it every frame.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/level/GridCell.h"
#include "Game/level/PathCell.h"
#include "Game/level/Trigger.h"

#include <cstdint>
#include <list>
#include <vector>

class Bitmap;
class Building;
class Canvas;
class CollectableResources;
class Creature;
class DraggableEntity;
class Enemy;
class EnemyEmitter;
class Goal;
class Human;
class LevelEntity;
class LevelEventListener;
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
public:
    // Listeners other than triggers join at the end of the list and leave it wholly: every
    // entry of the pointer goes. Either may happen during a delivery: a listener that joined
    // hears the next event, one that left hears nothing more.
    void AddEventListener(LevelEventListener* listener);
    void RemoveEventListener(LevelEventListener* listener);
    bool HasEventListener(const LevelEventListener* listener) const;

    // Each delivers (code, object) to every listener in the order in which it joined, on the
    // caller's stack. The Entity family first ends the wait for the first click.
    void FireLevelEvent(int32_t code);
    void FireEntityEvent(int32_t code, LevelEntity* entity);
    void FireConstructionEvent(int32_t code, Building* building);
    void FireHumanEvent(int32_t code, Human* human);
    void FireEnemyEvent(int32_t code, Enemy* enemy);
    void FireItemEvent(int32_t code, CollectableResources* pile);
    void FireGoalEvent(int32_t code, Goal* goal);

    // A trigger made from "Family.Event[.Name]" and already held and listening; null, silently,
    // for a text that names no event.
    Trigger* CreateTriggerFromSpec(const String& spec);
    // Null for a negative id or none held.
    Trigger* FindTriggerById(int32_t id) const;
    // -1 for none.
    static int32_t GetTriggerId(const Trigger* trigger);
    // Deletes a trigger the level holds; nothing for null or one it does not hold.
    void RemoveTrigger(Trigger* trigger);
    const TriggerArray& GetTriggers() const { return triggers; }

    bool IsWaitingForFirstClick() const { return waitingForFirstClick; }

    // The carried object, if any, ends its drag as if dropped.
    void CancelDrag();

    // A balance value that divides: false, logged once per level and key, when it is 0 or less
    // or not finite, so that its step is skipped.
    bool IsUsableDivisor(const char* key, float value);

    // By class; each creature joins when it registers and leaves when it unregisters.
    Array<Human*> humans;
    Array<Creature*> creatures;
    Array<EnemyEmitter*> enemyEmitters;

    LevelEntity* selectedEntity = nullptr;
    DraggableEntity* draggedEntity = nullptr;
    // What the dragged object would be dropped onto.
    LevelEntity* dropTargetEntity = nullptr;

protected:
    // Sends to every listener present when the delivery began; entries that leave during one
    // are blanked and go when the outermost delivery ends.
    template <class Deliver>
    void DeliverEvent(Deliver deliver);

    std::list<LevelEventListener*> eventListeners;
    int eventDeliveryDepth = 0;
    TriggerArray triggers;
    bool waitingForFirstClick = true;
    std::vector<String> reportedDivisors;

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
