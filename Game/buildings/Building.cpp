#include "Game/buildings/Building.h"

#include "Game/app/Balance.h"
#include "Game/buildings/BuildingTypes.h"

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

void Building::RemoveFromMap(bool /*keepAlive*/) {}

void ComputeServiceQueueSquares(Array<Building*>& /*buildings*/) {}
