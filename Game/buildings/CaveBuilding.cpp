/*
 * Passes the type through to Building; isExplored starts false for each cave.
 */
#include "Game/buildings/CaveBuilding.h"

CaveBuilding::CaveBuilding(int type) : Building(type) {}
