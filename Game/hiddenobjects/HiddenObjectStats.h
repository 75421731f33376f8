#pragma once
// What the play statistics keep of each hidden-object scene shown: one record per showing,
// appended to the level's list, with one entry per object found.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/WString.h"

#include <cstdint>

struct FoundObjectStats {
    float searchTime = 0;  // seconds since the previous find, or since the scene opened
    WString name;
    bool hintUsed = false;
};

struct HiddenObjectStats {
    float playTime = 0;  // seconds
    // "UNKNOWN" while the scene runs, then "VICTORY" or "QUITGAME".
    WString exitReason = u"UNKNOWN";
    int32_t hintsUsed = 0;
    Array<FoundObjectStats> found;
    float levelTime = 0;  // the level clock when the scene opened
};
