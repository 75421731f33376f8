#include "Game/goals/CollectableResources.h"

#include "Game/level/LevelScreen.h"

namespace {

constexpr int CollectableResourcesKind = 10;
constexpr float PileSize = 40;
constexpr float FilledPileSize = 50;
constexpr int ItemEggType = 11;

bool IsBasicResource(int type)
{
    return type >= 0 && type <= 4;
}

}  // namespace

CollectableResources::CollectableResources(GridCell* cell, LevelEntity* dropper)
    : LevelEntity(CollectableResourcesKind), owner(dropper), cell(cell)
{
    SetSize(PileSize, PileSize);
    SetAnchorOffset(PileSize / 2, PileSize / 2);
    // Clicks and drawing come with the collection; until then the pile is not a click target.
    receivesMouse = false;
}

void CollectableResources::Register()
{
    LevelEntity::Register();
    if (level)
        level->collectables.push_back(this);
}

void CollectableResources::Unregister()
{
    if (level)
        level->collectables.remove(this);
    // A chest gives its cell back unless something else closes it.
    if (isChest && cell && !cell->forbidden && !cell->notForConstruction && !cell->building)
        cell->buildable = 1;
    LevelEntity::Unregister();
}

void CollectableResources::AddResources(const ResourceSet& set)
{
    resources.AddSet(set);
    bool basic = false;
    for (const ResourceAmount& entry : resources)
        basic = basic || (entry.amount != 0 && IsBasicResource(entry.type));
    const bool egg = resources.GetCount() > 0 && resources[0].type == ItemEggType;
    if ((!basic || resources.GetCount() >= 2) && !egg) {
        MakeItemsChest();
    } else if (!set.IsEmpty()) {
        SetSize(FilledPileSize, FilledPileSize);
        SetAnchorOffset(FilledPileSize / 2, 37);
    }
}

void CollectableResources::MakeItemsChest()
{
    SetSize(FilledPileSize, FilledPileSize);
    SetAnchorOffset(FilledPileSize / 2, 40);
    isChest = true;
    if (cell)
        cell->buildable = 0;
}

void CollectableResources::SetNeedActivate(bool on)
{
    if (needActivate == on)
        return;
    needActivate = on;
    SetVisible(!on);
}
