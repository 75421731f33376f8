#pragma once

#include <string>
#include <vector>

#include "tools/DesignedArt.h"

// The living decor's pictures: the flame and smoke sheets of four by two cells that the fires
// draw from (the flames premultiplied, to be added to the screen), the fires' faint light, the
// menu camp fire's warm light over the background, the sun beams and the rainbow, the swaying
// tree with its eleven leaf clusters, the camp fires' stone rings, a stone that glows by itself
// and a plain one, the fireflies' light, the mist's puff, the waves' foam, and the lantern with
// its night light.
const std::vector<DesignedArt>& DecorArt();

// The frames of the decor's animations: the butterflies' beating wings and their shadows, the
// flag's waving pennant. False for any other animation.
bool PaintDecorFrame(Raster& strip, const std::string& pack, const std::string& sequence, int ox, int w, int h,
                     int frame, int frames);
