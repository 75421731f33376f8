#include "Game/effects/Thunderstorm.h"

ZV_IMPLEMENT_CLASS(Thunderstorm, Widget)

Thunderstorm::Thunderstorm(LevelScreen* level, bool rain, int percent) : level(level), rain(rain), percent(percent)
{
    receivesMouse = false;
}
