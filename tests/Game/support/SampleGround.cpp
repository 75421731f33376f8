/*
 * Loads a data folder's balance and resources, then builds a level on them; closing detaches and
 * deletes that level but leaves the loaded resources to the caller.
 */
#include "tests/Game/support/SampleGround.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/support/GameTestApp.h"

namespace gametest {

std::unique_ptr<LevelScreen> OpenSampleGround(GameTestApp& app, const std::string& dataFolder, bool humans)
{
    app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
    // The folder comes without a trailing slash: "data" becomes "data/" here.
    app.GetResourceManager()->SetBasePath((dataFolder + "/").c_str());
    Balance::Load((dataFolder + "/BalanceSettings.xml").c_str());
    ResetResourceCatalog();
    LoadCommonResources(app.GetResourceManager());
    if (humans) {
        LoadHumans(true);
        LoadHumans(false);
    }
    LoadBuildings(true);
    LoadInGame();
    auto level = std::make_unique<LevelScreen>();
    level->SetRect(0, 0, 1024, 768);
    level->SetBackgroundImage("Levels/test1/Background");
    level->waitingForFirstClick = false;
    // Without goals a level completes at once; these keep playing.
    level->doNotComplete = true;
    return level;
}

void CloseLevel(GameTestApp& app, std::unique_ptr<LevelScreen>& level)
{
    // A level still in the widget tree must leave it before deletion, or its parent keeps a
    // dangling pointer.
    if (level && level->GetParent())
        level->GetParent()->RemoveChild(level.get());
    level.reset();
    // Comes last, to include deletions queued while the level was destroyed.
    app.GetWidgetManager()->FlushDeferredDeletes();
}

} // namespace gametest
