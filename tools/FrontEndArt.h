#pragma once

#include <vector>

#include "tools/DesignedArt.h"

// The options dialog and its controls, the thank-you screen's screenshots,
// the subtitle bar and the comics' stills.
const std::vector<DesignedArt>& FrontEndArt();
