/*
 * Forwards the caller's type to Building; construction sets up no patches.
 */
#include "Game/buildings/WheatFieldBuilding.h"

WheatFieldBuilding::WheatFieldBuilding(int type) : Building(type) {}
