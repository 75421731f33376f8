#pragma once
// The full-screen rain (or snow) and lightning of a level whose map asks for it.

#include "Engine/runtime/gui/Widget.h"

class LevelScreen;

class Thunderstorm : public Widget {
    ZV_DECLARE_CLASS(Thunderstorm)

public:
    // rain false: snow; percent is the map's rain setting.
    Thunderstorm(LevelScreen* level, bool rain, int percent);

    LevelScreen* level;
    bool rain;
    int percent;
    // Switches the weather on and off.
    bool active = false;
    // Kept on whatever the weather's own timing says.
    bool forced = false;
};
