#include "Game/ui/controls/GameMenu.h"

ZV_IMPLEMENT_CLASS(GameMenu, Widget)

GameMenu::GameMenu()
{
    receivesMouse = false;
}

void GameMenu::Show() {}
