#pragma once

#include <vector>

#include "tools/DesignedArt.h"

// The living decor's pictures: the flame and smoke sheets of four by two cells that the fires
// draw from (the flames premultiplied, to be added to the screen), the menu camp fire's warm
// light over the background, the sun beams and the rainbow, the swaying tree with its eleven
// leaf clusters, the camp fires' stone rings, a stone that glows by itself and a plain one.
const std::vector<DesignedArt>& DecorArt();
