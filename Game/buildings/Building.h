#pragma once
// Everything built on a level map: so far what the level's grid and tools read and write of it.
// A purchase pays and takes the cells; the construction that follows it, and most other slots,
// come with the buildings' own behaviour.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/Vector2.h"
#include "Game/goals/ResourceSet.h"
#include "Game/level/LevelEntity.h"

struct GridCell;

constexpr int BuildingEntityKind = 9;
constexpr int BuildingInputGroup = 8;

class Building : public LevelEntity {
public:
    explicit Building(int type);
    ~Building() override;

    // Joins the level's building array and list; a building without an origin cell takes the
    // grid's first cell. Unregistering leaves both.
    void Register() override;
    void Unregister() override;

    // Takes the building off its cells; a road laid over a buildable cell does this to trees.
    virtual void RemoveFromMap(bool keepAlive);
    // Recomputes the bonuses between neighbouring buildings, for the whole level.
    virtual void RecalculateBonuses() {}
    // Pays the price and starts the construction; false, with nothing changed, when it cannot.
    virtual bool TryBuy();
    // Takes the footprint's cells for good.
    virtual void PlaceOnMap();
    // Moves the footprint's origin to cell (x, y) without taking the cells: the footprint shows
    // as a preview there and the building stands at the footprint's centre.
    virtual void SetSquare(int x, int y);
    // The price of an action (1 = build), amounts positive; fills the set and returns it.
    virtual ResourceSet& GetActionCost(ResourceSet& out, int kind);
    // The opposite corner of a field-area drag; the ghost then covers the rectangle.
    virtual void SetAreaCorner(int x, int y);

    // The footprint centre as a grid point.
    Vector2 GetFootprintCentre() const;

    int type = 0;
    // Reachable regions of the cells bordering the footprint, filled by the level.
    Array<int> regions;
    // Walkers may cross the footprint.
    bool isWalkable = false;
    int footprintWidth = 2;
    int footprintHeight = 2;
    GridCell* originCell = nullptr;  // the footprint's cell of smallest x and y
    Rect hitRect;  // the picture's bounds, relative to the building
    IntPoint areaCorner;
    bool showsArea = false;

protected:
    // Sets or clears the preview flag of every footprint cell.
    void MarkFootprintPreview(bool on);
};

// Recomputes the buildings' service squares after the regions changed.
void ComputeServiceQueueSquares(Array<Building*>& buildings);
