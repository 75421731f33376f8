/*
 * Maps a type number to the class that serves it: CreateBuilding passes the number to Make, whose
 * switch picks out the special types. Nothing here keeps the new object, so the caller receives
 * the only pointer to it.
 */
#include "Game/buildings/BuildingFactory.h"

#include "Game/buildings/Building.h"
#include "Game/buildings/BuyableBuilding.h"
#include "Game/buildings/CauldronBuilding.h"
#include "Game/buildings/CaveBuilding.h"
#include "Game/buildings/DefensiveTowerBuilding.h"
#include "Game/buildings/GarbageBuilding.h"
#include "Game/buildings/HiddenObjectSite.h"
#include "Game/buildings/TreeBuilding.h"
#include "Game/buildings/WheatFieldBuilding.h"

#include <new>

namespace {

Building* Make(int type)
{
    switch (type) {
    case 5:
    case 44:
    case 45:
    case 46:
        return new (std::nothrow) BuyableBuilding(type);
    case 19:
    case 20:
        return new (std::nothrow) WheatFieldBuilding(type);
    // This class and the one for 27 each serve a single number, so their constructors take no
    // type.
    case 22:
        return new (std::nothrow) CauldronBuilding();
    case 27:
        return new (std::nothrow) DefensiveTowerBuilding();
    case 29:
    case 30:
    case 31:
    case 39:
        return new (std::nothrow) GarbageBuilding(type);
    case 32:
    case 33:
    case 34:
    case 35:
        return new (std::nothrow) HiddenObjectSite(type);
    case 36:
        return new (std::nothrow) CaveBuilding(type);
    default:
        // The range includes both ends, 55 and 67. It is tested only after the cases above, so a
        // case added inside it would win.
        if (type >= 55 && type <= 67)
            return new (std::nothrow) TreeBuilding(type);
        return new (std::nothrow) Building(type);
    }
}

}  // namespace

Building* CreateBuilding(int type)
{
    return Make(type);
}
