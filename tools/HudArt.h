#pragma once

#include <vector>

#include "tools/DesignedArt.h"

// The in-level HUD's pictures at the layout the HUD draws them: the strips'
// atlas (top strip in rows 0-61, bottom strip in rows 63-224) with pockets
// under the counters and a ledge under the goals panel, the menu button and
// the speed buttons as frame strips, the day dial with its pointer, the
// expert bar's pieces and star, the side pieces as high as their strips, the
// goal button, tooltip and star, and the goal icons.
const std::vector<DesignedArt>& HudArt();
