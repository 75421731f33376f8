#pragma once
// The layer above the HUD: it draws the hint-arrow layer's arrows and ripples there, so they stay
// visible over the HUD, holds the highlight rings as its children, and is the place of the won
// level's overlays.

#include "Engine/runtime/gui/Widget.h"

class HintArrowLayer;

class LevelTopLayer : public Widget {
    ZV_DECLARE_CLASS(LevelTopLayer)

public:
    explicit LevelTopLayer(HintArrowLayer* arrows);

    void OnDraw(Canvas& canvas) override;
    // The children leave with it, not deleted: their owners delete them.
    void OnDetached() override;

    HintArrowLayer* arrows;
};
