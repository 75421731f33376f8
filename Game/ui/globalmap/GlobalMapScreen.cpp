#include "Game/ui/globalmap/GlobalMapScreen.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;

} // namespace

GlobalMapScreen::GlobalMapScreen() : fade(new ScreenFade(this))
{
    SetSize(ScreenWidth, ScreenHeight);
}

GlobalMapScreen::~GlobalMapScreen()
{
    if (parent)
        parent->RemoveChild(this);
    delete fade;
    delete snapshot;
}

float GlobalMapScreen::GetMapWidth() const
{
    float width = 0;
    for (const Bitmap* part : ResGlobalMapScreen.worldMap) {
        if (part)
            width += static_cast<float>(part->GetWidth());
    }
    return width;
}

void GlobalMapScreen::CenterOnLevel(int level)
{
    if (level < 0 || level >= pins.GetCount())
        return;
    const float x = static_cast<float>(pins[level].mapPos.x);
    const float mapWidth = GetMapWidth();
    const float half = ScreenWidth / 2;
    if (x <= half)
        scrollX = 0;
    else if (x <= mapWidth - half)
        scrollX = x - half;
    else
        scrollX = mapWidth - ScreenWidth;
}

void ShowGlobalMap(bool /*afterLevel*/, bool newLevelReached)
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app || !app->globalMapScreen)
        return;
    GlobalMapScreen* map = app->globalMapScreen;
    if (app->productSettings.memoryEfficientLoading)
        app->LoadGlobalMapResources();
    const bool levelsRemain =
        app->currentProfile && app->currentProfile->numCareerLevelsCompleted < CareerLevels.GetCount();
    map->newLevelReached = newLevelReached && levelsRemain;
    app->WaitForGlobalMapResources();
    if (!map->GetParent() && app->GetWidgetManager())
        app->GetWidgetManager()->AddChild(map);
}

void HideGlobalMap()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app || !app->globalMapScreen)
        return;
    GlobalMapScreen* map = app->globalMapScreen;
    if (map->GetParent())
        map->GetParent()->RemoveChild(map);
    if (!app->productSettings.memoryEfficientLoading)
        return;
    delete map->snapshot;
    map->snapshot = nullptr;
    app->UnloadGlobalMapResources();
}
