#include "Game/buildings/TreeBuilding.h"

TreeBuilding::TreeBuilding(int type) : Building(type)
{
    // Every tree follows the rules of the base type; the images stay the kind's own.
    this->type = 54;
}
