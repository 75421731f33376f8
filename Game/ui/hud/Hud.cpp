#include "Game/ui/hud/Hud.h"

ZV_IMPLEMENT_CLASS(Hud, Widget)

Hud::Hud(LevelScreen* level) : level(level)
{
    receivesMouse = false;
}

void Hud::ClickButton(int /*index*/) {}

bool Hud::IsGoalIconFlying(const Goal* /*goal*/) const
{
    // Goal icons fly once the goals panel exists.
    return false;
}
