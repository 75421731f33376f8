// The level map file: the level's look and ambience, its objects, points, cell lists and goals.

#include "Game/level/LevelScreen.h"

// The map reader comes with the levels' maps; until then no map is read and no level starts.
LevelScreen* LevelScreen::CreateFromLevelName(const String& /*name*/, MyGameApp& /*app*/)
{
    return nullptr;
}
