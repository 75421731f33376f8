#include "Game/buildings/GarbageBuilding.h"

GarbageBuilding::GarbageBuilding(int type) : Building(type)
{
    // Every kind of garbage follows the rules of the base type; the images and prices stay those of the kind made.
    this->type = 28;
}
