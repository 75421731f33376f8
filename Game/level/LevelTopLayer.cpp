/*
 * Draws through another layer's paint routine by way of a pointer it does not delete, without
 * receiving the mouse itself.
 */
#include "Game/level/LevelTopLayer.h"

#include "Game/level/HintArrowLayer.h"

ZV_IMPLEMENT_CLASS(LevelTopLayer, Widget)

LevelTopLayer::LevelTopLayer(HintArrowLayer* arrows) : arrows(arrows)
{
    receivesMouse = false;
}

void LevelTopLayer::OnDraw(Canvas& canvas)
{
    if (arrows)
        arrows->DrawArrowsAndRipples(canvas);
}

void LevelTopLayer::OnDetached()
{
    RemoveAllChildren(false, true);
}
