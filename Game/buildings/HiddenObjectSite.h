#pragma once
// A site that opens a hidden-object scene once explored.

#include "Game/buildings/Building.h"

class HiddenObjectSite : public Building {
public:
    explicit HiddenObjectSite(int type);

    // A script shows the site (its appearing animation) or, leaving true, sends it off with its
    // leaving animation. Neutral until the sites' scenes come: the site stays as it is.
    void SetShownByScript(bool leaving);
};
