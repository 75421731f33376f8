#pragma once
// What the global map is made of besides its pictures: the pins of the levels and of the
// hidden-object sites, the extra fog-clearing circles, the control points of the paths between
// consecutive level pins, and the steps of the map tutorial's arrows. Map coordinates are pixels
// of the whole world map.

#include "Engine/foundation/Vector2.h"

#include <cstdint>

enum GlobalMapPinKind {
    PinCompleted = 0,
    PinExpert = 1,
    PinCurrent = 2,
    PinHiddenObjectSite = 5,
};

struct GlobalMapPin {
    int32_t kind = PinCompleted;
    // The pin's foot; a site icon's top-left corner.
    IntPoint mapPos;
    // A site's ordinal in the map file, which chooses its picture; 0 otherwise.
    int32_t variant = 0;
    // Drives a level pin's flag animation.
    float animTime = 0;
};

struct GlobalMapPoint {
    Vector2 mapPos;
    int32_t radius = 0;
    // -1: the circle always clears the fog; else the level number (from 1) that clears it.
    int32_t hideWithLvl = -1;
};

// The inner control points of the curve from level pin i to level pin i + 1.
struct GlobalMapWayNormal {
    IntPoint normal1;
    IntPoint normal2;
};

// One arrow of the map tutorial. A target of (0, 0) is a blank step that draws nothing.
struct GlobalMapPanelStep {
    float angle = 0;  // degrees; the picture is turned by angle + 90
    Vector2 target;
    bool hasTimeout = false;
    float timeout = 0;
    // The target is a map point, scrolled with the map.
    bool followsMap = false;
    float time = 0;  // loops over 5 seconds
};
