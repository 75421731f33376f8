#pragma once

#include <vector>

#include "tools/DesignedArt.h"

// The pictures the level draws on its cells: the four seasons' road sheets and the debug cell
// overlays, each cut to the cell's parallelogram.
const std::vector<DesignedArt>& GridArt();

// The road sheets the level picks by its roads setting; the level fetches them itself, outside
// the counted catalogue.
std::vector<std::string> RoadSheetNames();
