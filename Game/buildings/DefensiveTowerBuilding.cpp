#include "Game/buildings/DefensiveTowerBuilding.h"

// The class knows its type.
DefensiveTowerBuilding::DefensiveTowerBuilding() : Building(27) {}
