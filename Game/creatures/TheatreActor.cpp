#include "Game/creatures/TheatreActor.h"

#include "Game/level/LevelScreen.h"

TheatreActor::TheatreActor(Building* theatre) : Creature(EntityTheatreActor, WString(), false), theatre(theatre) {}

void TheatreActor::Register()
{
    Creature::Register();
    if (level && !level->theatreActors.Contains(this))
        level->theatreActors.Add(this);
}

void TheatreActor::Unregister()
{
    Creature::Unregister();
    if (level)
        level->theatreActors.Remove(this);
}
