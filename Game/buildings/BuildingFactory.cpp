#include "Game/buildings/BuildingFactory.h"

#include "Game/buildings/Building.h"

Building* CreateBuilding(int type)
{
    return new Building(type);
}
