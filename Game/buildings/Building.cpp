#include "Game/buildings/Building.h"

#include "Engine/foundation/MathUtils.h"
#include "Game/app/Balance.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>

Building::Building(int type) : LevelEntity(BuildingEntityKind), type(type)
{
    inputGroup = BuildingInputGroup;
    // Wheat fields and their crop let walkers through.
    isWalkable = type == 19 || type == 20 || type == 21;
    if (IsInvalidBuildingType(type))
        return;
    const BuildingSettings& settings = Balance::GetBuildingSettings(type);
    if (settings.upgrades.IsEmpty())
        return;
    const IntSize& size = settings.upgrades[0].squaresOccupied;
    footprintWidth = size.width != 0 ? size.width : 2;
    footprintHeight = size.height != 0 ? size.height : 2;
}

Building::~Building() = default;

void Building::Register()
{
    LevelEntity::Register();
    if (!level)
        return;
    if (!level->buildingArray.Contains(this))
        level->buildingArray.Add(this);
    if (std::find(level->buildingList.begin(), level->buildingList.end(), this) == level->buildingList.end())
        level->buildingList.push_back(this);
    if (!originCell)
        originCell = level->GetCell(0, 0);
}

void Building::Unregister()
{
    if (level) {
        level->buildingArray.Remove(this);
        level->buildingList.remove(this);
    }
    LevelEntity::Unregister();
}

void Building::RemoveFromMap(bool /*keepAlive*/) {}

void Building::MarkFootprintPreview(bool on)
{
    if (!originCell || !level)
        return;
    for (int x = originCell->x; x < originCell->x + footprintWidth; ++x)
        for (int y = originCell->y; y < originCell->y + footprintHeight; ++y)
            level->GetCell(x, y)->previewFootprint = on ? 1 : 0;
}

void Building::SetSquare(int x, int y)
{
    if (!level)
        return;
    MarkFootprintPreview(false);
    originCell = level->GetCell(x, y);
    MarkFootprintPreview(true);
    const Vector2 centre = GetFootprintCentre();
    const Vector2 at = level->GridToScreen(centre.x, centre.y);
    SetMapPosition(Vector2(Round(at.x), Round(at.y)));
}

Vector2 Building::GetFootprintCentre() const
{
    const float x = originCell ? static_cast<float>(originCell->x) : 0.0f;
    const float y = originCell ? static_cast<float>(originCell->y) : 0.0f;
    return Vector2(x + footprintWidth * 0.5f, y + footprintHeight * 0.5f);
}

ResourceSet& Building::GetActionCost(ResourceSet& out, int kind)
{
    out.Clear();
    const BuildingSettings* settings = IsInvalidBuildingType(type) ? nullptr : &Balance::GetBuildingSettings(type);
    if (!settings || settings->upgrades.IsEmpty())
        return out;
    // A new building stands on its first row.
    const Array<BuildingUpgradeSettings>& rows = settings->upgrades;
    switch (kind) {
    case 1:
    case 7:
    case 10:
    case 11:
    case 14:
        out = rows[0].cost;
        break;
    case 2:
        out = rows[0].cost.Scaled(0.5f);
        break;
    case 3:
        if (rows.GetCount() > 1)
            out = rows[1].cost;
        break;
    default:
        break;
    }
    return out;
}

bool Building::TryBuy()
{
    ResourceSet cost;
    GetActionCost(cost, 1).Scale(-1.0f);
    if (!level || !level->CanAfford(cost))
        return false;
    PlaceOnMap();
    if (!cost.IsEmpty() && level->ChangeResources(cost, this, false))
        level->constructionSpending -= cost.GetAmount(ResourceGold) + cost.GetAmount(ResourceWood);
    return true;
}

void Building::PlaceOnMap()
{
    if (!level || !originCell)
        return;
    for (int x = originCell->x; x < originCell->x + footprintWidth; ++x)
        for (int y = originCell->y; y < originCell->y + footprintHeight; ++y) {
            GridCell* cell = level->GetCell(x, y);
            // Past the grid's edge stands the fallback cell, which stays closed.
            if (cell->x != x || cell->y != y)
                continue;
            // A field base leaves its cells buildable.
            cell->buildable = type == 18 ? 1 : 0;
            cell->building = this;
            cell->previewFootprint = 0;
            cell->forbidden = 0;
            level->SetRoad(cell, false);
        }
    if (std::find(level->buildingList.begin(), level->buildingList.end(), this) == level->buildingList.end())
        level->buildingList.push_back(this);
    level->UpdateReachableArea();
}

void Building::SetAreaCorner(int x, int y)
{
    areaCorner = IntPoint(x, y);
    showsArea = true;
}

void ComputeServiceQueueSquares(Array<Building*>& /*buildings*/) {}
