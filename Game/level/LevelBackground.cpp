#include "Game/level/LevelBackground.h"

ZV_IMPLEMENT_CLASS(LevelBackground, Widget)

LevelBackground::LevelBackground(LevelScreen* level) : level(level)
{
    receivesMouse = false;
}

void LevelBackground::SetBackgroundImage(const String& /*name*/) {}

void LevelBackground::DrawGround(Canvas& /*canvas*/) {}
