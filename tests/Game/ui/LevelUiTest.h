#pragma once
// The interface tests' fixture with a level that is the application's current level (outside
// the tree), for the level's pause menu, level-end screen and credits; the texts they show and
// the pictures they draw.

#include "Engine/foundation/LocalizedText.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/ui/UiTestSupport.h"

namespace uitest {

class LevelUiTest : public UiTest {
protected:
    LevelUiTest()
    {
        for (const auto& [key, text] : {std::pair<const char*, const char16_t*>{"GameMenu.Continue", u"Continue"},
                                        {"GameMenu.Restart", u"Restart"},
                                        {"GameMenu.BackToMap", u"Back to map"},
                                        {"GameMenu.Option", u"Options"},
                                        {"GameMenu.Exit", u"Exit"},
                                        {"GameMenu.DialogExitToGlobalMapMessage", u"To the map?"},
                                        {"GameMenu.DialogExitToMainMenuMessage", u"To the menu?"},
                                        {"LevelEnd.ButtonNext", u"Next"},
                                        {"LevelEnd.BigCaption", u"AB"}})
            LocalizedText::Add(key, text);
        ResHud.gameMenuDialog = MakeImage("Images/Interface/GameMenu/Dialog", 337, 418);
        ResHud.gameMenuCaption = MakeImage("Local/english/Images/Interface/GameMenu/Caption", 200, 50);
        ResHud.gameMenuCyanButton = MakeImage("Images/Interface/GameMenu/CyanButton", 190, 244);
        ResHud.gameMenuGreenButton = MakeImage("Images/Interface/GameMenu/GreenButton", 190, 244);
        ImgItemStars = MakeImage("Images/Particles/ItemStars", 128, 32);
    }

    // The kind of the level's fade while it is shown, else 0. The fade is taken away: its end
    // would restart or close the level, which the test owns.
    int TakeFade()
    {
        if (!level.IsFadeShown())
            return 0;
        level.fade->GetParent()->RemoveChild(level.fade);
        return level.fade->userValue;
    }

    LevelScreen level;
};

} // namespace uitest
