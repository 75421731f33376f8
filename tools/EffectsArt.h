#pragma once

#include <vector>

#include "tools/DesignedArt.h"

// The effects' sprites, without labels: the particle presets' star, soft
// lights, spark and smoke puffs in white for the game to tint, the firework
// spark's body and glow, and the sheet of eight flower heads (four columns,
// two rows of 60 x 60 cells) that rain on a won level. The sprites the game
// adds to the screen carry their colour premultiplied by their alpha.
const std::vector<DesignedArt>& EffectsArt();
