#pragma once

#include <vector>

#include "tools/DesignedArt.h"

// The weather's sprites, white for the level's ambient light to tint: the
// raindrop strip of five 12 x 40 cells, one streak per slant from leaning
// with a drift of +6 (cell 0) to -6 (cell 4), the snowflake, and the flat
// ring of a splash.
const std::vector<DesignedArt>& WeatherArt();
