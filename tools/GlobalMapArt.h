#pragma once

#include <string>
#include <vector>

#include "tools/DesignedArt.h"

// The global map's pictures at the sizes its panel and dialogs draw them: Play, Back and
// Trophy as four-frame strips around their hit rectangles, the item arrows, slot and ledge,
// the rank plate and bar, the trophies dialog and panel, the item info panel, soft fog clouds,
// the sun ray, and the region masks whose grey is 5 x the number of the level each region
// belongs to.
const std::vector<DesignedArt>& GlobalMapArt();

// One frame of the map's creatures ("Animation/Decor/Sea-Gull" with its shadow, and
// "Animation/Decor/Flying_Fish" jumping), drawn into the strip at ox. False for any other
// animation.
bool PaintMapCreatureFrame(Raster& strip, const std::string& pack, const std::string& sequence, int ox, int w, int h,
                           int frame, int frames);
