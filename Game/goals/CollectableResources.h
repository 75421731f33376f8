#pragma once
// A pile of resources (or an items chest) on a cell of the map, which humans collect.

#include "Game/goals/ResourceSet.h"
#include "Game/level/LevelEntity.h"

struct GridCell;

class CollectableResources : public LevelEntity {
public:
    CollectableResources(GridCell* cell, LevelEntity* dropper);

    // Joins the level's pile list; leaving takes it out.
    void Register() override;
    void Unregister() override;

    // Adds the set; a pile that then holds no basic resource, or more than one entry, and is
    // not the egg item becomes a chest.
    void AddResources(const ResourceSet& set);
    void MakeItemsChest();
    // While set the pile is hidden and waits for a script to activate it.
    void SetNeedActivate(bool on);

    bool needActivate = false;
    ResourceSet resources;
    // The dropper: the creature or building that dropped the pile, or null.
    LevelEntity* owner = nullptr;
    GridCell* cell = nullptr;
    bool isChest = false;
    bool pickupRequested = false;
};
