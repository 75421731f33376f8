#pragma once
// The copy of the hint arrows above the HUD, and the place of the won level's overlays.

#include "Engine/runtime/gui/Widget.h"

class HintArrowLayer;

class LevelTopLayer : public Widget {
    ZV_DECLARE_CLASS(LevelTopLayer)

public:
    explicit LevelTopLayer(HintArrowLayer* arrows);

    HintArrowLayer* arrows;
};
