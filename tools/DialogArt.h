#pragma once

#include <vector>

#include "tools/DesignedArt.h"

// The dialogs' pictures, sized to the panels the dialogs lay out: the
// question dialog and the profiles dialog framed around their panels, the
// dialog button as a strip of its four states over its hit area, the name
// field and its caret, the profile list's highlights and the two captions.
const std::vector<DesignedArt>& DialogArt();
