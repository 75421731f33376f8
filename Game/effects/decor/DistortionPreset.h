#pragma once
// Named wave settings of the grid distortion, read once at start-up from
// "Data/DistortionPresets.xml": every element below the root is one preset, keyed by its own
// element name.

#include "Engine/foundation/String.h"

#include <cstdint>
#include <map>

struct DistortionPreset {
    int32_t gridSizeX = 0;  // cells across
    int32_t gridSizeY = 0;  // cells down
    float amplitudeX = 0;
    float frequencyX = 0;
    float lengthX = 0;
    float phaseOffsetX = 0;
    float amplitudeY = 0;
    float frequencyY = 0;
    float lengthY = 0;
    float phaseOffsetY = 0;
};

// Keyed by the exact element name; filled by LoadDistortionPresets.
extern std::map<String, DistortionPreset> DistortionPresets;
// All zero: what a name without a preset gives.
inline constexpr DistortionPreset DefaultDistortionPreset{};

// A preset of a name already in the table replaces it; a broken file keeps what was read
// before the reader's error.
void LoadDistortionPresets(const String& path);

// A copy of the named preset, or of the default preset.
DistortionPreset FindDistortionPreset(const String& name);
