#pragma once
// The score of a won level; the level waits while it is shown, and continuing leaves for the
// global map.

#include "Engine/runtime/gui/Widget.h"

class LevelEndScreen : public Widget {
    ZV_DECLARE_CLASS(LevelEndScreen)

public:
    LevelEndScreen();

    void Show(bool creditsFollow);
};
