#include "Game/buildings/CauldronBuilding.h"

// The class knows its type.
CauldronBuilding::CauldronBuilding() : Building(22) {}
