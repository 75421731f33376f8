#include "Game/goals/CollectableResources.h"

namespace {

constexpr int CollectableResourcesKind = 10;

} // namespace

CollectableResources::CollectableResources(GridCell* cell, Building* owner)
    : LevelEntity(CollectableResourcesKind), cell(cell), owner(owner)
{
}
