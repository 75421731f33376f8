// A level made from its save file: the file into the level's dump, the dump into the level, and
// the level attached and started like one made from its map.

#include "Game/level/LevelScreen.h"

#include "Engine/foundation/Exception.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/MyGameApp.h"

LevelScreen* LevelScreen::CreateFromSave(const String& path, MyGameApp& app)
{
    auto* level = new LevelScreen();
    level->restoredFromSave = true;
    // Nothing of a level that failed stays behind, attached or current.
    auto discard = [level, &app] {
        level->OnDetached();
        delete level;
        app.currentLevel = nullptr;
    };
    bool restored = false;
    try {
        restored = level->dump.LoadFromFile(path) && level->LoadLevelFromDump();
    } catch (Exception& failure) {
        failure.Log();
    } catch (...) {
        // Any other fault goes on up.
        discard();
        throw;
    }
    if (!restored) {
        discard();
        return nullptr;
    }
    if (WidgetManager* root = app.GetWidgetManager())
        root->AddChild(level);
    level->StartLevel();
    return level;
}
