#pragma once
// A site that opens a hidden-object scene once explored.

#include "Game/buildings/Building.h"

class HiddenObjectSite : public Building {
public:
    explicit HiddenObjectSite(int type);
};
