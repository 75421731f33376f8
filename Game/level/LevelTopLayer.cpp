#include "Game/level/LevelTopLayer.h"

ZV_IMPLEMENT_CLASS(LevelTopLayer, Widget)

LevelTopLayer::LevelTopLayer(HintArrowLayer* arrows) : arrows(arrows)
{
    receivesMouse = false;
}
