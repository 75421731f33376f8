#pragma once

#include <vector>

#include "tools/DesignedArt.h"

// The award pop-up's pictures: the trophy and new-item dialogs framed around
// the 349 x 161 rectangle the pop-up places 25 pixels right of and 35 below
// the picture's corner, the caption plate centred 246 pixels into it, the
// halo and the rays behind the icon, and the item pictures.
const std::vector<DesignedArt>& AwardArt();
