#pragma once
// What the global map's runs share: the map and its panel of the running game, the map at
// rest, a level won with the developers' W and left through its end's Next, and a player far
// on in the long list.

#include "tests/integration/FrontEndRunSupport.h"

#include "Game/ui/frontend/LevelEndScreen.h"
#include "Game/ui/globalmap/GlobalMapHudPanel.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "tools/GlobalMapData.h"

namespace gamerun {

inline GlobalMapScreen& Map(ScriptedGame& g)
{
    return *g.globalMapScreen;
}

inline GlobalMapHudPanel& Panel(ScriptedGame& g)
{
    return *g.globalMapScreen->hudPanel;
}

// Shown, idle, and no level left over it.
inline bool MapAtRest(ScriptedGame& g)
{
    return Attached(g.globalMapScreen) && g.globalMapScreen->state == 0 && !g.currentLevel;
}

// W until the running level is won (the level holds its keys back now and then, as during its
// opening scene), then its end's Next (not Enter, which the developer keys take for the next
// level), until the map is back.
inline void WinWithW(Steps& steps)
{
    steps.Then([](ScriptedGame& g) {
        if (Attached(g.globalMapScreen))
            return true;
        LevelScreen* level = g.currentLevel;
        if (level && !level->levelComplete && g.PlayedFrames() % 50 == 0)
            g.PressKey('W');
        LevelEndScreen* end = level ? level->levelEndScreen : nullptr;
        if (level && level->completionStarted && end && Attached(end) && end->phase >= 5.5f && g.PlayedFrames() % 50 == 0)
            ClickButton(g, *end->nextButton);
        return false;
    });
}

// The player "Tester" far on in the long list (profiles.xml of the test data), current at the
// menu, and the long list chosen.
inline void FarOnPlayer(const GameFolder& folder, int won = 5)
{
    fs::create_directories(folder.UserFolder());
    std::ofstream(folder.UserFolder() / "profiles.xml", std::ios::binary) << CampaignProfilesXml(won);
}

// From the menu with a current player, Play: the map.
inline void PlayToTheMap(Steps& steps)
{
    steps.Then([](ScriptedGame& g) {
             MainMenuScreen* menu = g.mainMenuScreen;
             return Attached(menu) && g.currentProfile && !Attached(menu->GetFade()) && menu->GetButton(MainMenuScreen::PlayId);
         })
        .Do([](ScriptedGame& g) { ClickButton(g, *g.mainMenuScreen->GetButton(MainMenuScreen::PlayId)); })
        .Then(MapAtRest);
}

} // namespace gamerun
