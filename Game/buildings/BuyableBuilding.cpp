/*
 * Hands the caller's type to Building and adds no state.
 */
#include "Game/buildings/BuyableBuilding.h"

BuyableBuilding::BuyableBuilding(int type) : Building(type) {}
