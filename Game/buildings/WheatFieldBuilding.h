#pragma once
// A wheat field that grows its patches.

#include "Game/buildings/Building.h"

class WheatFieldBuilding : public Building {
public:
    explicit WheatFieldBuilding(int type);

    // The patch a farmer works next, -1 for none, and a patch sown or harvested. The patches
    // come with the player's commands: until then there is no patch to work.
    int GetNextPatch() { return -1; }
    void SetPatchSown(int /*index*/, bool /*sown*/) {}
};
