#include "Game/level/HintArrowLayer.h"

ZV_IMPLEMENT_CLASS(HintArrowLayer, Widget)

HintArrowLayer::HintArrowLayer(LevelScreen* level) : level(level)
{
    receivesMouse = false;
}

void HintArrowLayer::DetachArrowsFromEntity(LevelEntity* /*entity*/) {}

void HintArrowLayer::RemoveHighlightsOfEntity(LevelEntity* /*entity*/) {}

void HintArrowLayer::AddClickRipple(float /*x*/, float /*y*/) {}

void HintArrowLayer::DrawArrowsAndRipples(Canvas& /*canvas*/) {}
