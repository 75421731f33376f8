#pragma once
// The level list: the game's levels in play order with their switches and their pins on the
// global map. Read once at start-up, on the main thread, before the player profiles.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"

struct LevelDescription {
    // Also the name of the level's map "Data/Levels/<name>.xml" and of its saved game, so a
    // name that would leave those folders is refused when the list is read.
    String name;
    Array<WString> unlock;  // level names the global map opens
    bool roadAvailable = true;
    bool fireAvailable = true;  // random fires can start
    bool hungerAvailable = true;
    bool wishesAvailable = true;
    bool foodBoostAvailable = true;
    IntPoint mapPos;  // the pin on the global map
    String nameMusic;
};

class LevelsDescription {
public:
    // Appends every Level element of the file, at any depth, to CareerLevels and then sets
    // LevelsLoaded, also when the file is missing or broken (the reader logs that). A file
    // without any Level is reported as leaving the career empty.
    static void Load(const String& path);
    // The default record is the main menu's background level "menu".
    static void SetDefaultName();
};

extern Array<LevelDescription> CareerLevels;
// Nothing fills the sandbox list: it stays empty.
extern Array<LevelDescription> SandboxLevels;
extern LevelDescription DefaultLevelDescription;
extern bool LevelsLoaded;
