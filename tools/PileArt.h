#pragma once

#include <string>
#include <vector>

#include "tools/DesignedArt.h"

// The resource piles lying on the map, "Images/Items/Pack/{Food,Gold,Wood}0..4": heaps that grow
// with the index, drawn for the 50 x 50 box the game centres them in, standing on the anchor
// (25, 37).
const std::vector<DesignedArt>& PileArt();

// One frame of the items chest ("Animation/Items/Chest_New"), drawn into the strip at ox with
// the chest standing on the frame's foot line: "Open" lifts the lid frame by frame,
// "Idle_Open" glints over the treasure, "Empty" stands open with nothing inside. False for any
// other animation.
bool PaintChestFrame(Raster& strip, const std::string& pack, const std::string& sequence, int ox, int w, int h,
                     int frame, int frames);
