#pragma once
// The overlays above the level map: hint arrows, highlight rings and click ripples. It covers
// the level and takes the mouse only while a script pauses the level, so the map cannot be
// clicked then.

#include "Engine/runtime/gui/Widget.h"

class LevelEntity;
class LevelScreen;

class HintArrowLayer : public Widget {
    ZV_DECLARE_CLASS(HintArrowLayer)

public:
    explicit HintArrowLayer(LevelScreen* level);

    // The entity is hidden: its arrows stay where they are, its rings go.
    void DetachArrowsFromEntity(LevelEntity* entity);
    void RemoveHighlightsOfEntity(LevelEntity* entity);
    // A ripple at the point, in level coordinates.
    void AddClickRipple(float x, float y);
    void DrawArrowsAndRipples(Canvas& canvas);

    LevelScreen* level;
};
