#include "Game/ui/frontend/LevelEndScreen.h"

ZV_IMPLEMENT_CLASS(LevelEndScreen, Widget)

LevelEndScreen::LevelEndScreen()
{
    receivesMouse = false;
}

void LevelEndScreen::Show(bool /*creditsFollow*/) {}
