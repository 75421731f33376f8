#pragma once

#include <vector>

#include "tools/DesignedArt.h"

// The main menu's pieces: the ground panel, the two characters with the
// parts that move on them, the palm with its leaves, the buttons and the
// game's name, which the loading logo shows too. Each is drawn for the spot
// where the menu draws it, so the pieces meet on screen: the dino's eyes show
// through the holes of its head, the paws and hands hang from their pivots,
// the buttons cover the areas the menu hit-tests.
const std::vector<DesignedArt>& MainMenuArt();
