#pragma once
// The ground below the level map: the background image and its layers, drawn by the level
// between its lowest draw list and the rest.

#include "Engine/foundation/String.h"
#include "Engine/runtime/gui/Widget.h"

class LevelScreen;

class LevelBackground : public Widget {
    ZV_DECLARE_CLASS(LevelBackground)

public:
    explicit LevelBackground(LevelScreen* level);

    void SetBackgroundImage(const String& name);
    void DrawGround(Canvas& canvas);
    bool HasWaterfall() const { return false; }

    LevelScreen* level;
    float waterfallClock = 0;
};
